/// The host's own commands, always allowed.
import { invoke } from "./bridge";

/// The file named on the command line at start, or null.
export function launchFile(): Promise<string | null> {
  return invoke<string | null>("launch_file");
}

/// Keeps the account's bearer token in the system's credential store.
export async function storeToken(token: string): Promise<void> {
  await invoke("store_token", { token });
}

/// The stored bearer token, or null when none is stored.
export function readToken(): Promise<string | null> {
  return invoke<string | null>("read_token");
}

export async function deleteToken(): Promise<void> {
  await invoke("delete_token");
}
