// Asks before the open project is closed or left for a new one.
import type { UnsavedPromptAction } from "../common/uiStore";
import { PromptCard } from "./PromptCard";

export const CLOSE_QUESTION = "Do you want to save your changes before closing this project?";
export const NEW_QUESTION = "Do you want to save your changes before starting a new project?";

/** The closing question for "close", the new-project question for anything else. */
export function unsavedQuestion(action: UnsavedPromptAction | null): string {
  return action === "close" ? CLOSE_QUESTION : NEW_QUESTION;
}

export interface UnsavedChangesPromptProps {
  open: boolean;
  message: string;
  onSave: () => void;
  onDontSave: () => void;
  onCancel: () => void;
}

export function UnsavedChangesPrompt({ open, message, onSave, onDontSave, onCancel }: UnsavedChangesPromptProps) {
  if (!open) return null;
  return (
    <PromptCard
      dialog
      testId="unsaved-changes-prompt"
      question={message}
      primaryLabel="Save"
      onPrimary={onSave}
      onSecondary={onDontSave}
      onCancel={onCancel}
    />
  );
}
