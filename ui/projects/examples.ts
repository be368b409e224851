// The example projects offered on the start screen. Node ids are fixed and
// repeat in every project made from the same example.
import { newId } from "../common/ids";
import { utcDateString } from "../common/dates";
import type { DocumentMap, Project, ProjectDocument, ProjectMetadata, TreeNode, WritingModeId } from "../common/model";
import { serializeSheet } from "../sheets/sheetContent";
import { serializeCharacters, type Character } from "../story/characters";

export interface ExampleProject {
  id: string;
  label: string;
  description: string;
  mode: WritingModeId;
  firstNodeId: string;
  /** The catalogue is written as plain records; opening an example makes maps of them. */
  metadata?: Readonly<Record<string, string>>;
  tree: TreeNode[];
  documents: Readonly<Record<string, ProjectDocument>>;
}

/** The five tour paragraphs that every example's start page carries. */
export const EXAMPLE_TOUR_PARAGRAPHS: readonly string[] = [
  "<p><strong>Getting around:</strong> Click a page in the binder on the left to open it. Double-click a page to rename it, use the trash icon to delete it, and the plus buttons to add new pages or folders. Drag a page onto a folder to move it.</p>",
  "<p><strong>Formatting:</strong> The toolbar above the page gives you headings, bold, italic, lists, quotes and links. Insert a table from the toolbar, then use its controls to add or remove rows and columns. Undo and redo work as you would expect.</p>",
  "<p><strong>AI tools:</strong> Select some text, or nothing to work on the whole page, then pick a tool in the assistant panel. The answer streams in as it is written, and you can insert it, replace your text with it or copy it. The AI tools need a Vantor account. Retry asks again when you want another version.</p>",
  "<p><strong>Saving &amp; exporting:</strong> Press Ctrl+S or choose Save in the menu. Once the project has a file, it auto-saves every 30 seconds. Export the open page as DOCX, RTF, HTML, TXT and more, or print it from the status bar. A backup is kept at every save.</p>",
  "<p><strong>Focus mode:</strong> Use the Normal/Focus pills at the top, or press Ctrl+Shift+F, to hide everything but your words.</p>"
];

const TOUR = EXAMPLE_TOUR_PARAGRAPHS.join("");

function page(id: string, label: string, icon: string, depth: number): TreeNode {
  return { id, label, icon, depth };
}

function folder(id: string, label: string, icon: string, children: TreeNode[]): TreeNode {
  return { id, label, icon, depth: 1, expandable: true, expanded: true, children };
}

function text(title: string, content: string, notes = ""): ProjectDocument {
  return { title, content, notes };
}

function sheet(title: string, rows: string[][]): ProjectDocument {
  return { title, content: serializeSheet(rows), notes: "", kind: "sheet" };
}

const BOOK_CHARACTERS: Character[] = [
  {
    id: "ex-char-mara",
    name: "Mara Quill",
    role: "Protagonist, keeper of the Greyhaven lighthouse",
    appearance: "Sixty, weathered hands, a grey braid and a coat patched at both elbows",
    personality: "Stubborn, dry-humoured and fiercely loyal to the light",
    voice: "Short sentences; says little and means all of it",
    motivation: "To keep the lamp burning as she promised her father",
    notes: "Has not left the island in twelve years.",
  },
  {
    id: "ex-char-visitor",
    name: "The Visitor",
    role: "A mysterious stranger who arrives in the storm",
    appearance: "Tall, soaked grey coat, eyes the colour of sea glass",
    personality: "Calm, courteous and unsettlingly patient",
    voice: "Formal and old-fashioned, as if from another century",
    motivation: "Unknown, but he knows Mara's name",
    notes: "Try the binder's Generate character with AI to add a third character to this list.",
  },
];

