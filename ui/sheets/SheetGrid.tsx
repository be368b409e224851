// The grid editor of a sheet page: single-line cells whose formulas show their
// results live, buttons that add or remove the last row or column, a
// tab-separated paste that grows the grid, and column borders to drag. It holds
// no data of its own: it reads the stored text it is given and hands every edit
// back as a whole new stored text.
import { useVirtualizer } from "@tanstack/react-virtual";
import { Minus, Plus } from "lucide-react";
import { memo, useCallback, useEffect, useMemo, useRef, useState, type ClipboardEvent, type MouseEvent } from "react";
import { countWords } from "../common/plainText";
import { isFormula } from "./evaluateSheet";
import { recalculateSheet, type SheetResult } from "./recalculateSheet";
import { columnLetters, DEFAULT_COLUMN_WIDTH, parseSheet, serializeGridRows, type SheetContent, type SheetRows } from "./sheetContent";
import {
  addColumn,
  addRow,
  columnCount,
  currentWidths,
  draggedWidths,
  isBlockPaste,
  pasteBlock,
  removeColumn,
  removeRow,
  setCell,
  type SheetWrite,
} from "./sheetEdits";
import { rowToText } from "./textConversions";

export interface SheetGridProps {
  /** The page's stored text; anything that is not sheet JSON shows the empty 8 × 5 grid. */
  content: string;
  /** While set every field is read-only and no edit is written. */
  locked: boolean;
  /** Every edit: the new stored text and the word count of its computed grid. */
  onWrite: (content: string, words: number) => void;
}

const ROW_NUMBER_WIDTH = 40;
const ROW_HEIGHT = 28;
/** Longer sheets draw only the rows in view (and a few around them). */
const VIRTUAL_ROWS_FROM = 60;
/** Wider sheets draw only the columns in view, except in the focused row and the rows beside it, so Tab runs on row by row. */
const VIRTUAL_COLUMNS_FROM = 16;
const FORMULA_COLOUR = "#B8690F";

interface Computed {
  content: string;
  sheet: SheetContent;
  /** The evaluation, kept so the next edit computes again only what it reaches. */
  result: SheetResult;
  shown: SheetRows;
}

/** The new computed rows, reusing each previous row that shows the same texts, so unchanged rows are not drawn again. */
function keepUnchangedRows(next: SheetRows, previous: SheetRows | undefined): SheetRows {
  if (!previous) return next;
  return next.map((row, i) => {
    const old = previous[i];
    if (!old || old.length !== row.length) return row;
    for (let j = 0; j < row.length; j++) if (old[j] !== row[j]) return row;
    return old;
  });
}

/** The evaluation of `rows` from the one before, its rows keeping their identity where they show the same. */
function evaluateFrom(previous: SheetResult | undefined, rows: SheetRows): SheetResult {
  const result = recalculateSheet(previous, rows);
  // A partial evaluation already keeps the rows it did not change.
  return result.partial ? result : { ...result, shown: keepUnchangedRows(result.shown, previous?.shown) };
}

/** Each computed row's words, kept with the row: an edit counts only the rows that show something new. */
const ROW_WORDS = new WeakMap<readonly string[], number>();

/** The word count of the plain text of a computed grid (its rows' lines are separated by white space). */
function countGridWords(shown: SheetRows): number {
  let words = 0;
  for (const row of shown) {
    let count = ROW_WORDS.get(row);
    if (count === undefined) {
      count = countWords(rowToText(row));
      ROW_WORDS.set(row, count);
    }
    words += count;
  }
  return words;
}

/** The sheet as a write leaves it once stored and read again: widths one per column. */
function storedForm(write: SheetWrite): SheetContent {
  const sheet: SheetContent = { type: "sheet", rows: write.rows };
  if (write.colWidths) {
    const stored = write.colWidths;
    sheet.colWidths = Array.from({ length: columnCount(write.rows) }, (_, i) => stored[i] ?? DEFAULT_COLUMN_WIDTH);
  }
  return sheet;
}

