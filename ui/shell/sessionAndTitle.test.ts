import { describe, expect, it } from "vitest";
import { formatSessionDuration } from "./sessionDuration";
import { buildWindowTitle } from "./windowTitle";

describe("formatSessionDuration", () => {
  it.each([
    [0, "0m"],
    [59 * 60_000 + 59_999, "59m"],
    [60 * 60_000, "1h 0m"],
    [125 * 60_000, "2h 5m"],
    [-5000, "0m"],
  ])("%d ms reads %s", (ms, text) => {
    expect(formatSessionDuration(ms)).toBe(text);
  });
});

describe("buildWindowTitle", () => {
  it.each([
    ["Harbour", true, "Harbour — Quillary"],
    ["Harbour", false, "Harbour • — Quillary"],
    ["", false, "Quillary"],
    [null, true, "Quillary"],
  ])("%s (saved %s) gives %s", (name, saved, title) => {
    expect(buildWindowTitle(name, saved)).toBe(title);
  });
});
