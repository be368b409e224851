// The five writing modes and the page tree, documents and metadata that a new
// project of each mode starts with. Every function returns new objects.
import type { DocumentMap, ProjectDocument, ProjectMetadata, TreeNode, WritingModeId } from "../common/model";

/** Ids of the assistant's tool chips; each has one instruction text in the AI module. */
export type AiToolId =
  | "rewrite"
  | "expand"
  | "deepenEmotion"
  | "fixPacing"
  | "consistencyCheck"
  | "alignVoice"
  | "checkCitations"
  | "improveArgument"
  | "reflect"
  | "moodTracker";

/** Icons are lucide component names held as text, so this module needs no view code. */
export interface AiTool {
  id: AiToolId;
  label: string;
  icon: string;
}

export interface MetadataField {
  /** The key in `ProjectMetadata`. */
  id: string;
  /** The caption shown before the value. */
  label: string;
  type: "dropdown" | "plain";
  defaultValue?: string;
  /** Texts offered as input suggestions. */
  options?: string[];
}

export interface FocusZone {
  id: string;
  label: string;
  icon: string;
}

export interface WritingMode {
  id: WritingModeId;
  label: string;
  icon: string;
  description: string;
  aiTools: AiTool[];
  metadataFields: MetadataField[];
  hasSceneNotes: boolean;
  focusZones: FocusZone[];
  /** The word for one page. */
  contentLabel: string;
}

const TOOL_REWRITE: AiTool = { id: "rewrite", label: "Rewrite", icon: "RotateCcw" };
const TOOL_EXPAND: AiTool = { id: "expand", label: "Expand", icon: "Pen" };
const TOOL_FIX_PACING: AiTool = { id: "fixPacing", label: "Fix Pacing", icon: "Clock" };
const DAILY_GOALS: FocusZone = { id: "dailyGoals", label: "Daily goals", icon: "ChartColumn" };

