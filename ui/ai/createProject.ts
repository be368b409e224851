// "Create with AI": attachments read one after another, a project asked for, the result installed
// as a new unsaved project, unless the user has opened another project meanwhile.
import { utcDateString } from "../common/dates";
import { newId } from "../common/ids";
import type { DocumentMap, Project, ProjectDocument, TreeNode } from "../common/model";
import { openProjectInStores } from "../projects/openProject";
import { useProjectStore } from "../projects/projectStore";
import { htmlToText } from "../common/plainText";
import { isSheetContent, parseSheet, serializeSheet } from "../sheets/sheetContent";
import { parseCsv, rowsToCsv } from "../sheets/textConversions";
import { useSettingsStore } from "../settings/settingsStore";
import { useUIStore } from "../common/uiStore";
import { convertFileToDocument, DOCUMENT_IMPORT_EXTENSIONS, markdownToHtml, SHEET_IMPORT_EXTENSIONS, workbookToSheets } from "./importers";
import {
  ATTACHMENT_EXTRACT_MAX_CHARS,
  attachmentName,
  buildProjectMessages,
  pathExtension,
  validateProjectReply,
  type Attachment,
  type GeneratedProjectReply,
} from "./projectPrompt";
import { chatCompletion } from "./serviceClient";
import { requireSession } from "./session";

export const ATTACHMENT_FILTERS = [
  { name: "Documents & Spreadsheets", extensions: [...DOCUMENT_IMPORT_EXTENSIONS, ...SHEET_IMPORT_EXTENSIONS] },
];

export function isSheetFileName(path: string): boolean {
  return SHEET_IMPORT_EXTENSIONS.includes(pathExtension(path));
}

function sheetExtract(content: string): string {
  return rowsToCsv(parseSheet(content).rows).slice(0, ATTACHMENT_EXTRACT_MAX_CHARS);
}

export async function extractAttachment(path: string): Promise<Attachment> {
  const name = attachmentName(path);
  const extension = pathExtension(path);
  if (extension === "xlsx" || extension === "xls") {
    const [first] = await workbookToSheets(path);
    if (!first) throw new Error("The workbook contains no sheets");
    return { name, kind: "sheet", content: first.content, extract: sheetExtract(first.content) };
  }
  const converted = await convertFileToDocument(path);
  if (converted.kind === "sheet" || isSheetContent(converted.content)) {
    return { name, kind: "sheet", content: converted.content, extract: sheetExtract(converted.content) };
  }
  return { name, kind: "text", content: converted.content, extract: htmlToText(converted.content).slice(0, ATTACHMENT_EXTRACT_MAX_CHARS) };
}

export async function requestGeneratedProject(description: string, attachments: readonly Attachment[]): Promise<GeneratedProjectReply> {
  const { token, model } = requireSession();
  const messages = buildProjectMessages(description, attachments);
  const temperature = useSettingsStore.getState().aiTemperature;
  return validateProjectReply(await chatCompletion({ model, messages, temperature }, token));
}

export interface GeneratedProjectParts {
  project: Project;
  documents: DocumentMap;
}

/** The flat tree and the pages: the generated ones first ("gen-0" …), then one source page per attachment. */
export function buildGeneratedProject(reply: GeneratedProjectReply, attachments: readonly Attachment[]): GeneratedProjectParts {
  const tree: TreeNode[] = [];
  const documents = new Map<string, ProjectDocument>();
  reply.documents.forEach((doc, i) => {
    const id = `gen-${i}`;
    const sheet = doc.kind === "sheet";
    tree.push({ id, label: doc.title, icon: sheet ? "Table" : "FileText", depth: 1 });
    documents.set(
      id,
      sheet
        ? { title: doc.title, content: serializeSheet(parseCsv(doc.content)), notes: "", kind: "sheet" }
        : { title: doc.title, content: markdownToHtml(doc.content), notes: "" },
    );
  });
  attachments.forEach((attachment, j) => {
    const id = `source-${j}`;
    const label = `Source: ${attachment.name}`;
    const sheet = attachment.kind === "sheet";
    tree.push({ id, label, icon: sheet ? "Table" : "BookMarked", depth: 1 });
    documents.set(id, { title: label, content: attachment.content, notes: "", ...(sheet ? { kind: "sheet" as const } : {}) });
  });
  const project: Project = { id: newId(), name: reply.name, mode: reply.mode, lastModified: utcDateString(), tree };
  return { project, documents };
}

/**
 * Makes the generated project the open one: "gen-0" selected, nothing expanded, no metadata, first
 * in the recent list, its mode the writing mode, the chat emptied, the workspace shown, unsaved.
 */
export function installGeneratedProject({ project, documents }: GeneratedProjectParts): void {
  openProjectInStores(
    { project, documents, selectedNodeId: "gen-0", expandedNodeIds: new Set(), metadata: new Map() },
    { chat: "clear", markUnsaved: true },
  );
}

// Counts every change of the open project, so that a generation begun on the start screen
// knows whether the user has opened something else while it ran.
let projectEpoch = 0;
useProjectStore.subscribe((state, previous) => {
  if (state.currentProject !== previous.currentProject) projectEpoch++;
});

/**
 * Runs Create with AI. Answers true when the project was installed, false when it arrived after the
 * user had left the start screen or opened another project (it is then dropped, replacing nothing).
 */
export async function generateProject(description: string, paths: readonly string[]): Promise<boolean> {
  const epoch = projectEpoch;
  const attachments: Attachment[] = [];
  for (const path of paths) attachments.push(await extractAttachment(path));
  const reply = await requestGeneratedProject(description, attachments);
  const parts = buildGeneratedProject(reply, attachments);
  if (projectEpoch !== epoch || useUIStore.getState().currentView !== "welcome") return false;
  installGeneratedProject(parts);
  return true;
}
