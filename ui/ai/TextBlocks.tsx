// Long text shown as plain text in one block per line, so that a reply growing piece by piece
// only lays out its last line again (a single growing text block costs more with every piece).
import { memo, type ReactNode } from "react";

const STREAMING_PIECE_CHARS = 800;

/**
 * The pieces one line is drawn in: the whole line, or while streaming a long line cut after a
 * space every 800 characters, so a growing line re-renders only its last piece. The pieces stand
 * inline in the line's block: the line wraps as one paragraph.
 */
export function linePieces(line: string, streaming: boolean): string[] {
  if (!streaming) return [line];
  const out: string[] = [];
  let rest = line;
  while (rest.length > STREAMING_PIECE_CHARS) {
    const space = rest.lastIndexOf(" ", STREAMING_PIECE_CHARS);
    const cut = space > 0 ? space + 1 : STREAMING_PIECE_CHARS;
    out.push(rest.slice(0, cut));
    rest = rest.slice(cut);
  }
  out.push(rest);
  return out;
}

const Piece = memo(function Piece({ text }: { text: string }) {
  return <span>{text}</span>;
});

const Line = memo(function Line({ text, streaming, tail }: { text: string; streaming: boolean; tail?: ReactNode }) {
  const pieces = linePieces(text, streaming);
  return (
    <div>
      {text === "" && !tail ? <br /> : pieces.length === 1 ? text : pieces.map((piece, i) => <Piece key={i} text={piece} />)}
      {tail}
    </div>
  );
});

export function TextBlocks({ text, streaming = false, tail }: { text: string; streaming?: boolean; tail?: ReactNode }) {
  const lines = text.split("\n");
  return (
    <>
      {lines.map((line, i) => (
        <Line key={i} text={line} streaming={streaming} tail={i === lines.length - 1 ? tail : undefined} />
      ))}
    </>
  );
}
