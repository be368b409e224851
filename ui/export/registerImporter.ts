// Plugs the importers into the opening of any path: the converters load on the first import only,
// and a conversion that takes longer than a moment shows its progress.
import { setFileImporter, type ImportedPage } from "../projects/openAnyPath";
import { withProgress } from "./progress";

export function registerImporter(): void {
  setFileImporter((path) =>
    withProgress("Importing…", async (): Promise<ImportedPage[]> => {
      const { importFileAsProject } = await import("./importers");
      const { project, documents } = await importFileAsProject(path);
      return project.tree.map((node) => {
        const doc = documents.get(node.id);
        const page: ImportedPage = { id: node.id, title: node.label, content: doc?.content ?? "" };
        if (doc?.kind !== undefined) page.kind = doc.kind;
        return page;
      });
    }),
  );
}
