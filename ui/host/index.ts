export { isInShell, invoke, listen, HostError } from "./bridge";
export type { HostEvent, Unlisten, QuillaryIpc } from "./bridge";
export { bytesToBase64, base64ToBytes } from "./base64";
export {
  readTextFile,
  readFile,
  writeTextFile,
  writeFile,
  readDir,
  exists,
  entryKind,
  lockFile,
  unlockFile,
  mkdir,
  remove,
  copyFile,
  rename,
} from "./fs";
export type { DirEntry, EntryKind } from "./fs";
export { message, openDialog, saveDialog } from "./dialog";
export type { MessageKind, DialogFilter, OpenDialogOptions, SaveDialogOptions } from "./dialog";
export { setTitle, closeWindow, destroyWindow, onCloseRequested } from "./window";
export type { CloseRequestedEvent, CloseRequestedHandler } from "./window";
export { onDragDropEvent } from "./drop";
export type { DragDropEvent } from "./drop";
export { downloadDir, joinPath } from "./path";
export { getVersion, getName, getIdentifier } from "./app";
export { shellFetch } from "./http";
export type { ShellFetchInit, ShellResponse } from "./http";
export { openUrl, openPath } from "./opener";
export { launchFile, storeToken, readToken, deleteToken } from "./commands";
