/// Hands URLs and files to the system's default handlers.
import { invoke } from "./bridge";

export async function openUrl(url: string): Promise<void> {
  await invoke("opener:open_url", { url });
}

export async function openPath(path: string): Promise<void> {
  await invoke("opener:open_path", { path });
}
