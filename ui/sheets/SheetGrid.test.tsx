import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { SheetGrid } from "./SheetGrid";
import { countContentWords } from "../projects/wordCount";
import { serializeSheet } from "./sheetContent";

interface Write {
  content: string;
  words: number;
}

/** The grid with its content held the way the editor store holds it; every write is recorded. */
function renderGrid(initial: string, { locked = false } = {}) {
  const writes: Write[] = [];
  let setLocked: (value: boolean) => void = () => {};
  function Host() {
    const [content, setContent] = useState(initial);
    const [isLocked, lock] = useState(locked);
    setLocked = lock;
    return (
      <SheetGrid
        content={content}
        locked={isLocked}
        onWrite={(next, words) => {
          writes.push({ content: next, words });
          setContent(next);
        }}
      />
    );
  }
  render(<Host />);
  const stored = () => JSON.parse(writes[writes.length - 1].content);
  return { writes, stored, lock: (value: boolean) => act(() => setLocked(value)) };
}

const cell = (name: string) => screen.getByLabelText(`Cell ${name}`) as HTMLInputElement;
const handle = (letters: string) => screen.getByRole("separator", { name: `Resize column ${letters}` });
const button = (label: string) => screen.getByRole("button", { name: label }) as HTMLButtonElement;

function paste(target: HTMLElement, text: string): boolean {
  const event = new Event("paste", { bubbles: true, cancelable: true }) as Event & { clipboardData: unknown };
  event.clipboardData = { getData: (type: string) => (type === "text/plain" ? text : "") };
  act(() => {
    target.dispatchEvent(event);
  });
  return event.defaultPrevented;
}

afterEach(cleanup);

describe("SheetGrid cells", () => {
  it("shows a formula's result in amber with the formula as tooltip, and the formula while focused", () => {
    renderGrid(serializeSheet([["2", "=A1*3", "=1/0", "="]]));
    expect(cell("B1").value).toBe("6");
    expect(cell("B1").title).toBe("=A1*3");
    expect(cell("B1").style.color).toBe("rgb(184, 105, 15)");
    expect(cell("C1").value).toBe("#DIV/0!");
    expect(cell("D1").value).toBe("=");
    expect(cell("D1").style.color).toBe("");
    expect(cell("A1").title).toBe("");

    fireEvent.focus(cell("B1"));
    expect(cell("B1").value).toBe("=A1*3");
    expect(cell("B1").style.color).toBe("");
    expect(cell("B1").style.backgroundColor).toBe("rgb(255, 248, 240)");
    fireEvent.blur(cell("B1"));
    expect(cell("B1").value).toBe("6");
  });

  it("typing writes the one cell, keeps a sheet without widths without them, and every formula follows", () => {
    const { writes, stored } = renderGrid(serializeSheet([["2", "=A1*3"], ["", ""]]));
    fireEvent.focus(cell("A1"));
    fireEvent.change(cell("A1"), { target: { value: "5" } });
    expect(writes).toHaveLength(1);
    expect(stored()).toEqual({ type: "sheet", rows: [["5", "=A1*3"], ["", ""]] });
    expect(writes[0].words).toBe(2);
    expect(writes[0].content).toBe(serializeSheet([["5", "=A1*3"], ["", ""]]));
    expect(cell("B1").value).toBe("15");
    expect(cell("A1").value).toBe("5");
  });

  it("the first edit of content that is not a sheet writes the 8 × 5 grid with the edit", () => {
    const { writes, stored } = renderGrid("<p>not a sheet</p>");
    expect(screen.getByTestId("sheet-size").textContent).toBe("8 × 5");
    expect(writes).toHaveLength(0);
    fireEvent.change(cell("E8"), { target: { value: "x" } });
    expect(stored().rows).toHaveLength(8);
    expect(stored().rows[7]).toEqual(["", "", "", "", "x"]);
  });
});

describe("SheetGrid paste", () => {
  it("a block pasted into the last cell grows the grid, fills it from there and keeps the focus there", () => {
    const { writes, stored } = renderGrid(serializeSheet([["a", "b"], ["c", "d"]], [120, 130]));
    fireEvent.focus(cell("B2"));
    expect(paste(cell("B2"), "1\t=B2*2\r\n3\t4\r\n")).toBe(true);
    expect(writes).toHaveLength(1);
    expect(stored()).toEqual({ type: "sheet", rows: [["a", "b", ""], ["c", "1", "=B2*2"], ["", "3", "4"]], colWidths: [120, 130] });
    expect(screen.getByTestId("sheet-size").textContent).toBe("3 × 3");
    expect(cell("C2").value).toBe("2");
    expect(cell("B2").value).toBe("1");
    expect(cell("B2").style.backgroundColor).toBe("rgb(255, 248, 240)");
    expect(cell("C2").style.width).toBe("96px");
  });

  it("text without TAB or line break is left to the field", () => {
    const { writes } = renderGrid(serializeSheet([["a"]]));
    expect(paste(cell("A1"), "plain words")).toBe(false);
    expect(writes).toHaveLength(0);
  });
});

