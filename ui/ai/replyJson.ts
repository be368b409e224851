// The JSON object inside an AI reply, with code fences and surrounding prose ignored.

export function extractJsonFromReply(reply: string): unknown {
  const unfenced = reply.replace(/```[A-Za-z]*\r?\n?/g, "").replace(/```/g, "");
  const start = unfenced.indexOf("{");
  const end = unfenced.lastIndexOf("}");
  if (start === -1 || end <= start) throw new Error("The AI reply contained no JSON");
  return JSON.parse(unfenced.slice(start, end + 1));
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A member that is JSON text, else the empty text. */
export function textMember(record: unknown, key: string): string {
  if (!isRecord(record)) return "";
  const value = record[key];
  return typeof value === "string" ? value : "";
}
