import { act, renderHook } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { useEditorStore } from "../common/editorStore";
import { useUIStore } from "../common/uiStore";
import { hydrateProject } from "./hydrateProject";
import { useProjectStore } from "./projectStore";
import { resetDocumentSwitch, useDocumentSwitchSync } from "./useDocumentSwitchSync";

afterEach(() => {
  resetDocumentSwitch();
  useProjectStore.setState(useProjectStore.getInitialState(), true);
  useEditorStore.setState(useEditorStore.getInitialState(), true);
  useUIStore.setState(useUIStore.getInitialState(), true);
});

it("loads the selected page of a freshly opened project into the editor after the render", () => {
  renderHook(() => useDocumentSwitchSync());
  act(() =>
    hydrateProject(
      {
        manifest: { id: "i", name: "n", mode: "document", lastModified: "2026-01-01T00:00:00.000Z", tree: [{ id: "document", label: "D", icon: "FileText", depth: 1 }] },
        scenes: [{ id: "document", title: "Doc", content: "<p>hello world</p>", notes: "note", wordCount: 2 }],
      },
      "/d/x.qlp",
    ),
  );
  expect(useEditorStore.getState()).toMatchObject({ content: "<p>hello world</p>", currentSceneTitle: "Doc", sceneNotes: "note", wordCount: 2 });
  // Nothing was written back into the freshly loaded map.
  expect([...useProjectStore.getState().documents.keys()]).toEqual(["document"]);
});