interface RowProps {
  row: number;
  /** The columns drawn as fields (inclusive); the others are one empty cell each side. */
  fromCol: number;
  toCol: number;
  raw: readonly string[];
  shown: readonly string[];
  widths: readonly number[];
  /** The column of the focused field when it is in this row, else -1. */
  focusedCol: number;
  locked: boolean;
  onFocusCell: (row: number, col: number) => void;
  onBlurCell: () => void;
  onType: (row: number, col: number, text: string) => void;
  onPaste: (row: number, col: number, event: ClipboardEvent<HTMLInputElement>) => void;
}

const SheetRow = memo(function SheetRow(props: RowProps) {
  const { row, fromCol, toCol, raw, shown, widths, focusedCol, locked, onFocusCell, onBlurCell, onType, onPaste } = props;
  const number = row + 1;
  const drawn = fromCol === 0 && toCol === raw.length - 1 ? raw : raw.slice(fromCol, toCol + 1);
  return (
    <tr style={{ height: ROW_HEIGHT }}>
      <td className="border-b border-r border-gray-200 bg-gray-50 text-center text-xs text-gray-500">{number}</td>
      {fromCol > 0 && <td colSpan={fromCol} className="border-b border-gray-200" />}
      {drawn.map((text, i) => {
        const col = fromCol + i;
        const focused = col === focusedCol;
        const formula = !focused && isFormula(text);
        const width = widths[col];
        return (
          <td key={col} className="border-b border-r border-gray-200 p-0">
            <input
              type="text"
              aria-label={`Cell ${columnLetters(col)}${number}`}
              value={focused ? text : shown[col]}
              readOnly={locked}
              title={formula ? text : undefined}
              onFocus={() => onFocusCell(row, col)}
              onBlur={onBlurCell}
              onChange={(event) => onType(row, col, event.target.value)}
              onPaste={(event) => onPaste(row, col, event)}
              style={{
                width,
                minWidth: width,
                maxWidth: width,
                height: ROW_HEIGHT - 1,
                color: formula ? FORMULA_COLOUR : undefined,
                backgroundColor: focused ? "#FFF8F0" : undefined,
              }}
              className="block border-0 bg-transparent px-1.5 text-sm text-gray-800 outline-none"
            />
          </td>
        );
      })}
      {toCol < raw.length - 1 && <td colSpan={raw.length - 1 - toCol} className="border-b border-gray-200" />}
      <td className="border-b border-gray-200" />
    </tr>
  );
});

function ToolbarButton({ label, tooltip, word, icon, disabled, onClick }: {
  label: string;
  tooltip: string;
  word: string;
  icon: "plus" | "minus";
  disabled: boolean;
  onClick: () => void;
}) {
  const Icon = icon === "plus" ? Plus : Minus;
  return (
    <button
      type="button"
      aria-label={label}
      title={tooltip}
      disabled={disabled}
      onClick={onClick}
      className="flex items-center gap-1 rounded-md border border-gray-200 px-2 py-1 text-xs font-medium text-gray-700 hover:bg-gray-50 disabled:opacity-40 disabled:hover:bg-transparent"
    >
      <Icon size={12} aria-hidden />
      {word}
    </button>
  );
}

