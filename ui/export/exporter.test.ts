import JSZip from "jszip";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { exportHost, exportHostModule } from "../testing/exportHost";
import { useEditorStore } from "../common/editorStore";
import { asMap } from "../testing/maps";
import { useProjectStore } from "../projects/projectStore";
import type { DocumentMap, Project } from "../common/model";
import { compileManuscriptHtml } from "./compile";
import { compileManuscript, exportOpenPage } from "./exportActions";
import { exportDocument } from "./exporter";

vi.mock("../host", () => exportHostModule);

const initialProject = useProjectStore.getState();
const initialEditor = useEditorStore.getState();

beforeEach(() => {
  exportHost.reset();
  useProjectStore.setState(initialProject, true);
  useEditorStore.setState(initialEditor, true);
  vi.spyOn(console, "error").mockImplementation(() => {});
});

const text = (path: string) => exportHost.files.get(path) as string;
const SHEET = '{"type":"sheet","rows":[["=1+2","007"],["a,b",""]]}';
const CHARACTERS = '{"type":"characters","characters":[{"id":"1","name":"<Ann> & co","role":"lead","appearance":"","personality":"","voice":"","motivation":"","notes":""}]}';

describe("exportDocument", () => {
  it("proposes the sanitised title with the format's extension and its one filter", async () => {
    exportHost.saveAnswers = [null, null];
    await expect(exportDocument("rtf", "Act 1: Storm?", "<p>x</p>")).resolves.toBeNull();
    await exportDocument("xlsx", "", "<p>x</p>");
    expect(exportHost.saveRequests).toEqual([
      { defaultPath: "Act 1_ Storm_.rtf", filters: [{ name: "Rich Text Format", extensions: ["rtf"] }] },
      { defaultPath: "document.xlsx", filters: [{ name: "Excel Workbook", extensions: ["xlsx"] }] },
    ]);
    expect(exportHost.files.size).toBe(0);
  });

  it.each([
    ["txt", SHEET, "3 \t007\na,b"],
    ["csv", SHEET, '3,007\r\n"a,b",'],
    ["txt", "<h1>T</h1><p>a</p>", "T\na"],
    ["csv", "<p>no table</p>", "no table"],
    ["csv", "<table><tr><td>=2*3</td><td>x</td></tr></table>", "=2*3,x"],
    ["txt", CHARACTERS, "<Ann> & co\nlead"],
    ["csv", CHARACTERS, '"<Ann> & co\nlead"'],
  ])("%s of %s", async (format, content, expected) => {
    exportHost.saveAnswers = ["/out/file"];
    await expect(exportDocument(format as "txt", "T", content)).resolves.toBe("/out/file");
    expect(text("/out/file")).toBe(expected);
  });

  it("writes a character list to HTML through its text form, escaped", async () => {
    exportHost.saveAnswers = ["/out/c.html"];
    await exportDocument("html", "Cast", CHARACTERS);
    expect(text("/out/c.html")).toContain("<p>&lt;Ann&gt; &amp; co<br>lead</p>");
    expect(text("/out/c.html")).not.toContain('"characters"');
  });

  it("writes sheets to RTF as tab-separated evaluated rows and to ODS and XLSX as cells", async () => {
    exportHost.saveAnswers = ["/out/s.rtf", "/out/s.ods", "/out/s.xlsx"];
    await exportDocument("rtf", "S", SHEET);
    await exportDocument("ods", "S", SHEET);
    await exportDocument("xlsx", "S", SHEET);
    expect(text("/out/s.rtf")).toContain("{\\pard\\fs24\\sa180 3\\tab 007\\par}");
    const content = await (await JSZip.loadAsync(exportHost.files.get("/out/s.ods") as Uint8Array)).file("content.xml")!.async("string");
    expect(content).toContain("<text:p>3</text:p>");
    expect(exportHost.files.get("/out/s.xlsx")).toBeInstanceOf(Uint8Array);
  });

  it.each([
    ["the project file itself", "/p/book.qlp"],
    ["another project file", "/p/other.qlp"],
    ["the backup folder", "/p/book.qlp.backups/b.docx"],
  ])("refuses %s as a target", async (_name, target) => {
    exportHost.saveAnswers = [target];
    await expect(exportDocument("docx", "T", "<p>x</p>", { projectPath: "/p/book.qlp" })).rejects.toThrow(/cannot be overwritten/);
    expect(exportHost.files.size).toBe(0);
  });
});

