// The text editor's views as the centre pane and the focus layout place them.
export {
  DocumentTitleBar,
  EditorStatusBar,
  FindReplaceBar,
  FormattingToolbar,
  TextEditorPane,
  useEditorContextMenu,
  useTextEditor,
} from "../editor";
