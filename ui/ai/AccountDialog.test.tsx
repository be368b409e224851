import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred } from "../host/fakeIpc";
import { greyClassesIn, recolouredClasses } from "../testing/themeClasses";
import { useAccountStore } from "./accountStore";
import { AccountButton, UserAvatar } from "./AccountButton";
import { AccountDialog } from "./AccountDialog";
import { AiGateDialog } from "./AiGateDialog";
import { avatarLetter } from "./avatarLetter";
import { SIGNUP_URL } from "./makerSite";
import { buildModelOptions } from "./modelOptions";

const ANN = { id: 1, email: "ann@example.com", username: "ann" };

let requests: { url: string; init: RequestInit }[];
let reply: (url: string) => Promise<Response>;
const ok = (body: unknown) => async () => new Response(JSON.stringify(body), { status: 200 });

beforeEach(() => {
  useAccountStore.setState(useAccountStore.getInitialState(), true);
  localStorage.clear();
  requests = [];
  reply = ok({});
  vi.stubGlobal("fetch", (url: string, init: RequestInit) => {
    requests.push({ url, init });
    return reply(url);
  });
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

const dialog = () => screen.queryByRole("dialog", { name: "Vantor Account" });
const button = (name: string | RegExp) => screen.getByRole("button", { name });
const signInAs = (user = ANN) => useAccountStore.setState({ status: "signedIn", user, token: "tok" });

async function typeAndSubmit(email: string, password: string) {
  fireEvent.change(screen.getByLabelText("Email"), { target: { value: email } });
  fireEvent.change(screen.getByLabelText("Password"), { target: { value: password } });
  await act(async () => {
    fireEvent.click(signInButton());
  });
  // A sign-in that was sent runs to its end before the test goes on.
  await act(() => vi.waitFor(() => expect(useAccountStore.getState().status).not.toBe("busy")));
}

const signInButton = () => within(screen.getByRole("dialog").querySelector("form")!).getByRole("button");

describe("AccountDialog", () => {
  it("is required at a first start: no close button, the guest button, and Escape or the backdrop leave it open", () => {
    render(<AccountDialog />);
    expect(dialog()).not.toBeNull();
    expect(screen.getByRole("heading").textContent).toBe("Sign in to Quillary");
    expect(screen.queryByRole("button", { name: "Close" })).toBeNull();
    fireEvent.keyDown(document.body, { key: "Escape" });
    fireEvent.click(dialog()!.parentElement!);
    expect(dialog()).not.toBeNull();
    expect(document.activeElement).toBe(document.body);
    fireEvent.click(button("Continue without an account — no AI features"));
    expect(dialog()).toBeNull();
    expect(localStorage.getItem("vantor-guest")).toBe("1");
  });

  it("shows a guest the opened form: heading, close button, no guest button", () => {
    useAccountStore.setState({ guestMode: true, accountModalOpen: true });
    render(<AccountDialog />);
    expect(screen.getByRole("heading").textContent).toBe("Vantor Account");
    expect(screen.queryByText(/Continue without an account/)).toBeNull();
    fireEvent.click(button("Close"));
    expect(dialog()).toBeNull();
  });

  it("while busy the submit button reads Please wait… and is disabled", () => {
    useAccountStore.setState({ status: "busy", user: ANN });
    render(<AccountDialog />);
    expect(signInButton().textContent).toBe("Please wait…");
    expect((signInButton() as HTMLButtonElement).disabled).toBe(true);
  });

  it("sends the e-mail trimmed and the password as typed; from the required form a success hides the dialog", async () => {
    reply = ok({ success: true, token: "t-1", user: ANN });
    render(<AccountDialog />);
    await typeAndSubmit("  ann@example.com ", " secret ");
    expect(JSON.parse(requests[0].init.body as string)).toEqual({ email: "ann@example.com", password: " secret " });
    expect(dialog()).toBeNull();
  });

  it("blocks an empty or malformed field at the field and sends nothing", async () => {
    render(<AccountDialog />);
    await typeAndSubmit("not-an-address", "pw");
    await typeAndSubmit("ann@example.com", "");
    expect(requests).toEqual([]);
  });

  it("from the opened dialog a success turns to the signed-in view, empties the password and lists the models", async () => {
    useAccountStore.setState({ guestMode: true, accountModalOpen: true });
    reply = async (url) =>
      url.endsWith("/v1/models")
        ? new Response(JSON.stringify({ data: [{ id: "gpt-oss:20b" }, { id: "<b>big</b>" }] }), { status: 200 })
        : new Response(JSON.stringify({ success: true, token: "t-1", user: { ...ANN, username: "<i>ann</i>" } }), { status: 200 });
    const view = render(<AccountDialog />);
    await typeAndSubmit("ann@example.com", "pw");
    expect(dialog()).not.toBeNull();
    expect(dialog()!.textContent).toContain("Signed in as <i>ann</i>");
    expect(dialog()!.querySelector("i")).toBeNull();
    const select = screen.getByLabelText("AI Model") as HTMLSelectElement;
    expect(Array.from(select.options).map((o) => [o.value, o.text])).toEqual([
      ["gpt-oss:20b", "auto (smart routing)"],
      ["<b>big</b>", "<b>big</b>"],
    ]);
    fireEvent.change(select, { target: { value: "<b>big</b>" } });
    expect(JSON.parse(localStorage.getItem("vantor-auth")!).model).toBe("<b>big</b>");

    await act(async () => {
      fireEvent.click(button("Sign out"));
    });
    expect(screen.getByRole("heading").textContent).toBe("Sign in to Quillary");
    expect((screen.getByLabelText("Email") as HTMLInputElement).value).toBe("ann@example.com");
    expect((screen.getByLabelText("Password") as HTMLInputElement).value).toBe("");
    view.unmount();
  });

  it("keeps a failure's text, the e-mail and the password across closing; switching views clears the text", async () => {
    useAccountStore.setState({ guestMode: true, accountModalOpen: true });
    reply = async () => new Response(JSON.stringify({ error: "<b>Wrong</b> password" }), { status: 401 });
    render(<AccountDialog />);
    await typeAndSubmit("ann@example.com", "bad");
    expect(screen.getByText("<b>Wrong</b> password")).toBeTruthy();
    act(() => useAccountStore.getState().setAccountModalOpen(false));
    act(() => useAccountStore.getState().setAccountModalOpen(true));
    expect(screen.getByText("<b>Wrong</b> password")).toBeTruthy();
    expect((screen.getByLabelText("Password") as HTMLInputElement).value).toBe("bad");
    fireEvent.click(button("Create account"));
    expect(screen.getByText(/Accounts are created on the Vantor website/)).toBeTruthy();
    act(() => useAccountStore.getState().setAccountModalOpen(false));
    act(() => useAccountStore.getState().setAccountModalOpen(true));
    expect(screen.getByText(/Accounts are created on the Vantor website/)).toBeTruthy();
    fireEvent.click(button("I have an account — sign in"));
    expect(screen.queryByText("<b>Wrong</b> password")).toBeNull();
  });

  it("drops a model list that answers after the dialog closed, and ignores a failed one", async () => {
    signInAs();
    useAccountStore.setState({ accountModalOpen: true, model: "gpt-oss:20b" });
    const late = deferred<Response>();
    reply = () => late.promise;
    render(<AccountDialog />);
    act(() => useAccountStore.getState().setAccountModalOpen(false));
    reply = async () => new Response("down", { status: 500 });
    act(() => useAccountStore.getState().setAccountModalOpen(true));
    await act(async () => late.resolve(new Response(JSON.stringify({ data: [{ id: "late" }] }), { status: 200 })));
    const select = screen.getByLabelText("AI Model") as HTMLSelectElement;
    expect(Array.from(select.options).map((o) => o.text)).toEqual(["gpt-oss:20b"]);
  });

  it("the footer links to the maker's site in a new window without a referrer", () => {
    render(<AccountDialog />);
    const link = screen.getByRole("link");
    expect([link.getAttribute("target"), link.getAttribute("rel")]).toEqual(["_blank", "noopener noreferrer"]);
    expect(link.closest("p")!.textContent).toBe(`Uses your ${link.textContent} account for AI inference.`);
  });
});

describe("buildModelOptions", () => {
  const D = "gpt-oss:20b";
  const list = (...ids: string[]) => ids.map((id) => ({ id }));
  it.each([
    ["default model, empty list", D, list(), [[D, D]]],
    ["default model, listed", D, list("a", D), [["a", "a"], [D, "auto (smart routing)"]]],
    ["unlisted model first, then auto", "mine", list("a"), [["mine", "mine"], [D, "auto (smart routing)"], ["a", "a"]]],
    ["listed model, default missing", "a", list("a", "b"), [[D, "auto (smart routing)"], ["a", "a"], ["b", "b"]]],
  ])("%s", (_name, current, models, expected) => {
    expect(buildModelOptions(current, models, D).map((o) => [o.value, o.label])).toEqual(expected);
  });
});

describe("AiGateDialog", () => {
  it("Sign in closes the gate and opens the account dialog; Not now closes it; the sign-up button keeps it", async () => {
    const open = vi.fn();
    vi.stubGlobal("open", open);
    useAccountStore.setState({ aiGateOpen: true });
    render(<AiGateDialog />);
    expect(screen.getByRole("dialog", { name: "Vantor account required" })).toBeTruthy();
    await act(async () => {
      fireEvent.click(button(/Create a free account/));
    });
    await vi.waitFor(() => expect(open).toHaveBeenCalledWith(SIGNUP_URL, "_blank", "noopener"));
    expect(useAccountStore.getState().aiGateOpen).toBe(true);
    fireEvent.click(button("Sign in"));
    expect(useAccountStore.getState()).toMatchObject({ aiGateOpen: false, accountModalOpen: true });
    act(() => useAccountStore.getState().setAiGateOpen(true));
    fireEvent.click(button("Not now"));
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("AccountButton and UserAvatar", () => {
  it("follow the user: tooltip, colour, letter, logo", () => {
    render(
      <>
        <AccountButton />
        <UserAvatar />
      </>,
    );
    expect(button("Account").getAttribute("title")).toBe("Sign in to Vantor");
    expect(screen.getByAltText("avatar")).toBeTruthy();
    fireEvent.click(button("Account"));
    expect(useAccountStore.getState().accountModalOpen).toBe(true);
    act(() => signInAs({ id: 1, email: "e@x.org", username: "élodie" }));
    expect(button("Account").getAttribute("title")).toBe("Signed in as élodie");
    expect(screen.getByTestId("user-avatar").textContent).toBe("É");
    expect(screen.getByTestId("user-avatar").getAttribute("title")).toBe("e@x.org");
    expect(screen.queryByAltText("avatar")).toBeNull();
  });

  it.each([
    [{ username: "ßen", email: "" }, "SS"],
    [{ username: "😀 smile", email: "" }, "😀"],
    [{ username: "𝒜lpha", email: "" }, "𝒜"],
    [{ username: "", email: "zed@x.org" }, "Z"],
    [{ username: "", email: "" }, "?"],
  ])("avatar letter of %j is %s", (user, letter) => {
    expect(avatarLetter(user)).toBe(letter);
  });
});

describe("dark-theme re-colouring", () => {
  it.each(["ui/ai/AccountDialog.tsx", "ui/ai/AiGateDialog.tsx", "ui/ai/AccountButton.tsx"])(
    "%s uses only grey and white classes that the dark themes re-colour",
    (file) => {
      const listed = recolouredClasses();
      expect(greyClassesIn(file).filter((name) => !listed.has(name))).toEqual([]);
    },
  );
});
