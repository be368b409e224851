import { useEffect, useMemo, useRef, useState } from "react";
import { useEditor, type Editor } from "@tiptap/react";
import { useProjectStore } from "../projects/projectStore";
import { useUIStore } from "../common/uiStore";
import { createEditorExtensions } from "./editorExtensions";
import { useEditorInstanceStore } from "./editorInstanceStore";
import { useEditorStore } from "../common/editorStore";
import { pageHtml, warmPageHtml } from "./pageHtml";
import { EMPTY_PAGE_HTML, isStructuredContent, loadPageIntoEditor } from "./pageLoading";
import { cancelWordCount, flushWordCount, scheduleWordCount } from "./wordCountScheduler";
import { noteEditorGone, noteLoadedPage, takeRetainedWorkingCopy } from "./workingCopy";
import { markEdited } from "../projects/savedState";

/** Every edit: the page's HTML (as `getHTML` gives it) into the editor store, a recount, and the project marked unsaved. */
function recordEdit(editor: Editor): void {
  useEditorStore.getState().setContent(pageHtml(editor));
  scheduleWordCount();
  markEdited();
}

function spellcheckProps(enabled: boolean) {
  return { attributes: { spellcheck: enabled ? "true" : "false" } };
}

function initialContent(): string {
  const { content } = useEditorStore.getState();
  return isStructuredContent(content) ? EMPTY_PAGE_HTML : content;
}

interface LoadedPage {
  editor: Editor;
  projectId: string;
  nodeId: string;
  /** The documents map it was loaded from: a map replaced whole (a restore) loads the page again. */
  documentsVersion: number;
}

/**
 * The page editor, bound to the editor store, the read-only lock and the spellcheck flag. The view
 * that calls it does not re-render on editor transactions; parts that follow the editor state
 * subscribe to it themselves.
 */
export function useTextEditor(): Editor {
  const isLocked = useUIStore((s) => s.isLocked);
  const spellcheckEnabled = useUIStore((s) => s.spellcheckEnabled);
  const selectedNodeId = useProjectStore((s) => s.selectedNodeId);
  const projectId = useProjectStore((s) => s.currentProject?.id ?? null);
  const documentsVersion = useProjectStore((s) => s.documentsVersion);
  const setEditor = useEditorInstanceStore((s) => s.setEditor);
  const loaded = useRef<LoadedPage | null>(null);

  // Stable option values: the editor library compares them on every render and re-applies any
  // that differ, so they must always say what the editor should be now.
  const [extensions] = useState(createEditorExtensions);
  const [content] = useState(initialContent);
  const editorProps = useMemo(() => spellcheckProps(spellcheckEnabled), [spellcheckEnabled]);

  const editor = useEditor({
    extensions,
    content,
    editable: !isLocked,
    editorProps,
    immediatelyRender: true,
    shouldRerenderOnTransaction: false,
    onUpdate: ({ editor: live }) => recordEdit(live),
  });

  useEffect(() => {
    setEditor(editor);
    return () => {
      noteEditorGone();
      if (useEditorInstanceStore.getState().editor === editor) setEditor(null);
    };
  }, [editor, setEditor]);

  useEffect(() => {
    editor.setEditable(!isLocked, false);
  }, [editor, isLocked]);

  useEffect(() => {
    if (editor.options.editorProps !== editorProps) editor.setOptions({ editorProps });
  }, [editor, editorProps]);

  useEffect(() => {
    if (projectId === null || !selectedNodeId) return;
    const last = loaded.current;
    if (
      last &&
      last.editor === editor &&
      last.projectId === projectId &&
      last.nodeId === selectedNodeId &&
      last.documentsVersion === documentsVersion
    )
      return;
    const firstLoad = !last || last.editor !== editor;
    loaded.current = { editor, projectId, nodeId: selectedNodeId, documentsVersion };

    const workingCopy = firstLoad && takeRetainedWorkingCopy(projectId, selectedNodeId);
    const html = workingCopy
      ? useEditorStore.getState().content
      : (useProjectStore.getState().getDocument(selectedNodeId)?.content ?? EMPTY_PAGE_HTML);
    noteLoadedPage(projectId, selectedNodeId);
    if (isStructuredContent(html)) return;
    // Another page brings its own count (the document switch sets it); the same page shown again
    // after a change of layout may have edits whose recount was still pending, so count it now.
    if (workingCopy) flushWordCount();
    else cancelWordCount();
    loadPageIntoEditor(editor, html);
    warmPageHtml(editor);
  }, [editor, projectId, selectedNodeId, documentsVersion]);

  return editor;
}
