import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render, screen } from "@testing-library/react";
import { UpdateDialog } from "./UpdateDialog";
import { resetUpdateStore, useUpdateStore } from "./updateStore";

afterEach(() => {
  cleanup();
  resetUpdateStore();
});

const open = (fields: Partial<ReturnType<typeof useUpdateStore.getState>>) =>
  useUpdateStore.setState({ modalOpen: true, phase: "available", currentVersion: "0.9.0", latestVersion: "1.4.0", ...fields });

describe("update dialog", () => {
  it.each([
    ["the manifest's version", { manifest: { from: "", to: "1.3.0", setup: "Quillary_1.deb", setupSha256: "ab" } }, "Quillary 1.3.0 is available", "Download & install"],
    ["the latest version when the manifest's is empty", { manifest: { from: "", to: "" } }, "Quillary 1.4.0 is available", "Get it from quillary.app"],
    ["the latest version without a manifest", { manifest: null }, "Quillary 1.4.0 is available", "Get it from quillary.app"],
  ])("offers %s", (_name, fields, heading, primary) => {
    open(fields);
    render(<UpdateDialog />);
    expect(screen.getByRole("heading").textContent).toBe(heading);
    expect(screen.getByText("You're running 0.9.0. A newer release is ready.")).toBeTruthy();
    expect(screen.getByRole("button", { name: primary })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Not now" })).toBeTruthy();
  });

  it("while downloading both buttons are disabled; an error keeps its lines and shows as text", () => {
    open({ phase: "downloading", manifest: { from: "", to: "1.3.0", setup: "Quillary_1.deb", setupSha256: "ab" }, progress: { received: 512, total: 1024 } });
    render(<UpdateDialog />);
    expect((screen.getByRole("button", { name: "Downloading & verifying…" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: "Not now" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByTestId("update-progress").textContent).toContain("512 of 1,024 bytes (50%)");
    cleanup();

    open({ phase: "error", error: "line one\nexpected <b>aa</b>\nactual   bb", manifest: { from: "", to: "1.3.0", setup: "Quillary_1.deb", setupSha256: "ab" } });
    render(<UpdateDialog />);
    const alert = screen.getByRole("alert");
    expect(alert.textContent).toBe("line one\nexpected <b>aa</b>\nactual   bb");
    expect(alert.querySelector("b")).toBeNull();
    expect((screen.getByRole("button", { name: "Download & install" }) as HTMLButtonElement).disabled).toBe(false);
  });
});
