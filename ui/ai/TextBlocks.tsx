// Long text shown as plain text in one block per line, so that a reply growing piece by piece
// only lays out its last line again (a single growing text block costs more with every piece).
import { memo, type ReactNode } from "react";

const STREAMING_SEGMENT_CHARS = 800;

/** The text's lines; while streaming, a long line is also cut after a space every 800 characters. */
export function textSegments(text: string, streaming: boolean): string[] {
  const lines = text.split("\n");
  if (!streaming) return lines;
  const out: string[] = [];
  for (const line of lines) {
    let rest = line;
    while (rest.length > STREAMING_SEGMENT_CHARS) {
      const space = rest.lastIndexOf(" ", STREAMING_SEGMENT_CHARS);
      const cut = space > 0 ? space + 1 : STREAMING_SEGMENT_CHARS;
      out.push(rest.slice(0, cut));
      rest = rest.slice(cut);
    }
    out.push(rest);
  }
  return out;
}

const Segment = memo(function Segment({ text, tail }: { text: string; tail?: ReactNode }) {
  return (
    <div>
      {text === "" && !tail ? <br /> : text}
      {tail}
    </div>
  );
});

export function TextBlocks({ text, streaming = false, tail }: { text: string; streaming?: boolean; tail?: ReactNode }) {
  const segments = textSegments(text, streaming);
  return (
    <>
      {segments.map((segment, i) => (
        <Segment key={i} text={segment} tail={i === segments.length - 1 ? tail : undefined} />
      ))}
    </>
  );
}