export function SheetGrid({ content, locked, onWrite }: SheetGridProps) {
  // The last write's parsed and computed form, so the content it hands back is
  // neither parsed nor evaluated a second time.
  const written = useRef<Computed | null>(null);
  const previousResult = useRef<SheetResult | undefined>(undefined);
  const computed = useMemo<Computed>(() => {
    if (written.current?.content === content) return written.current;
    const sheet = parseSheet(content);
    const result = evaluateFrom(previousResult.current, sheet.rows);
    return { content, sheet, result, shown: result.shown };
  }, [content]);
  previousResult.current = computed.result;
  const { sheet, shown } = computed;
  const rows = sheet.rows;
  const columns = columnCount(rows);

  const [focused, setFocused] = useState<{ row: number; col: number } | null>(null);
  // The row last focused, kept after a blur: it and its neighbours stay drawn whole, so the field
  // Tab moves to is still there when the blur of the field it leaves redraws the grid.
  const [wholeRow, setWholeRow] = useState<number | null>(null);
  const [dragWidths, setDragWidths] = useState<number[] | null>(null);
  // Each edit gives a new sheet; the width list keeps its identity while its widths stay the same,
  // so the rows that show nothing new are not drawn again.
  const lastWidths = useRef<number[]>([]);
  const storedWidths = useMemo(() => {
    const next = currentWidths(sheet);
    const last = lastWidths.current;
    return next.length === last.length && next.every((w, i) => w === last[i]) ? last : next;
  }, [sheet]);
  lastWidths.current = storedWidths;
  const widths = dragWidths ?? storedWidths;

  // Handlers read the latest state through refs, so the rows' props stay the same between edits.
  const latest = useRef({ sheet, locked, onWrite, result: computed.result });
  latest.current = { sheet, locked, onWrite, result: computed.result };

  const write = useCallback((edit: SheetWrite) => {
    const { locked: isLocked, onWrite: report, result: before } = latest.current;
    if (isLocked) return;
    const text = serializeGridRows(edit.rows, edit.colWidths);
    const result = evaluateFrom(before, edit.rows);
    const next: Computed = { content: text, sheet: storedForm(edit), result, shown: result.shown };
    written.current = next;
    report(text, countGridWords(next.shown));
  }, []);

  const onType = useCallback((row: number, col: number, text: string) => write(setCell(latest.current.sheet, row, col, text)), [write]);
  const onPaste = useCallback(
    (row: number, col: number, event: ClipboardEvent<HTMLInputElement>) => {
      const text = event.clipboardData?.getData("text/plain") ?? "";
      if (!isBlockPaste(text)) return;
      event.preventDefault();
      write(pasteBlock(latest.current.sheet, row, col, text));
    },
    [write],
  );
  const onFocusCell = useCallback((row: number, col: number) => {
    setFocused({ row, col });
    setWholeRow(row);
  }, []);
  const onBlurCell = useCallback(() => setFocused(null), []);

  // The running drag's listeners, removed at its release or when the view goes.
  const endDrag = useRef<(() => void) | null>(null);
  useEffect(() => () => endDrag.current?.(), []);

  const startResize = (col: number, event: MouseEvent<HTMLDivElement>) => {
    if (latest.current.locked || endDrag.current) return;
    event.preventDefault();
    const x0 = event.clientX;
    const start = currentWidths(latest.current.sheet);
    let last = start;
    const body = document.body.style;
    const previous = { cursor: body.cursor, userSelect: body.userSelect };
    body.cursor = "col-resize";
    body.userSelect = "none";
    const move = (e: globalThis.MouseEvent) => {
      last = draggedWidths(start, col, e.clientX - x0);
      setDragWidths(last);
    };
    const stop = () => {
      body.cursor = previous.cursor;
      body.userSelect = previous.userSelect;
      window.removeEventListener("mousemove", move);
      window.removeEventListener("mouseup", release);
      endDrag.current = null;
    };
    const release = () => {
      stop();
      setDragWidths(null);
      // One write per drag; `write` drops it when the project was locked meanwhile, and it is
      // dropped here when the content changed its columns under the drag (another page loaded).
      const rows = latest.current.sheet.rows;
      if (columnCount(rows) === start.length) write({ rows, colWidths: last });
    };
    endDrag.current = stop;
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", release);
  };

  const scrollRef = useRef<HTMLDivElement>(null);
  const virtual = rows.length >= VIRTUAL_ROWS_FROM;
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: 12,
    enabled: virtual,
  });
  const virtualColumns = columns >= VIRTUAL_COLUMNS_FROM;
  const columnVirtualizer = useVirtualizer({
    horizontal: true,
    count: columns,
    getScrollElement: () => scrollRef.current,
    estimateSize: (i) => widths[i] ?? DEFAULT_COLUMN_WIDTH,
    paddingStart: ROW_NUMBER_WIDTH,
    overscan: 2,
    enabled: virtualColumns,
  });
  useEffect(() => {
    if (virtualColumns) columnVirtualizer.measure();
  }, [widths, virtualColumns, columnVirtualizer]);
  const columnItems = virtualColumns ? columnVirtualizer.getVirtualItems() : [];
  const fromCol = virtualColumns && columnItems.length > 0 ? columnItems[0].index : 0;
  const toCol = virtualColumns && columnItems.length > 0 ? columnItems[columnItems.length - 1].index : columns - 1;
  const items = virtual ? virtualizer.getVirtualItems() : null;
  const first = items?.[0];
  const lastItem = items?.[items.length - 1];
  const padTop = first ? first.start : 0;
  const padBottom = lastItem ? virtualizer.getTotalSize() - lastItem.end : 0;
  const shownRows = items ? items.map((item) => item.index) : rows.map((_, i) => i);

  const tableWidth = ROW_NUMBER_WIDTH + widths.reduce((sum, w) => sum + w, 0);
  return (
    <div data-testid="sheet-editor" className="flex h-full min-h-0 flex-1 flex-col gap-2 p-3">
      <div className="flex items-center gap-2" data-testid="sheet-toolbar">
        <span className="mr-2 text-xs text-gray-500" data-testid="sheet-size">
          {rows.length} × {columns}
        </span>
        <ToolbarButton label="Add row" tooltip="Add row" word="Row" icon="plus" disabled={locked} onClick={() => write(addRow(latest.current.sheet))} />
        <ToolbarButton
          label="Remove row"
          tooltip="Remove last row"
          word="Row"
          icon="minus"
          disabled={locked || rows.length <= 1}
          onClick={() => write(removeRow(latest.current.sheet))}
        />
        <ToolbarButton label="Add column" tooltip="Add column" word="Column" icon="plus" disabled={locked} onClick={() => write(addColumn(latest.current.sheet))} />
        <ToolbarButton
          label="Remove column"
          tooltip="Remove last column"
          word="Column"
          icon="minus"
          disabled={locked || columns <= 1}
          onClick={() => write(removeColumn(latest.current.sheet))}
        />
      </div>
      <div ref={scrollRef} data-testid="sheet-scroll" className="min-h-0 flex-1 overflow-auto rounded-md border border-gray-200">
        <table className="border-separate border-spacing-0" style={{ tableLayout: "fixed", width: tableWidth, minWidth: "100%" }}>
          <colgroup>
            <col style={{ width: ROW_NUMBER_WIDTH }} />
            {widths.map((w, i) => (
              <col key={i} style={{ width: w }} />
            ))}
            <col />
          </colgroup>
          <thead>
            <tr style={{ height: ROW_HEIGHT }}>
              <th className="border-b border-r border-gray-200 bg-gray-50" />
              {widths.map((_, col) => {
                const letters = columnLetters(col);
                return (
                  <th key={col} className="relative border-b border-r border-gray-200 bg-gray-50 text-center text-xs font-medium text-gray-600">
                    {letters}
                    <div
                      role="separator"
                      aria-orientation="vertical"
                      aria-label={`Resize column ${letters}`}
                      onMouseDown={(event) => startResize(col, event)}
                      className={`absolute right-0 top-0 h-full w-[6px] ${locked ? "" : "cursor-col-resize hover:bg-[#E8861A]/40"}`}
                    />
                  </th>
                );
              })}
              <th className="border-b border-gray-200 bg-gray-50" />
            </tr>
          </thead>
          <tbody>
            {padTop > 0 && <tr style={{ height: padTop }} />}
            {shownRows.map((row) => (
              <SheetRow
                key={row}
                row={row}
                fromCol={wholeRow !== null && Math.abs(wholeRow - row) <= 1 ? 0 : fromCol}
                toCol={wholeRow !== null && Math.abs(wholeRow - row) <= 1 ? columns - 1 : toCol}
                raw={rows[row]}
                shown={shown[row]}
                widths={widths}
                focusedCol={focused?.row === row ? focused.col : -1}
                locked={locked}
                onFocusCell={onFocusCell}
                onBlurCell={onBlurCell}
                onType={onType}
                onPaste={onPaste}
              />
            ))}
            {padBottom > 0 && <tr style={{ height: padBottom }} />}
          </tbody>
        </table>
      </div>
    </div>
  );
}
