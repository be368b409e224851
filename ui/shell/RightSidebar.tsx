// The right column of the normal layout: the assistant, and scene notes while the chat is empty.
import { useAIStore } from "../ai/aiStore";
import type { WritingModeId } from "../common/model";
import { WRITING_MODES } from "../projects/writingModes";
import { AssistantPanel, SceneNotesPanel } from "./workspaceViews";
import { useUIStore } from "../common/uiStore";

export function RightSidebar() {
  const collapsed = useUIStore((s) => s.rightSidebarCollapsed);
  const width = useUIStore((s) => s.rightSidebarWidth);
  const sceneNotes = useUIStore((s) => WRITING_MODES[s.writingMode as WritingModeId]?.hasSceneNotes === true);
  const chatEmpty = useAIStore((s) => s.messages.length === 0);
  if (collapsed) return null;
  return (
    <aside
      data-testid="right-sidebar"
      style={{ width }}
      className="flex h-full shrink-0 flex-col border-l border-gray-200 bg-white"
    >
      <div className="flex min-h-0 flex-1 flex-col">
        <AssistantPanel />
      </div>
      {sceneNotes && chatEmpty && <SceneNotesPanel />}
    </aside>
  );
}
