// The story views wired to the stores: each reads the open project or page and passes the
// lock and the change callbacks down; every edit marks the project unsaved.
import { useMemo, useState } from "react";
import { useAIStore } from "../ai/aiStore";
import { systemClipboard } from "../editor/clipboardCommands";
import { useEditorStore } from "../common/editorStore";
import { isNotSignedInError } from "../projects/binder/binderAi";
import type { WritingModeId } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { countWords } from "../common/plainText";
import { markEdited } from "../projects/savedState";
import { countContentWords } from "../projects/wordCount";
import { WRITING_MODES } from "../projects/writingModes";
import { CharacterBuilder as CharacterBuilderView, askAboutCharacter } from "../story/CharacterBuilder";
import { getCharacterGenerator } from "../story/characterGenerator";
import { charactersToText, parseCharacters, serializeCharacters, type Character } from "../story/characters";
import { CitationManager as CitationManagerView } from "../story/CitationManager";
import { citationsToText, parseCitations, serializeCitations, type Citation } from "../story/citations";
import { computeGoalsFigures } from "../story/goals";
import { GoalsStatsPage as GoalsStatsPageView } from "../story/GoalsStatsPage";
import { dayAction, indexJournalEntries } from "../story/journal";
import { JournalCalendar as JournalCalendarView } from "../story/JournalCalendar";
import { MetadataBar as MetadataBarView } from "../story/MetadataBar";
import { SceneNotesPanel as SceneNotesPanelView } from "../story/SceneNotesPanel";
import { useUIStore } from "../common/uiStore";

/** The open page's working copy becomes `content`, with its word count; the project is then unsaved. */
function writeBack(content: string, words: number): void {
  const editor = useEditorStore.getState();
  editor.setContent(content);
  editor.setWordCount(words);
  markEdited();
}

function writeCharacters(characters: readonly Character[]): void {
  writeBack(serializeCharacters(characters), countWords(charactersToText(characters)));
}

function writeCitations(citations: readonly Citation[]): void {
  writeBack(serializeCitations(citations), countWords(citationsToText(citations)));
}

/** Files a generated character into the page it was asked for: the open one, or its stored document. */
function fileGeneratedCharacter(pageId: string | null, character: Character): void {
  const project = useProjectStore.getState();
  if (project.selectedNodeId === pageId) {
    writeCharacters([...parseCharacters(useEditorStore.getState().content), character]);
    return;
  }
  const doc = pageId !== null ? project.documents.get(pageId) : undefined;
  if (pageId === null || !doc) return; // the page is gone: the character is dropped
  project.setDocument(pageId, { ...doc, content: serializeCharacters([...parseCharacters(doc.content), character]) });
  markEdited();
}

export function CharacterBuilder() {
  const content = useEditorStore((s) => s.content);
  const locked = useUIStore((s) => s.isLocked);
  const characters = useMemo(() => parseCharacters(content), [content]);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const generate = async () => {
    const generator = getCharacterGenerator();
    if (!generator) return; // no AI module plugged in: nothing to ask
    const pageId = useProjectStore.getState().selectedNodeId;
    setBusy(true);
    setError(null);
    try {
      const character = await generator(useUIStore.getState().writingMode as WritingModeId);
      fileGeneratedCharacter(pageId, character);
    } catch (failure) {
      if (!isNotSignedInError(failure)) {
        const message = failure instanceof Error ? failure.message : "";
        setError(message || "Could not generate a character");
      }
    } finally {
      setBusy(false);
    }
  };

  return (
    <CharacterBuilderView
      characters={characters}
      locked={locked}
      busy={busy}
      error={error}
      onChange={writeCharacters}
      onGenerate={() => void generate()}
      onAsk={(character) => useAIStore.getState().setInput(askAboutCharacter(character))}
    />
  );
}

export function CitationManager() {
  const content = useEditorStore((s) => s.content);
  const locked = useUIStore((s) => s.isLocked);
  const citations = useMemo(() => parseCitations(content), [content]);
  return (
    <CitationManagerView
      citations={citations}
      locked={locked}
      onChange={writeCitations}
      onCopy={(text) => {
        // Not awaited; a refused write leaves the clipboard as it was.
        systemClipboard()?.writeText(text).catch(() => {});
      }}
    />
  );
}

export function GoalsStatsPage() {
  const project = useProjectStore((s) => s.currentProject);
  const documents = useProjectStore((s) => s.documents);
  const metadata = useProjectStore((s) => s.projectMetadata);
  const baseline = useUIStore((s) => s.sessionBaselineWordCount);
  const figures = computeGoalsFigures({
    tree: project?.tree ?? [],
    documents,
    countWords: countContentWords,
    wordTarget: metadata.get("wordTarget"),
    wordHistory: metadata.get("wordHistory"),
    sessionBaseline: baseline,
    today: new Date(),
  });
  return (
    <GoalsStatsPageView
      figures={figures}
      onTargetChange={(text) => {
        useProjectStore.getState().setMetadataField("wordTarget", text);
        markEdited();
      }}
    />
  );
}

export function JournalCalendar() {
  const tree = useProjectStore((s) => s.currentProject?.tree);
  const entries = useMemo(() => indexJournalEntries(tree ?? []), [tree]);
  if (!tree) return null;
  return (
    <JournalCalendarView
      entries={entries}
      today={new Date()}
      onDayClick={(day) => {
        // Read the tree as it is now, so a second click finds the entry the first one made.
        const store = useProjectStore.getState();
        const action = dayAction(store.currentProject?.tree ?? [], day);
        if ("open" in action) {
          store.setSelectedNode(action.open);
        } else if (store.addTreeNode(action.parentId, { label: action.create, kind: "text", icon: "FileText" }) !== null) {
          markEdited();
        }
      }}
    />
  );
}

const NO_FIELDS: never[] = [];

export function MetadataBar() {
  const fields = useUIStore((s) => WRITING_MODES[s.writingMode as WritingModeId]?.metadataFields ?? NO_FIELDS);
  const values = useProjectStore((s) => s.projectMetadata);
  return (
    <MetadataBarView
      fields={fields}
      values={values}
      onCommit={(id, value) => {
        useProjectStore.getState().setMetadataField(id, value);
        markEdited();
      }}
    />
  );
}

export function SceneNotesPanel() {
  const notes = useEditorStore((s) => s.sceneNotes);
  return (
    <SceneNotesPanelView
      notes={notes}
      onChange={(text) => {
        useEditorStore.getState().setSceneNotes(text);
        markEdited();
      }}
    />
  );
}
