// The user record of the Vantor service as the rest of the interface sees it.

export interface ServiceUser {
  /** The service's identifier as received; 0 when it gives none. */
  id: unknown;
  /** Possibly empty. */
  email: string;
  /** Never empty. */
  username: string;
}

function nonEmptyText(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

/** Makes a `ServiceUser` of whatever the service sent; every other field is dropped. */
export function normalizeUser(raw?: unknown): ServiceUser {
  const record = raw !== null && typeof raw === "object" ? (raw as Record<string, unknown>) : {};
  const email = typeof record.email === "string" ? record.email : "";
  const at = email.indexOf("@");
  const localPart = at === -1 ? email : email.slice(0, at);
  const username = nonEmptyText(record.username) ?? nonEmptyText(record.name) ?? nonEmptyText(localPart) ?? "user";
  const id = record.id === undefined || record.id === null ? 0 : record.id;
  return { id, email, username };
}
