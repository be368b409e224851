// Asks before the program ends with unsaved work.
import { PromptCard } from "./PromptCard";

export const EXIT_QUESTION = "Do you want to save your changes before exiting?";

export interface ExitPromptProps {
  open: boolean;
  onSaveAndExit: () => void;
  onExitWithoutSaving: () => void;
  onCancel: () => void;
}

export function ExitPrompt({ open, onSaveAndExit, onExitWithoutSaving, onCancel }: ExitPromptProps) {
  if (!open) return null;
  return (
    <PromptCard
      testId="exit-prompt"
      question={EXIT_QUESTION}
      primaryLabel="Save / Exit"
      onPrimary={onSaveAndExit}
      onSecondary={onExitWithoutSaving}
      onCancel={onCancel}
    />
  );
}
