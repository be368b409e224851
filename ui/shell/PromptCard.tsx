// The shared look of the two unsaved-work prompts: heading, question and three stacked answers.
import type { ReactNode } from "react";
import { useSavedStateStore } from "../projects/savedState";

export interface PromptCardProps {
  question: string;
  primaryLabel: string;
  onPrimary: () => void;
  onSecondary: () => void;
  onCancel: () => void;
  /** Only the unsaved-changes prompt is announced as a dialog. */
  dialog?: boolean;
  testId: string;
}

function PromptButton({
  className,
  disabled,
  onClick,
  children,
}: {
  className: string;
  disabled: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      disabled={disabled}
      onClick={onClick}
      className={`w-full rounded-lg px-4 py-2 text-sm font-medium transition-colors disabled:opacity-70 ${className}`}
    >
      {children}
    </button>
  );
}

export function PromptCard({ question, primaryLabel, onPrimary, onSecondary, onCancel, dialog, testId }: PromptCardProps) {
  const isSaving = useSavedStateStore((s) => s.isSaving);
  const dialogProps = dialog ? { role: "dialog", "aria-modal": true, "aria-label": "Unsaved changes" } : {};
  // The backdrop takes no clicks and the prompt no keys: only its buttons answer it.
  return (
    <div className="fixed inset-0 z-60 flex items-center justify-center bg-black/50 p-4" data-testid={testId}>
      <div className="w-full max-w-md rounded-xl bg-white p-5 shadow-lg" {...dialogProps}>
        <h2 className="mb-1 text-lg font-semibold text-gray-900">Unsaved changes</h2>
        <p className="mb-5 text-sm text-gray-600">{question}</p>
        <div className="flex flex-col gap-2">
          <PromptButton
            disabled={isSaving}
            onClick={onPrimary}
            className="bg-[#E8861A] text-white enabled:hover:bg-[#D07515]"
          >
            {isSaving ? "Saving…" : primaryLabel}
          </PromptButton>
          <PromptButton disabled={isSaving} onClick={onSecondary} className="text-gray-700 hover:bg-gray-100">
            Don't Save
          </PromptButton>
          <PromptButton disabled={isSaving} onClick={onCancel} className="text-gray-500 hover:bg-gray-50">
            Cancel
          </PromptButton>
        </div>
      </div>
    </div>
  );
}
