/// The program's identity as built.
import { invoke } from "./bridge";

export function getVersion(): Promise<string> {
  return invoke<string>("app:version");
}

export function getName(): Promise<string> {
  return invoke<string>("app:name");
}

export function getIdentifier(): Promise<string> {
  return invoke<string>("app:identifier");
}
