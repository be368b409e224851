import { act, cleanup, render, screen } from "@testing-library/react";
import { useEffect } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";

// The layouts' chunk replaced by two small layouts that count their mounts.
const mounts = vi.hoisted(() => ({ workspace: 0, focus: 0 }));
vi.mock("./projectLayouts", () => ({
  WorkspaceLayout: function WorkspaceLayout() {
    useEffect(() => void mounts.workspace++, []);
    return <div data-testid="workspace-layout" />;
  },
  FocusLayout: function FocusLayout() {
    useEffect(() => void mounts.focus++, []);
    return <div data-testid="focus-layout" />;
  },
}));

afterEach(cleanup);

describe("lazy project layouts", () => {
  it("show the layout once its chunk is in, and keep it mounted through later renders", async () => {
    const { WorkspaceLayout, FocusLayout } = await import("./lazyLayouts");
    function Root({ focus, tick }: { focus: boolean; tick: number }) {
      return <div data-tick={tick}>{focus ? <FocusLayout /> : <WorkspaceLayout />}</div>;
    }
    const view = render(<Root focus={false} tick={0} />);
    expect(await screen.findByTestId("workspace-layout")).toBeTruthy();
    for (let tick = 1; tick <= 3; tick++) view.rerender(<Root focus={false} tick={tick} />);
    expect(mounts.workspace).toBe(1);

    // The chunk is in: the other layout shows at once, without an empty frame.
    act(() => view.rerender(<Root focus tick={4} />));
    expect(screen.getByTestId("focus-layout")).toBeTruthy();
    expect(mounts.focus).toBe(1);
  });

  it("load the chunk once for every caller", async () => {
    const { loadProjectLayouts } = await import("./lazyLayouts");
    const [first, second] = await Promise.all([loadProjectLayouts(), loadProjectLayouts()]);
    expect(first).toBe(second);
  });
});
