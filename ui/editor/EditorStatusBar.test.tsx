import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useUIStore } from "../common/uiStore";
import { useEditorStore } from "../common/editorStore";
import { EditorStatusBar } from "./EditorStatusBar";
import { estimatePages } from "./pageEstimate";

vi.mock("../host", () => ({ getVersion: vi.fn() }));
import { getVersion } from "../host";

const initialUI = useUIStore.getState();
const initialEditor = useEditorStore.getState();
afterEach(() => {
  cleanup();
  useUIStore.setState(initialUI, true);
  useEditorStore.setState(initialEditor, true);
});

describe("EditorStatusBar", () => {
  it.each([
    [0, 1],
    [300, 1],
    [301, 2],
    [12345, 42],
  ])("%i words estimate %i pages", (words, pages) => {
    expect(estimatePages(words)).toBe(pages);
  });

  it("shows the bare count, the version once known, and toggles its flags while locked", async () => {
    vi.mocked(getVersion).mockResolvedValue("0.9.0");
    useEditorStore.setState({ wordCount: 12345 });
    useUIStore.setState({ isLocked: true });
    render(<EditorStatusBar />);
    expect(screen.getByTestId("word-count").textContent).toBe("12345 words");
    expect(await screen.findByText("v0.9.0")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Hide AI suggestion" }));
    expect(useEditorStore.getState().showSuggestion).toBe(false);
    fireEvent.click(screen.getByRole("button", { name: "Show AI suggestion" }));
    expect(useEditorStore.getState().showSuggestion).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Two-column view" }));
    expect(useUIStore.getState().columnsMode).toBe(true);
  });

  it("leaves the version out when it cannot be read", async () => {
    vi.mocked(getVersion).mockRejectedValue(new Error("no host"));
    render(<EditorStatusBar />);
    await act(async () => {});
    expect(screen.queryByTestId("app-version")).toBeNull();
    expect(screen.getByTestId("word-count").textContent).toBe("0 words");
  });
});
