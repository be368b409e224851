import { afterEach, describe, expect, it, vi } from "vitest";

const host = vi.hoisted(() => ({ message: vi.fn(), onDragDropEvent: vi.fn() }));
const opener = vi.hoisted(() => ({ openAnyPath: vi.fn() }));
vi.mock("../../host", () => host);
vi.mock("../openAnyPath", () => opener);

import { openDroppedPath, pickDroppedPath } from "./useFileDrop";

afterEach(() => vi.clearAllMocks());

describe("dropped files", () => {
  it.each([
    [["/a/notes.txt", "/a/story.QLP"], "/a/story.QLP"],
    [["/a/one.docx", "/a/two.docx"], "/a/one.docx"],
    [[], null],
  ])("%j opens %s", (paths, expected) => {
    expect(pickDroppedPath(paths)).toBe(expected);
  });

  it.each([
    ["nothing is a project there", async () => false, "Could not open the dropped file: No project found at the dropped path"],
    ["the open fails", async () => Promise.reject(new Error("bad json")), "Could not open the dropped file: bad json"],
  ])("reports in a message box when %s", async (_name, outcome, text) => {
    opener.openAnyPath.mockImplementation(outcome);
    host.message.mockResolvedValue(undefined);
    await openDroppedPath("/x/folder");
    expect(host.message).toHaveBeenCalledWith(text, { title: "Quillary", kind: "error" });
  });

  it("logs to the console when even the message box fails", async () => {
    opener.openAnyPath.mockResolvedValue(false);
    host.message.mockRejectedValue(new Error("no dialogs"));
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    await openDroppedPath("/x");
    expect(log.mock.calls[0][0]).toBe("Could not open dropped file:");
  });
});