describe("SheetGrid rows and columns", () => {
  it("adds and removes the last row and column, and disables removal at one", () => {
    const { stored } = renderGrid(serializeSheet([["a"]], [150]));
    expect(button("Remove row").disabled).toBe(true);
    expect(button("Remove column").disabled).toBe(true);
    expect(button("Remove row").title).toBe("Remove last row");

    fireEvent.click(button("Add column"));
    expect(stored()).toEqual({ type: "sheet", rows: [["a", ""]], colWidths: [150] });
    expect(cell("B1").style.width).toBe("96px");
    fireEvent.click(button("Add row"));
    // The next write stores the added column's 96.
    expect(stored()).toEqual({ type: "sheet", rows: [["a", ""], ["", ""]], colWidths: [150, 96] });
    fireEvent.click(button("Remove column"));
    expect(stored()).toEqual({ type: "sheet", rows: [["a"], [""]], colWidths: [150] });
    fireEvent.click(button("Remove row"));
    expect(stored()).toEqual({ type: "sheet", rows: [["a"]], colWidths: [150] });
  });
});

describe("SheetGrid column resize", () => {
  it("draws the drag at once and writes every column's width once, on release", () => {
    const { writes, stored } = renderGrid(serializeSheet([["a", "b", "c"]]));
    fireEvent.mouseDown(handle("B"), { clientX: 200 });
    expect(document.body.style.cursor).toBe("col-resize");
    fireEvent.mouseMove(window, { clientX: 250 });
    fireEvent.mouseMove(window, { clientX: 260 });
    expect(cell("B1").style.width).toBe("156px");
    expect(writes).toHaveLength(0);
    fireEvent.mouseUp(window, { clientX: 260 });
    expect(writes).toHaveLength(1);
    expect(stored().colWidths).toEqual([96, 156, 96]);
    expect(document.body.style.cursor).toBe("");
    fireEvent.mouseMove(window, { clientX: 400 });
    expect(writes).toHaveLength(1);
  });

  it.each([
    ["without moving, stores the current widths", 0, [96, 96]],
    ["far to the left stops at 60", -5000, [60, 96]],
    ["far to the right stops at 600", 5000, [600, 96]],
  ])("a drag %s", (_what, dx, widths) => {
    const { writes, stored } = renderGrid(serializeSheet([["a", "b"]]));
    fireEvent.mouseDown(handle("A"), { clientX: 100 });
    if (dx !== 0) fireEvent.mouseMove(window, { clientX: 100 + dx });
    fireEvent.mouseUp(window);
    expect(writes).toHaveLength(1);
    expect(stored().colWidths).toEqual(widths);
  });
});

describe("SheetGrid while locked", () => {
  it("is read-only: buttons disabled, fields focusable showing formulas, paste and handles do nothing", () => {
    const { writes } = renderGrid(serializeSheet([["1", "=A1+1"]]), { locked: true });
    for (const label of ["Add row", "Remove row", "Add column", "Remove column"]) expect(button(label).disabled).toBe(true);
    expect(cell("B1").readOnly).toBe(true);
    fireEvent.focus(cell("B1"));
    expect(cell("B1").value).toBe("=A1+1");
    expect(paste(cell("B1"), "x\ty\n")).toBe(true);
    fireEvent.mouseDown(handle("A"), { clientX: 100 });
    fireEvent.mouseMove(window, { clientX: 200 });
    fireEvent.mouseUp(window);
    expect(handle("A").className).not.toContain("cursor-col-resize");
    expect(cell("A1").style.width).toBe("96px");
    expect(writes).toHaveLength(0);
  });

  it("a drag released after the project was locked writes nothing", () => {
    const { writes, lock } = renderGrid(serializeSheet([["a"]]));
    fireEvent.mouseDown(handle("A"), { clientX: 100 });
    fireEvent.mouseMove(window, { clientX: 150 });
    lock(true);
    fireEvent.mouseUp(window);
    expect(writes).toHaveLength(0);
    expect(cell("A1").style.width).toBe("96px");
  });
});

describe("SheetGrid on a long sheet", () => {
  it("draws only rows near the view", () => {
    renderGrid(serializeSheet(Array.from({ length: 2000 }, (_, i) => [String(i + 1), `=A${i + 1}*2`])));
    expect(screen.getByTestId("sheet-size").textContent).toBe("2000 × 2");
    expect(screen.queryByLabelText("Cell A2000")).toBeNull();
    expect(screen.queryAllByRole("textbox").length).toBeLessThan(200);
  });

  it("after every edit of a series writes the text and word count a whole serialisation and evaluation give", () => {
    const start = [["1", "=A1*2", "a b"], ["=B1&\" x\"", "", "=SUM(A1:B1)"], ["=C2+A1", "w", "=C3"]];
    const { writes } = renderGrid(serializeSheet(start, [90, 100, 110]));
    const edits: [string, string][] = [["A1", "2"], ["B2", "one two three"], ["A1", ""], ["C3", "=A3&A2"], ["B2", ""], ["A1", "=C3"]];
    for (const [name, value] of edits) {
      fireEvent.focus(cell(name));
      fireEvent.change(cell(name), { target: { value } });
    }
    expect(writes).toHaveLength(edits.length);
    for (const write of writes) {
      const parsed = JSON.parse(write.content);
      expect(write.content).toBe(serializeSheet(parsed.rows, parsed.colWidths));
      expect(write.words).toBe(countContentWords(write.content));
    }
    expect(JSON.parse(writes[writes.length - 1].content).rows[0][0]).toBe("=C3");
    expect(cell("A3").value).toBe("#CIRC!");
  });
});
