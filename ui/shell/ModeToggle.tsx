// The Normal/Focus pill of the normal top bar.
import { useUIStore } from "../common/uiStore";

const PILL = "rounded-full px-5 py-1 text-sm font-medium transition-colors duration-200";
const ON = "bg-[#E8861A] text-white";
const OFF = "bg-transparent text-gray-500 hover:text-gray-800";

export function ModeToggle() {
  const focusMode = useUIStore((s) => s.focusMode);
  const toggleFocusMode = useUIStore((s) => s.toggleFocusMode);
  return (
    <div className="flex rounded-full border border-gray-200 bg-white p-0.5" role="group" aria-label="Layout">
      <button
        type="button"
        aria-pressed={!focusMode}
        onClick={() => focusMode && toggleFocusMode()}
        className={`${PILL} ${focusMode ? OFF : ON}`}
      >
        Normal
      </button>
      <button
        type="button"
        aria-pressed={focusMode}
        onClick={() => !focusMode && toggleFocusMode()}
        className={`${PILL} ${focusMode ? ON : OFF}`}
      >
        Focus
      </button>
    </div>
  );
}