export const WRITING_MODES: Readonly<Record<WritingModeId, WritingMode>> = {
  book: {
    id: "book",
    label: "Book Mode",
    icon: "BookOpen",
    description: "Full novel/story toolkit with characters, plot points, scenes, and AI tools",
    aiTools: [
      TOOL_REWRITE,
      TOOL_EXPAND,
      { id: "deepenEmotion", label: "Deepen Emotion", icon: "Smile" },
      TOOL_FIX_PACING,
      { id: "consistencyCheck", label: "Consistency Check", icon: "CircleCheckBig" },
      { id: "alignVoice", label: "Align Character Voice", icon: "UserCheck" },
    ],
    metadataFields: [
      { id: "pov", label: "POV", type: "dropdown", defaultValue: "Owen", options: [] },
      { id: "timeline", label: "Timeline", type: "plain" },
      { id: "time", label: "Day 1 – Morning", type: "dropdown", options: ["Morning", "Afternoon", "Evening", "Night"] },
      { id: "genre", label: "Mystery", type: "plain" },
    ],
    hasSceneNotes: true,
    focusZones: [
      { id: "storyIdeas", label: "Story ideas", icon: "Users" },
      { id: "steadyPoints", label: "Steady points", icon: "Sparkles" },
      { id: "characterBuilder", label: "Character builder", icon: "Users" },
      { id: "dailyGoals", label: "Daily goals", icon: "FileText" },
    ],
    contentLabel: "Scene",
  },
  writer: {
    id: "writer",
    label: "Writer Mode",
    icon: "PenTool",
    description: "Clean writing environment with basic organization and AI assistance",
    aiTools: [TOOL_REWRITE, TOOL_EXPAND, TOOL_FIX_PACING],
    metadataFields: [{ id: "title", label: "Untitled Document", type: "plain" }],
    hasSceneNotes: false,
    focusZones: [
      { id: "sections", label: "Sections", icon: "ListTree" },
      { id: "outline", label: "Outline", icon: "FileText" },
      { id: "notes", label: "Notes", icon: "BookMarked" },
      DAILY_GOALS,
    ],
    contentLabel: "Section",
  },
  essay: {
    id: "essay",
    label: "Essay Mode",
    icon: "GraduationCap",
    description: "Structured academic writing with sections, outlines, and citations",
    aiTools: [
      TOOL_REWRITE,
      TOOL_EXPAND,
      { id: "checkCitations", label: "Check Citations", icon: "Quote" },
      { id: "improveArgument", label: "Improve Argument", icon: "MessageSquare" },
    ],
    metadataFields: [
      {
        id: "subject",
        label: "Subject",
        type: "dropdown",
        defaultValue: "English",
        options: ["English", "History", "Science", "Math", "Art", "Other"],
      },
      { id: "dueDate", label: "Due Date", type: "plain" },
      { id: "wordLimit", label: "Word Limit", type: "plain" },
    ],
    hasSceneNotes: false,
    focusZones: [
      { id: "outline", label: "Outline", icon: "ListTree" },
      { id: "sources", label: "Sources", icon: "BookMarked" },
      { id: "notes", label: "Notes", icon: "FileText" },
      DAILY_GOALS,
    ],
    contentLabel: "Section",
  },
  journal: {
    id: "journal",
    label: "Journal Mode",
    icon: "BookHeart",
    description: "Personal daily entries with prompts and reflection tools",
    aiTools: [
      { id: "reflect", label: "Reflect", icon: "Brain" },
      TOOL_EXPAND,
      { id: "moodTracker", label: "Mood Tracker", icon: "Heart" },
    ],
    metadataFields: [],
    hasSceneNotes: false,
    focusZones: [
      { id: "entries", label: "Entries", icon: "Calendar" },
      { id: "prompts", label: "Prompts", icon: "Sparkles" },
      { id: "reflect", label: "Reflect", icon: "Brain" },
      DAILY_GOALS,
    ],
    contentLabel: "Entry",
  },
  document: {
    id: "document",
    label: "Document Mode",
    icon: "FileStack",
    description: "Write documents for export as .docx, .ods, .rtf, .txt and more.",
    aiTools: [TOOL_REWRITE, TOOL_EXPAND],
    metadataFields: [
      { id: "title", label: "Document title", type: "plain" },
      {
        id: "format",
        label: "Format",
        type: "dropdown",
        defaultValue: ".docx",
        options: [".docx", ".rtf", ".txt", ".html", ".csv"],
      },
    ],
    hasSceneNotes: false,
    focusZones: [
      { id: "document", label: "Document", icon: "FileText" },
      { id: "outline", label: "Outline", icon: "ListTree" },
      { id: "notes", label: "Notes", icon: "BookMarked" },
      DAILY_GOALS,
    ],
    contentLabel: "Document",
  },
};

/** The stored text of an empty character list. */
export const EMPTY_CHARACTERS_CONTENT = '{"type":"characters","characters":[]}';
/** The stored text of an empty citation list. */
export const EMPTY_CITATIONS_CONTENT = '{"type":"citations","citations":[]}';

const BOOK_OPENING_SCENE = [
  "<p>The wind whipped at Owen as he climbed the last stretch of the hill at twilight.</p>",
  "<p>A cloaked figure lingered at the top, waiting, its face covered in deep shadow.</p>",
  '<p>"You came," the stranger said quietly. "I feared you would not."</p>',
].join("\n");

function node(id: string, label: string, icon: string, depth: number, extra: Partial<TreeNode> = {}): TreeNode {
  return { id, label, icon, depth, ...extra };
}

function folder(id: string, label: string, icon: string, children: TreeNode[]): TreeNode {
  return { id, label, icon, depth: 1, expandable: true, expanded: true, children };
}

