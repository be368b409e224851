import type { ReactNode } from "react";
import { DocumentTitleBar } from "./DocumentTitleBar";
import { EditorStatusBar } from "./EditorStatusBar";
import { FormattingToolbar } from "./FormattingToolbar";
import { TextEditorPane } from "./TextEditorPane";

export interface TextEditorViewProps {
  /** Shown between the title bar and the toolbar (the metadata bar). */
  header?: ReactNode;
  /** Shown between the editor and the status bar (the idea card). */
  footer?: ReactNode;
}

/**
 * A text page in the normal layout's centre pane, top to bottom: title bar, the header slot,
 * toolbar, editor pane, the footer slot, status bar. Fills its parent's height.
 */
export function TextEditorView({ header, footer }: TextEditorViewProps) {
  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="text-editor-view">
      <DocumentTitleBar />
      {header}
      <FormattingToolbar />
      <TextEditorPane />
      {footer}
      <EditorStatusBar />
    </div>
  );
}
