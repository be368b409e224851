// The focus layout's two parts: the zone column and the card with the selected page.
import { EditorContent } from "@tiptap/react";
import "../editor/editor.css";
import { Brain, ChartColumn, Triangle, type LucideIcon } from "lucide-react";
import { getDocumentKind } from "../projects/documentKind";
import type { WritingModeId } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { treeIcon } from "../projects/binder/treeIcons";
import { WRITING_MODES } from "../projects/writingModes";
import { FindReplaceBar, useEditorContextMenu, useTextEditor } from "./editorViews";
import { CARD_EDGE } from "./cardEdge";
import { chooseFocusZone } from "./focusZones";
import { CharacterBuilder, CitationManager, IdeaSuggestionCard, SheetEditor } from "./workspaceViews";
import { useUIStore } from "../common/uiStore";

/** Zone icons that the tree's icon table does not hold. */
const ZONE_ONLY_ICONS: Readonly<Record<string, LucideIcon>> = { Brain, ChartColumn };

/** Zone icons are lucide names like the tree's, plus the few only zones use. */
function zoneIcon(name: string): LucideIcon {
  return Object.hasOwn(ZONE_ONLY_ICONS, name) ? ZONE_ONLY_ICONS[name] : treeIcon(name);
}

export function FocusZones() {
  const zones = useUIStore((s) => WRITING_MODES[s.writingMode as WritingModeId]?.focusZones ?? []);
  return (
    <nav aria-label="Focus zones" data-testid="focus-zones" className="flex w-[220px] shrink-0 flex-col pt-2">
      <span className="mb-4 self-start rounded-full bg-gray-200 px-3 py-1 text-xs font-medium text-gray-500">
        Awesome Zones
      </span>
      <div className="flex flex-col gap-1">
        {zones.map((zone) => {
          const Icon = zoneIcon(zone.icon);
          return (
            <button
              key={zone.id}
              type="button"
              data-testid={`focus-zone-${zone.id}`}
              onClick={() => chooseFocusZone(zone.id)}
              className="flex items-center gap-3 rounded-md px-3 py-2 text-left text-sm font-medium text-gray-900 hover:bg-white/60 active:bg-white"
            >
              <Icon size={18} aria-hidden />
              {zone.label}
            </button>
          );
        })}
      </div>
    </nav>
  );
}

/** The plain text editor of the focus layout: no toolbar, title, metadata or status bar. */
export function FocusTextEditor() {
  const editor = useTextEditor();
  const { onContextMenu, menu } = useEditorContextMenu(editor);
  return (
    <>
      <div className="px-4 pt-4">
        <FindReplaceBar />
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto p-4" onContextMenu={onContextMenu} data-testid="focus-text-editor">
        <EditorContent editor={editor} data-testid="text-editor" />
        {menu}
      </div>
      <IdeaSuggestionCard />
      <Triangle size={12} aria-hidden className="absolute bottom-2 right-2 rotate-180 text-gray-300" />
    </>
  );
}

function FocusBody() {
  const kind = useProjectStore((s) => getDocumentKind(s.selectedNodeId ? s.documents.get(s.selectedNodeId) : undefined));
  if (kind === "characters") return <CharacterBuilder />;
  if (kind === "sources") return <CitationManager />;
  if (kind === "sheet") return <SheetEditor />;
  return <FocusTextEditor />;
}

export function FocusContent() {
  return (
    <section
      data-testid="focus-content"
      className={`relative flex min-w-0 flex-1 flex-col overflow-hidden rounded-lg bg-white ${CARD_EDGE}`}
    >
      <FocusBody />
    </section>
  );
}