/** A new copy of the page tree that a project of the mode starts with; [] for an unknown mode. */
export function getDefaultTreeForMode(mode: WritingModeId): TreeNode[] {
  switch (mode) {
    case "book":
      return [
        node("brainstorm", "Story Brainstorm", "Lightbulb", 1),
        node("characters", "Characters", "Users", 1),
        node("plotPoints", "Plot Points", "Route", 1),
        folder("scenes", "Scenes", "LayoutGrid", [
          node("scene1", "Scene 1", "Film", 2, { tags: ["🏠", "⭐"] }),
          node("scene1-mysterious", "Scene 1: The Mysterious Stranger", "FileText", 2, { selected: true }),
          node("scenes-sub", "Scenes", "LayoutGrid", 2),
        ]),
        node("goalsStats", "Goals & Stats", "BarChart3", 1, { expandable: true }),
      ];
    case "writer":
      return [
        folder("sections", "Sections", "ListTree", [node("section1", "Section 1", "FileText", 2, { selected: true })]),
        node("outline", "Outline", "FileText", 1),
        node("notes", "Notes", "BookMarked", 1),
      ];
    case "essay":
      return [
        folder("outline", "Outline", "ListTree", [
          node("section-i", "I. Introduction", "FileText", 2, { selected: true }),
          node("section-ii", "II. Body", "FileText", 2),
          node("section-iii", "III. Conclusion", "FileText", 2),
        ]),
        node("sources", "Sources / References", "BookMarked", 1),
        node("notes", "Notes", "FileText", 1),
      ];
    case "journal":
      return [
        folder("entries", "Entries", "Calendar", [
          node("entry-today", "Today", "FileText", 2, { selected: true }),
          node("entry-yesterday", "Yesterday", "FileText", 2),
        ]),
        node("prompts", "Prompts", "Sparkles", 1),
      ];
    case "document":
      return [node("document", "Document", "FileText", 1, { selected: true })];
    default:
      return [];
  }
}

function emptyDocument(title: string) {
  return { title, content: "<p></p>", notes: "" };
}

/** A new copy of the documents that a project of the mode starts with; empty for an unknown mode. */
export function getDefaultDocumentsForMode(mode: WritingModeId): DocumentMap {
  switch (mode) {
    case "book":
      return new Map<string, ProjectDocument>([
        ["characters", { title: "Characters", content: EMPTY_CHARACTERS_CONTENT, notes: "", kind: "characters" }],
        ["scene1-mysterious", { title: "Scene 1: The Mysterious Stranger", content: BOOK_OPENING_SCENE, notes: "" }],
      ]);
    case "writer":
      return new Map([["section1", emptyDocument("Section 1")]]);
    case "essay":
      return new Map<string, ProjectDocument>([
        ["section-i", emptyDocument("I. Introduction")],
        ["sources", { title: "Sources / References", content: EMPTY_CITATIONS_CONTENT, notes: "", kind: "sources" }],
      ]);
    case "journal":
      return new Map([["entry-today", emptyDocument("Today")]]);
    case "document":
      return new Map([["document", emptyDocument("Document")]]);
    default:
      return new Map();
  }
}

const FIRST_SELECTED: Record<WritingModeId, string> = {
  book: "scene1-mysterious",
  writer: "section1",
  essay: "section-i",
  journal: "entry-today",
  document: "document",
};

/** The page selected first in a new project of the mode. */
export function getFirstSelectedNodeId(mode: WritingModeId): string {
  return Object.prototype.hasOwnProperty.call(FIRST_SELECTED, mode) ? FIRST_SELECTED[mode] : "scene1-mysterious";
}

/** Each metadata field of the mode that has a default value, mapped to it. */
export function getDefaultMetadataForMode(mode: WritingModeId): ProjectMetadata {
  const metadata = new Map<string, string>();
  const definition = Object.prototype.hasOwnProperty.call(WRITING_MODES, mode) ? WRITING_MODES[mode] : undefined;
  for (const field of definition?.metadataFields ?? []) {
    if (field.defaultValue !== undefined) metadata.set(field.id, field.defaultValue);
  }
  return metadata;
}

function walk(tree: readonly TreeNode[], visit: (node: TreeNode) => void): void {
  // An explicit stack keeps a hostile, very deep stored tree from exhausting the call stack.
  const stack: TreeNode[] = [...tree].reverse();
  while (stack.length > 0) {
    const current = stack.pop()!;
    visit(current);
    const children = current.children;
    if (Array.isArray(children)) for (let i = children.length - 1; i >= 0; i--) stack.push(children[i]);
  }
}

/** Ids of every node in preorder: each node, then its children's ids. */
export function getNodeIdsFromTree(tree: readonly TreeNode[]): string[] {
  const ids: string[] = [];
  walk(tree, (n) => ids.push(n.id));
  return ids;
}

/** Ids, in preorder, of the nodes whose `expandable` is true: the folders a started or opened project shows open. */
export function getExpandableNodeIds(tree: readonly TreeNode[]): string[] {
  const ids: string[] = [];
  walk(tree, (n) => {
    if (n.expandable === true) ids.push(n.id);
  });
  return ids;
}
