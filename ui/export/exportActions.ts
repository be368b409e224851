// What the File menu's export and compile lists do: the open page, or the whole manuscript,
// through the save dialog, with failures reported in a message box.
import { useEditorStore } from "../common/editorStore";
import { message } from "../host";
import { errorText } from "../host/bridge";
import { editorDocumentFor } from "../projects/openPage";
import { useProjectStore } from "../projects/projectStore";
import { getNodeIdsFromTree } from "../projects/writingModes";
import type { ExportFormat } from "./formats";

async function report(prefix: string, error: unknown): Promise<void> {
  console.error(`${prefix}:`, error);
  try {
    await message(`${prefix}: ${errorText(error)}`, { title: "Quillary", kind: "error" });
  } catch {
    // A message box that cannot open has nothing left to tell.
  }
}

/** Exports the page open in the editor, as it stands now; the project's map is not written. */
export async function exportOpenPage(format: ExportFormat): Promise<void> {
  const { currentSceneTitle, content } = useEditorStore.getState();
  try {
    const { exportDocument } = await import("./exporter");
    await exportDocument(format, currentSceneTitle === "" ? "document" : currentSceneTitle, content, {
      projectPath: useProjectStore.getState().currentProject?.path,
    });
  } catch (error) {
    await report("Export failed", error);
  }
}

/** Writes the open page back into the map only when it differs, sparing every view of the map a re-render. */
function writeBackIfChanged(): void {
  const { selectedNodeId, documents, setDocument } = useProjectStore.getState();
  if (selectedNodeId === null) return;
  const current = editorDocumentFor(documents, selectedNodeId);
  const stored = documents.get(selectedNodeId);
  const same = stored && stored.title === current.title && stored.content === current.content && stored.notes === current.notes;
  if (!same) setDocument(selectedNodeId, current);
}

/** Compiles the prose pages, the open page's latest edits included, and exports the manuscript. */
export async function compileManuscript(format: ExportFormat): Promise<void> {
  if (!useProjectStore.getState().currentProject) return;
  try {
    writeBackIfChanged();
    const { currentProject, documents } = useProjectStore.getState();
    if (!currentProject) return;
    const { compileManuscriptHtml, exportCompiledManuscript, measure } = await import("./exporter");
    const started = performance.now();
    const html = compileManuscriptHtml(getNodeIdsFromTree(currentProject.tree), documents);
    measure("compile: join the pages", started, performance.now());
    if (html === "") throw new Error("The project has no prose documents to compile");
    await exportCompiledManuscript(format, currentProject.name, html, { projectPath: currentProject.path });
  } catch (error) {
    await report("Compile failed", error);
  }
}

/** The File menu's Export entries. */
export const handleExport = exportOpenPage;

/** The File menu's Compile Manuscript entries. */
export const handleCompile = compileManuscript;