const project = (tree: Project["tree"]): Project => ({ id: "p", name: "My Novel", mode: "book", lastModified: "2026-01-01", tree, path: "/p/My Novel.qlp" });
const node = (id: string, children?: Project["tree"]) => ({ id, label: id, icon: "FileText", depth: 1, ...(children ? { children } : {}) });

describe("compileManuscriptHtml", () => {
  it("takes prose pages in tree order, each under its escaped title", () => {
    const documents: DocumentMap = asMap({
      ch2: { title: "Chapter 2", content: "<p>four</p>", notes: "" },
      ch1: { title: "Chapter <1> & more", content: "<p>one</p>", notes: "" },
      a: { title: "Scene A", content: "<p></p><p></p>", notes: "" },
      b: { title: "Scene B", content: "<p>three</p>", notes: "" },
      empty: { title: "Empty", content: "<p></p>", notes: "" },
      sheet: { title: "Sheet", content: SHEET, notes: "", kind: "sheet" },
      cast: { title: "Cast", content: CHARACTERS, notes: "" },
      json: { title: "JSON", content: ' {"x":1}', notes: "", kind: "text" },
    });
    const ids = ["ch1", "a", "b", "ch2", "empty", "sheet", "cast", "json", "goals"];
    expect(compileManuscriptHtml(ids, documents)).toBe(
      "<h1>Chapter &lt;1&gt; &amp; more</h1><p>one</p><h1>Scene A</h1><p></p><p></p><h1>Scene B</h1><p>three</p><h1>Chapter 2</h1><p>four</p>",
    );
  });
});

describe("export and compile actions", () => {
  it("exports the open page as it stands in the editor", async () => {
    useEditorStore.setState({ currentSceneTitle: "", content: "<p>live</p>" });
    exportHost.saveAnswers = ["/out/page.txt"];
    await exportOpenPage("txt");
    expect(exportHost.saveRequests[0]!.defaultPath).toBe("document.txt");
    expect(text("/out/page.txt")).toBe("live");
  });

  it("reports a refused target with the export message", async () => {
    useProjectStore.setState({ currentProject: project([node("a")]) });
    exportHost.saveAnswers = ["/p/My Novel.qlp"];
    await exportOpenPage("docx");
    expect(exportHost.messages).toEqual([{ text: expect.stringMatching(/^Export failed: .*cannot be overwritten/), title: "Quillary", kind: "error" }]);
  });

  it("compiles with the open page's latest edits under the manuscript title", async () => {
    useProjectStore.setState({
      currentProject: project([node("ch1", [node("s1")]), node("ch2")]),
      documents: asMap({ ch1: { title: "One", content: "<p>1</p>", notes: "" }, s1: { title: "S", content: "<p>old</p>", notes: "" }, ch2: { title: "Two", content: "<p>2</p>", notes: "" } }),
      selectedNodeId: "s1",
    });
    useEditorStore.setState({ currentSceneTitle: "S", content: "<p>new edit</p>", sceneNotes: "" });
    exportHost.saveAnswers = ["/out/m.txt"];
    await compileManuscript("txt");
    expect(exportHost.saveRequests[0]!.defaultPath).toBe("My Novel \u2014 Manuscript.txt");
    expect(text("/out/m.txt")).toBe("One\n1\nS\nnew edit\nTwo\n2");
    expect(exportHost.messages).toEqual([]);
  });

  it("fails without prose pages before any dialog opens", async () => {
    useProjectStore.setState({ currentProject: project([node("sheet")]), documents: asMap({ sheet: { title: "S", content: SHEET, notes: "", kind: "sheet" } }), selectedNodeId: null });
    await compileManuscript("docx");
    expect(exportHost.saveRequests).toEqual([]);
    expect(exportHost.messages).toEqual([{ text: "Compile failed: The project has no prose documents to compile", title: "Quillary", kind: "error" }]);
  });

  it("ends silently when the dialog is cancelled", async () => {
    useProjectStore.setState({ currentProject: project([node("a")]), documents: asMap({ a: { title: "A", content: "<p>x</p>", notes: "" } }), selectedNodeId: null });
    await compileManuscript("html");
    expect(exportHost.saveRequests).toHaveLength(1);
    expect(exportHost.messages).toEqual([]);
  });
});
