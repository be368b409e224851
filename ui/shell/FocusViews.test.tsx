import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { WRITING_MODE_IDS } from "../common/model";
import { WRITING_MODES } from "../projects/writingModes";
import { FocusZones } from "./FocusViews";
import { useUIStore } from "../common/uiStore";

const kebab = (name: string) => name.replace(/([a-z0-9])([A-Z])/g, "$1-$2").toLowerCase();

beforeEach(() => useUIStore.setState(useUIStore.getInitialState(), true));
afterEach(cleanup);

describe("FocusZones", () => {
  it.each(WRITING_MODE_IDS)("in %s lists the mode's zones in order, each with its own icon", (mode) => {
    useUIStore.getState().setWritingMode(mode);
    render(<FocusZones />);
    expect(screen.getByText("Awesome Zones")).toBeTruthy();
    const zones = WRITING_MODES[mode].focusZones;
    const buttons = screen.getAllByRole("button");
    expect(buttons.map((b) => b.textContent)).toEqual(zones.map((z) => z.label));
    buttons.forEach((button, i) => {
      expect(button.querySelector("svg")!.classList.contains(`lucide-${kebab(zones[i].icon)}`)).toBe(true);
    });
  });
});
