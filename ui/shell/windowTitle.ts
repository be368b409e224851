// The window title that follows the open project's name and saved flag.

export const PRODUCT_NAME = "Quillary";

/** "Name — Quillary", with " •" after the name while unsaved; the product name alone without a name. */
export function buildWindowTitle(projectName: string | null | undefined, isSaved: boolean): string {
  if (!projectName) return PRODUCT_NAME;
  return `${projectName}${isSaved ? "" : " \u2022"} \u2014 ${PRODUCT_NAME}`;
}
