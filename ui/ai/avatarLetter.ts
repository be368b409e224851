// The letter in the account badge.
import type { ServiceUser } from "./serviceUser";

/** The first character (code point) of the user name, else of the e-mail, else "?", upper-cased in full. */
export function avatarLetter(user: Pick<ServiceUser, "username" | "email">): string {
  const source = user.username || user.email;
  const first = source.codePointAt(0);
  return first === undefined ? "?" : String.fromCodePoint(first).toUpperCase();
}
