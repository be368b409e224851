// Plugs the importers into the opening of any path: the converters load on the first import only,
// and a conversion that takes longer than a moment shows its progress.
import { setFileImporter } from "../projects/openAnyPath";
import { withProgress } from "./progress";

export function registerImporter(): void {
  setFileImporter((path) =>
    withProgress("Importing…", async () => {
      const { importedPages } = await import("./importers");
      return importedPages(path);
    }),
  );
}