export const EXAMPLE_PROJECTS: readonly ExampleProject[] = [
  {
    id: "example-book",
    label: "Example Book",
    description: "A mini novel project: scenes, characters, plot points, and the AI tools tour.",
    mode: "book",
    firstNodeId: "ex-book-start",
    metadata: { pov: "Mara", timeline: "Day 1", time: "Dawn", genre: "Fantasy" },
    tree: [
      page("ex-book-start", "Start Here — How Book Mode Works", "Lightbulb", 1),
      page("ex-book-characters", "Characters", "Users", 1),
      page("ex-book-plot", "Plot Points", "Route", 1),
      folder("ex-book-scenes", "Scenes", "LayoutGrid", [
        page("ex-book-scene1", "Scene 1: The Lighthouse", "FileText", 2),
        page("ex-book-scene2", "Scene 2: (try Expand on this)", "FileText", 2),
      ]),
    ],
    documents: {
      "ex-book-start": text("Start Here — How Book Mode Works", "<h1>Welcome to Book Mode</h1><p>This miniature novella demonstrates everything Book Mode provides. Metadata pills above every chapter document perspective, timeline, time-of-day and genre; clicking a pill transforms its setting, and the assistant considers these characteristics whenever it revisits manuscripts.</p>" + TOUR + "<p><strong>Book-specific AI:</strong> Within Scene 1, experiment with Deepen Emotion, Fix Pacing or Align Character Voice. Consistency Check cross-references passages, characters, descriptions, relationships and annotations.</p>", "Scene notes are read by the AI tools along with your scene."),
      "ex-book-characters": {
        title: "Characters",
        content: serializeCharacters(BOOK_CHARACTERS),
        notes: "",
        kind: "characters",
      },
      "ex-book-plot": text("Plot Points", "<h2>Plot Points</h2><ul><li><p>Mara finds a stranger washed up below the lighthouse.</p></li><li><p>The stranger knows her name.</p></li><li><p>The lamp goes dark on the night of the storm.</p></li><li><p>Mara learns what the visitor came back for.</p></li></ul><p><em>Tip: lists suit plot points. Press Enter for a new one.</em></p>"),
      "ex-book-scene1": text("Scene 1: The Lighthouse", "<p>The lamp had burned every night for forty years, and Mara had never once let it falter. Tonight the wind came off the sea like a hand pressed flat against the glass, and still the enormous beam swept slowly on across the darkening water.</p><p>She heard the knock a little after midnight. Nobody climbed the lighthouse stairs in weather like this. Nobody climbed them at all, these days.</p><p>When she opened the door, a man in a rain-soaked grey coat stood on the landing, rain running from his hair. \"You kept the light on,\" he said quietly, as if he had been counting on it for a very long time.</p><p><em>Try selecting a paragraph and running Rewrite, Deepen Emotion or Fix Pacing from the assistant panel.</em></p>", "Mara has kept the lamp for decades."),
      "ex-book-scene2": text("Scene 2: (try Expand on this)", "<p>The stranger sat by the stove and would not say where he had come from.</p><p><em>Select the line above and run Expand to grow it into a full scene. Then ask the assistant for an idea of what happens next. Keep the parts you like, rewrite the rest, and run Expand again when the scene feels thin.</em></p>"),
    },
  },
  {
    id: "example-writer",
    label: "Example Writer",
    description: "A clean general-writing project with sections, an outline, and notes.",
    mode: "writer",
    firstNodeId: "ex-writer-start",
    tree: [
      folder("ex-writer-sections", "Sections", "ListTree", [
        page("ex-writer-start", "Start Here — Writer Mode", "FileText", 2),
        page("ex-writer-draft", "Draft: Short Story Opening", "FileText", 2),
      ]),
      page("ex-writer-outline", "Outline", "FileText", 1),
      page("ex-writer-notes", "Notes", "BookMarked", 1),
    ],
    documents: {
      "ex-writer-start": text("Start Here — Writer Mode", "<h1>Writer Mode</h1><p>A clean space for any kind of writing. Organise your work in sections, keep an outline beside it and jot down all loose ideas and research in Notes.</p>" + TOUR + "<p><strong>Writer AI:</strong> Rewrite, Expand and Fix Pacing work on any section. Select a paragraph first to work on it all alone.</p>"),
      "ex-writer-draft": text("Draft: Short Story Opening", "<p>The train was late again, and Lena had stopped minding. She had the window seat, a cold tea and a whole gray city going by in the rain.</p><p><em>Try Expand on this paragraph to see where it goes.</em></p>"),
      "ex-writer-outline": text("Outline", "<h2>Outline</h2><ol><li><p>Opening images</p></li><li><p>The problem</p></li><li><p>A big turning point</p></li><li><p>Ending</p></li></ol>"),
      "ex-writer-notes": text("Notes", "<p>Ideas, fragments and research go here. Nothing here's final.</p>"),
    },
  },
  {
    id: "example-essay",
    label: "Example Essay",
    description: "Structured academic writing: outline, sources, citation and argument checks.",
    mode: "essay",
    firstNodeId: "ex-essay-start",
    metadata: { subject: "History", dueDate: "Next Friday", wordLimit: "1500" },
    tree: [
      folder("ex-essay-outline", "Outline", "ListTree", [
        page("ex-essay-start", "Start Here — Essay Mode", "FileText", 2),
        page("ex-essay-intro", "I. Introduction", "FileText", 2),
        page("ex-essay-body", "II. Body Paragraph", "FileText", 2),
      ]),
      page("ex-essay-sources", "Sources / References", "BookMarked", 1),
    ],
    documents: {
      "ex-essay-start": text("Start Here — Essay Mode", "<h1>Essay Mode</h1><p>Set the subject, due date and word limit in the pills above the page. The live word count in the status bar shows how near you are to the limit, and the outline folder keeps your sections in reading order.</p>" + TOUR + "<p><strong>Essay AI:</strong> Improve Argument strengthens your reasoning, and Check Citations points out claims that need a source before a reader asks you.</p>"),
      "ex-essay-intro": text("I. Introduction", "<p>The printing press did much more than make books cheaper. By letting ideas travel farther than any authority could contain them, it changed who was allowed to take part in public argument.</p><p><em>Select the thesis above and run Improve Argument to see how it could be sharpened, made more specific and easier to defend later on.</em></p>"),
      "ex-essay-body": text("II. Body Paragraph", "<p>Within fifty years of Gutenberg, millions of books were in print. Literacy rose sharply across Europe, and the Reformation would have been impossible without pamphlets. All agree that the press was the single most important invention of its age.</p><p><em>Run Check Citations on this paragraph: several claims here need a source, and one is stated too strongly than the evidence allows.</em></p>"),
      "ex-essay-sources": text("Sources / References", "<h2>Sources</h2><ul><li><p>Eisenstein, E. (1979). The Printing Press as an Agent of Change.</p></li><li><p>Pettegree, A. (2010). The Book in the Renaissance.</p></li></ul><p>When the essay is finished, export it as DOCX or RTF and cite these sources.</p>"),
    },
  },
  {
    id: "example-journal",
    label: "Example Journal",
    description: "Daily entries with prompts, plus the Reflect and Mood Tracker AI tools.",
    mode: "journal",
    firstNodeId: "ex-journal-start",
    tree: [
      folder("ex-journal-entries", "Entries", "Calendar", [
        page("ex-journal-start", "Start Here — Journal Mode", "FileText", 2),
        page("ex-journal-entry1", "Sample Entry", "FileText", 2),
      ]),
      page("ex-journal-prompts", "Prompts", "Sparkles", 1),
    ],
    documents: {
      "ex-journal-start": text("Start Here — Journal Mode", "<h1>Journal Mode</h1><p>One page per day. Use the calendar in the sidebar to jump to a day or start a new entry, and the prompts page when you are stuck. Entries are private to this project file and are never shared unless you yourself export them.</p>" + TOUR + "<p><strong>Journal AI:</strong> Reflect asks gentle questions about your entry, and Mood Tracker reads the feeling behind it.</p>"),
      "ex-journal-entry1": text("Sample Entry", "<p>Slow morning. Coffee on the step, and the neighbour's cat decided I was worth a visit. I keep meaning to start the garden, and I keep finding reasons not to. Maybe tomorrow, if the rain holds off for a day or two.</p><p><em>Select this entry and run Reflect to see what the assistant asks you.</em></p>"),
      "ex-journal-prompts": text("Prompts", "<h2>Prompts</h2><ul><li><p>What surprised me today?</p></li><li><p>What am I avoiding?</p></li><li><p>Who or what made me giggle?</p></li></ul>"),
    },
  },
  {
    id: "example-document",
    label: "Example Document",
    description: "A single document set up for export — .docx, .rtf, .html, .txt.",
    mode: "document",
    firstNodeId: "ex-doc-main",
    metadata: { title: "Project Proposal", format: ".docx" },
    tree: [page("ex-doc-main", "Project Proposal", "FileText", 1)],
    documents: {
      "ex-doc-main": text("Project Proposal", "<h1>Project Proposal</h1><p>Document mode is set up for a single, polished document that you export when it is done. Write it here, shape it with headings, lists and tables, and check the word count in the status bar as you go. Everything below is a sample for you to replace.</p><h2>Budget</h2><table><tr><th>Item</th><th>Cost</th></tr><tr><td>Design</td><td>$1,200</td></tr><tr><td>Printing</td><td>$800</td></tr><tr><td>Delivery</td><td>$150</td></tr></table><h2>Timeline</h2><ol><li><p>Draft the proposal</p></li><li><p>Review it with the team</p></li><li><p>Send the final version to the client</p></li></ol><p><em>When it is ready, export it as .docx, .rtf, .html or .txt, or print it from the status bar.</em></p>" + TOUR),
    },
  },
  {
    id: "example-spreadsheet",
    label: "Example Spreadsheet",
    description: "Grid sheets living alongside text — a tracker, a budget, and CSV export.",
    mode: "document",
    firstNodeId: "ex-sheet-start",
    tree: [
      page("ex-sheet-start", "Start Here — Spreadsheets", "FileText", 1),
      page("ex-sheet-budget", "Budget Sheet", "Table", 1),
      page("ex-sheet-tracker", "Word Count Tracker", "Table", 1),
    ],
    documents: {
      "ex-sheet-start": text("Start Here — Spreadsheets", "<h1>Spreadsheets</h1><p>Sheets live in the binder alongside your text pages. Open the Budget Sheet or the Word Count Tracker to see one: click a cell to edit it, and type a formula such as =SUM(B2:B4) to compute it.</p><p>The buttons above the grid add rows and columns and export the sheet as CSV. The words in your sheets count toward the project total, so a tracker or a budget counts like any other page.</p>" + TOUR),
      "ex-sheet-budget": sheet("Budget Sheet", [
        ["Item", "Category", "Cost", "Notes"],
        ["Cover design", "Design", "450", "Two rounds of changes"],
        ["Copy editing", "Editing", "900", "Full manuscript"],
        ["Printing", "Production", "320", "50 proof copies"],
        ["", "", "", ""],
        ["Total", "", "1670", ""],
      ]),
      "ex-sheet-tracker": sheet("Word Count Tracker", [
        ["Date", "Words", "Time of day", "Mood"],
        ["Monday", "1200", "Morning", "Focused"],
        ["Tuesday", "850", "Evening", "Tired"],
        ["Wednesday", "", "", ""],
      ]),
    },
  },
  {
    id: "example-worldbuilding",
    label: "Worldbuilding Bible",
    description: "A book-mode reference wiki: places, rules, factions — plus a relationships sheet.",
    mode: "book",
    firstNodeId: "ex-world-start",
    tree: [
      page("ex-world-start", "Start Here — Worldbuilding", "Lightbulb", 1),
      page("ex-world-places", "Places", "Route", 1),
      page("ex-world-rules", "Rules of the World", "BookMarked", 1),
      page("ex-world-factions", "Faction Relations (sheet)", "Table", 1),
    ],
    documents: {
      "ex-world-start": text("Start Here — Worldbuilding", "<h1>A Worldbuilding Bible</h1><p>This book-mode project is a reference wiki for your world: places, rules and factions, plus one sheet that records how the factions feel about one another.</p><p><strong>Tip:</strong> keep one page per topic, and run Consistency Check on a scene to compare it with these pages and catch the details that drift between chapters.</p>" + TOUR),
      "ex-world-places": text("Places", "<h2>Places</h2><p><strong>Saltmarrow:</strong> a harbour town built upon the ribs of a sunken ship, where the tide decides the market days and the harbour master decides the rest.</p><p><strong>The Glass Steppe:</strong> a plain of fused sand that rings like a bell when the wind crosses it.</p>"),
      "ex-world-rules": text("Rules of the World", "<h2>Rules of the World</h2><ul><li><p>Magic always costs a memory.</p></li><li><p>Iron can't cross moving water.</p></li><li><p>The dead speak only at low tide.</p></li></ul>"),
      "ex-world-factions": sheet("Faction Relations (sheet)", [
        ["", "Tide Guild", "Iron Court", "Ash Pilgrims"],
        ["Tide Guild", "—", "Rivals", "Allies"],
        ["Iron Court", "Rivals", "—", "Wary"],
        ["Ash Pilgrims", "Allies", "Wary", "—"],
      ]),
    },
  },
];

/** What opening an example puts into the stores. */
export interface InstantiatedExample {
  project: Project;
  documents: DocumentMap;
  firstNodeId: string;
  metadata: ProjectMetadata;
}

/**
 * A new project made from an example: a fresh project id, deep copies of the
 * tree and documents (so edits never reach the catalogue), no path. Cannot fail.
 */
export function instantiateExample(example: ExampleProject): InstantiatedExample {
  return {
    project: {
      id: newId(),
      name: example.label,
      mode: example.mode,
      lastModified: utcDateString(),
      tree: structuredClone(example.tree),
    },
    documents: new Map(Object.entries(structuredClone(example.documents))),
    firstNodeId: example.firstNodeId,
    metadata: new Map(Object.entries(example.metadata ?? {})),
  };
}
