// Reads the streamed reply of a chat completion: server-sent event lines whose
// "data:" payloads carry JSON pieces of the reply.
import { VantorError } from "./serviceErrors";

type JsonObject = Record<string, unknown>;

function asObject(value: unknown): JsonObject {
  return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as JsonObject) : {};
}

/** `choices[0].<field>.content`, or "" when a step of the path is missing or null. */
export function choiceContent(reply: unknown, field: "delta" | "message"): string {
  const choices = asObject(reply).choices;
  if (!Array.isArray(choices)) return "";
  const content = asObject(asObject(choices[0])[field]).content;
  return typeof content === "string" ? content : "";
}

/**
 * The text piece of one line (possibly ""), or null for a line that carries no
 * data. Raises a `VantorError` for a line that reports an error.
 */
export function parseStreamLine(line: string): string | null {
  const trimmed = line.trim();
  if (!trimmed.startsWith("data:")) return null;
  const payload = trimmed.slice(5).trim();
  if (payload === "" || payload === "[DONE]") return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(payload);
  } catch {
    return "";
  }
  const error = asObject(parsed).error;
  if (error) {
    const details = asObject(error);
    const message = typeof details.message === "string" && details.message !== "" ? details.message : "Stream error";
    throw new VantorError(message, undefined, details.type);
  }
  return choiceContent(parsed, "delta");
}

/** The text pieces of a whole streamed reply, joined; lines that report errors are dropped. */
export function parseStreamText(text: string): string {
  let whole = "";
  for (const line of text.split("\n")) {
    try {
      whole += parseStreamLine(line) ?? "";
    } catch {
      // An error line inside a reply read in one piece is skipped.
    }
  }
  return whole;
}

/**
 * Reads a streamed body chunk by chunk, hands each non-empty piece to `onDelta`
 * as soon as its line is complete, and returns the whole text. An error line
 * raises at once and the rest of the body is cancelled; a failure of the body
 * stream itself (a cancel included) is raised unchanged.
 */
export async function readStreamBody(
  body: ReadableStream<Uint8Array>,
  onDelta: (piece: string) => void,
): Promise<string> {
  const reader = body.getReader();
  // Streaming mode completes a character split between chunks; the decoder is
  // not flushed, so the bytes of a character cut off at the very end are dropped.
  const decoder = new TextDecoder("utf-8");
  let tail = "";
  let whole = "";
  const take = (line: string) => {
    const piece = parseStreamLine(line);
    if (piece) {
      whole += piece;
      onDelta(piece);
    }
  };
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      tail += decoder.decode(value, { stream: true });
      const lines = tail.split("\n");
      tail = lines.pop() ?? "";
      for (const line of lines) take(line);
    }
    take(tail);
  } catch (error) {
    if (error instanceof VantorError) reader.cancel().catch(() => {});
    throw error;
  }
  return whole;
}
