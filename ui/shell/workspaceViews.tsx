// The views the workspace mounts, gathered where the layouts import them from.
export { GoalsStatsPage } from "./storyContainers";
export { CharacterBuilder } from "./storyContainers";
export { CitationManager } from "./storyContainers";
export { SheetEditor } from "./SheetEditorContainer";
export { AssistantPanel } from "../ai/AssistantPanel";
export { MetadataBar } from "./storyContainers";
export { IdeaSuggestionCard } from "../ai/IdeaSuggestionCard";
export { JournalCalendar } from "./storyContainers";
export { AccountButton, UserAvatar } from "../ai/AccountButton";
export { SceneNotesPanel } from "./storyContainers";
