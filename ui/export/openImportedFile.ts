// Imports a file as the open project. The importers load on the first import only; a conversion
// taking longer than a moment shows its progress.
import { useAIStore } from "../ai/aiStore";
import { useProjectStore } from "../projects/projectStore";
import { useUIStore } from "../shell/uiStore";
import { withProgress } from "./progress";

export async function openImportedFile(path: string): Promise<void> {
  const imported = await withProgress("Importing…", async () => {
    const { importFileAsProject } = await import("./importers");
    return importFileAsProject(path);
  });
  const store = useProjectStore.getState();
  store.setCurrentProject(imported.project);
  store.setDocuments(imported.documents);
  store.setSelectedNode(imported.firstPageId);
  store.setExpandedNodeIds(new Set());
  store.setProjectMetadata({});
  useProjectStore.getState().addRecentProject(imported.project);
  useUIStore.getState().setWritingMode("document");
  useAIStore.getState().clearChat();
  const ui = useUIStore.getState();
  ui.setCurrentView("editor");
  ui.setSaveStatus(false, false);
}
