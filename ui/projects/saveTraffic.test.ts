// What a save of a ".qlp" project sends across the bridge, counted on the real host wrappers: the
// new text goes once, backups are made by the host's copy, and nothing is read back.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useEditorStore } from "../common/editorStore";
import { installFakeIpc, removeFakeIpc, type FakeIpc } from "../host/fakeIpc";
import { useSavedStateStore } from "./savedState";
import { answerFileCommands, fakeHost } from "../testing/fakeHost";
import type { DocumentMap, Project } from "../common/model";
import { useProjectStore } from "./projectStore";
import { performSave } from "./savePipeline";

const PATH = "/d/book.qlp";
const PAGES = 200;

let ipc: FakeIpc;
let answers: number;

function openBigProject(): void {
  const ids = Array.from({ length: PAGES }, (_, i) => `page-${i}`);
  const project: Project = {
    id: "p1",
    name: "book",
    mode: "book",
    lastModified: "2026-01-01",
    path: PATH,
    tree: ids.map((id) => ({ id, label: id, icon: "FileText", depth: 1 })),
  };
  const documents: DocumentMap = new Map(ids.map((id) => [id, { title: id, content: `<p>${"words of the page ".repeat(100)}</p>`, notes: "" }]));
  const s = useProjectStore.getState();
  s.setCurrentProject(project);
  s.setDocuments(documents);
  s.setSelectedNode(ids[0]);
  useEditorStore.setState({ content: documents.get(ids[0])!.content, currentSceneTitle: ids[0], sceneNotes: "" });
}

/** The commands and the bytes sent and answered by one save. */
async function measureSave(): Promise<{ commands: string[]; sent: number; answered: number }> {
  ipc.calls.length = 0;
  answers = 0;
  await performSave();
  expect(useSavedStateStore.getState().isSaved).toBe(true);
  return {
    commands: ipc.calls.map((c) => c.cmd),
    sent: ipc.calls.reduce((sum, c) => sum + JSON.stringify(c.args).length, 0),
    answered: answers,
  };
}

beforeEach(() => {
  fakeHost.reset();
  fakeHost.dirs.add("/d");
  ipc = installFakeIpc();
  answerFileCommands({
    on: (cmd, handler) =>
      ipc.on(cmd, async (args) => {
        const answer = await handler(args);
        answers += JSON.stringify(answer ?? null).length;
        return answer;
      }),
  });
  vi.useFakeTimers({ toFake: ["Date"], now: Date.parse("2026-02-23T10:00:00.000Z") });
});
afterEach(() => {
  vi.useRealTimers();
  removeFakeIpc();
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  useSavedStateStore.setState(useSavedStateStore.getInitialState(), true);
});

describe("the bridge traffic of a save", () => {
  it("sends the project once, unchanged or changed, and reads nothing back", async () => {
    openBigProject();
    await measureSave(); // the first save: no file yet, so no backup
    const size = fakeHost.files.get(PATH)!.length;
    expect(size).toBeGreaterThan(PAGES * 1700);

    vi.setSystemTime(Date.parse("2026-02-23T10:01:00.000Z"));
    const unchanged = await measureSave();
    // Same state as on disk: no backup and no look for one; the pruning finds no backup folder.
    // The save holds the project's lock throughout.
    expect(unchanged.commands).toEqual(["fs:lock", "fs:write_text_file", "fs:entry_kind", "fs:unlock"]);

    vi.setSystemTime(Date.parse("2026-02-23T10:02:00.000Z"));
    useEditorStore.setState({ content: "<p>a changed first page</p>" });
    const changed = await measureSave();
    expect(changed.commands).toEqual([
      "fs:lock",
      "fs:exists",
      "fs:entry_kind",
      "fs:mkdir",
      "fs:copy_file",
      "fs:write_text_file",
      "fs:entry_kind",
      "fs:read_dir",
      "fs:unlock",
    ]);

    for (const save of [unchanged, changed]) {
      expect(save.sent).toBeGreaterThan(size * 0.95);
      expect(save.sent).toBeLessThan(size * 1.05 + 2000);
      expect(save.answered).toBeLessThan(500);
    }
  });
});
