// The notice shown while a long import, export or compile runs.
import { LoaderCircle } from "lucide-react";
import { useProgressStore } from "./progress";

export function ProgressNotice() {
  const label = useProgressStore((s) => s.label);
  if (label === null) return null;
  return (
    <div
      data-testid="progress-notice"
      role="status"
      aria-live="polite"
      className="fixed bottom-6 left-1/2 z-[60] flex -translate-x-1/2 items-center gap-2 rounded-lg border border-gray-200 bg-white px-4 py-2 text-sm text-gray-700 shadow-lg"
    >
      <LoaderCircle className="h-4 w-4 animate-spin text-[#E8861A]" aria-hidden="true" />
      <span>{label}</span>
    </div>
  );
}
