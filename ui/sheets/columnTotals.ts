// Kept partial results of one column of an evaluation: a segment tree over its
// rows of the numbers the aggregate functions take, their count, smallest and
// largest, the non-blank values, the failing cells and the formulas not yet
// settled. Any range of rows is answered from O(log rows) nodes, so a column of
// sums over ranges that each start on another row stays linear.
//
// A sum read from the tree is used only where it is provably the sum added cell
// by cell from 0: when every number of the range is a multiple of 2^low and the
// magnitudes add up to at most 2^(52 + low), every partial sum in any order is
// such a multiple below 2^53 · 2^low, so each addition is exact and the order
// does not matter. Otherwise the caller adds the cells one by one.

/** `low` of a node without numbers. */
const NO_NUMBERS = 32767;
/** `low` of a node holding an infinity or NaN: never exact. */
const NOT_FINITE = -32768;

const bits = new Float64Array(1);
const words = new Uint32Array(bits.buffer);
const LOW_WORD = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1 ? 0 : 1;

function trailingZeros(x: number): number {
  return 31 - Math.clz32(x & -x);
}

/** The exponent of the lowest set bit of a number: n is an odd multiple of 2^result. */
export function lowestBitExponent(n: number): number {
  if (n === 0) return NO_NUMBERS;
  if (!Number.isFinite(n)) return NOT_FINITE;
  bits[0] = n;
  const lo = words[LOW_WORD];
  const hi = words[1 - LOW_WORD];
  const exponent = (hi >>> 20) & 0x7ff;
  const mantissaHigh = (hi & 0xfffff) | (exponent === 0 ? 0 : 0x100000);
  const shift = lo !== 0 ? trailingZeros(lo) : 32 + trailingZeros(mantissaHigh);
  return (exponent === 0 ? -1074 : exponent - 1075) + shift;
}

/** What a query gives; one shared instance, read at once by the caller. */
export interface ColumnQuery {
  sum: number;
  abs: number;
  low: number;
  min: number;
  max: number;
  count: number;
  nonBlank: number;
  pending: number;
  errors: number;
}

export function emptyQuery(): ColumnQuery {
  return { sum: 0, abs: 0, low: NO_NUMBERS, min: Infinity, max: -Infinity, count: 0, nonBlank: 0, pending: 0, errors: 0 };
}

/** Empties a query record for the next range. */
export function resetQuery(q: ColumnQuery): ColumnQuery {
  q.sum = 0;
  q.abs = 0;
  q.low = NO_NUMBERS;
  q.min = Infinity;
  q.max = -Infinity;
  q.count = 0;
  q.nonBlank = 0;
  q.pending = 0;
  q.errors = 0;
  return q;
}

/** True when the query's sum is exactly the sum of its numbers added one by one from 0. */
export function sumIsExact(q: ColumnQuery): boolean {
  if (q.count === 0) return true;
  if (q.low === NOT_FINITE) return false;
  return q.abs <= 2 ** (52 + q.low);
}

export class ColumnTotals {
  readonly size: number;
  readonly sum: Float64Array;
  private readonly abs: Float64Array;
  private readonly low: Int16Array;
  private readonly min: Float64Array;
  private readonly max: Float64Array;
  private readonly count: Uint32Array;
  private readonly nonBlank: Uint32Array;
  private readonly pending: Uint32Array;
  private readonly errors: Uint32Array;

  constructor(rows: number) {
    let size = 1;
    while (size < rows) size *= 2;
    this.size = size;
    this.sum = new Float64Array(2 * size);
    this.abs = new Float64Array(2 * size);
    this.low = new Int16Array(2 * size).fill(NO_NUMBERS);
    this.min = new Float64Array(2 * size).fill(Infinity);
    this.max = new Float64Array(2 * size).fill(-Infinity);
    this.count = new Uint32Array(2 * size);
    this.nonBlank = new Uint32Array(2 * size);
    this.pending = new Uint32Array(2 * size);
    this.errors = new Uint32Array(2 * size);
  }

  /** Sets a row's leaf: a number (or undefined when the aggregates skip the value), whether it is non-blank, pending or failing. */
  setLeaf(row: number, n: number | undefined, nonBlank: boolean, pending: boolean, error: boolean): void {
    const i = this.size + row;
    const has = n !== undefined && !pending && !error;
    this.sum[i] = has ? n : 0;
    this.abs[i] = has ? Math.abs(n) : 0;
    this.low[i] = has ? lowestBitExponent(n) : NO_NUMBERS;
    this.min[i] = has ? n : Infinity;
    this.max[i] = has ? n : -Infinity;
    this.count[i] = has ? 1 : 0;
    this.nonBlank[i] = nonBlank && !pending && !error ? 1 : 0;
    this.pending[i] = pending ? 1 : 0;
    this.errors[i] = error ? 1 : 0;
  }

  private combine(p: number): void {
    const a = 2 * p;
    const b = a + 1;
    this.sum[p] = this.sum[a] + this.sum[b];
    this.abs[p] = this.abs[a] + this.abs[b];
    this.low[p] = Math.min(this.low[a], this.low[b]);
    this.min[p] = Math.min(this.min[a], this.min[b]);
    this.max[p] = Math.max(this.max[a], this.max[b]);
    this.count[p] = this.count[a] + this.count[b];
    this.nonBlank[p] = this.nonBlank[a] + this.nonBlank[b];
    this.pending[p] = this.pending[a] + this.pending[b];
    this.errors[p] = this.errors[a] + this.errors[b];
  }

  /** Fills every inner node from the leaves. */
  build(): void {
    for (let p = this.size - 1; p >= 1; p--) this.combine(p);
  }

  /** Updates the nodes above a leaf set after `build`. */
  update(row: number): void {
    for (let p = (this.size + row) >> 1; p >= 1; p >>= 1) this.combine(p);
  }

  private add(q: ColumnQuery, i: number): void {
    q.sum += this.sum[i];
    q.abs += this.abs[i];
    if (this.low[i] < q.low) q.low = this.low[i];
    q.min = Math.min(q.min, this.min[i]);
    q.max = Math.max(q.max, this.max[i]);
    q.count += this.count[i];
    q.nonBlank += this.nonBlank[i];
    q.pending += this.pending[i];
    q.errors += this.errors[i];
  }

  /** Adds rows r1..r2 (within the column) to `q`. */
  query(q: ColumnQuery, r1: number, r2: number): void {
    for (let l = r1 + this.size, r = r2 + this.size + 1; l < r; l >>= 1, r >>= 1) {
      if (l & 1) this.add(q, l++);
      if (r & 1) this.add(q, --r);
    }
  }

  /** The first failing row in r1..r2, or -1. */
  firstError(r1: number, r2: number): number {
    for (let row = r1; row <= r2; ) {
      // The largest aligned node starting at `row` that stays within r2.
      let node = row + this.size;
      let span = 1;
      while ((node & 1) === 0 && row + span * 2 - 1 <= r2) {
        node >>= 1;
        span *= 2;
      }
      if (this.errors[node] > 0) {
        while (node < this.size) node = this.errors[2 * node] > 0 ? 2 * node : 2 * node + 1;
        return node - this.size;
      }
      row += span;
    }
    return -1;
  }
}
