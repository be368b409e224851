// The focus layout's zones: which page each one reaches, and the page made when the project lacks it.
import type { DocumentKind, TreeNode, WritingModeId } from "../common/model";
import { useProjectStore } from "../projects/projectStore";
import { WRITING_MODES } from "../projects/writingModes";
import { isGoalsNode } from "../projects/goalsPage";
import { useUIStore } from "../common/uiStore";
import { markEdited } from "../projects/savedState";

/** Tree-node keys tried for a zone, in order; an aliased zone never tries its own id. */
export const FOCUS_ZONE_ALIASES: Readonly<Record<string, readonly string[]>> = {
  storyIdeas: ["brainstorm"],
  steadyPoints: ["plotPoints"],
  characterBuilder: ["characters"],
  dailyGoals: ["goalsStats"],
};

export interface FocusZoneDefault {
  label: string;
  icon: string;
  kind: DocumentKind;
}

/** The page created for a zone that the tree lacks. */
export const FOCUS_ZONE_DEFAULTS: Readonly<Record<string, FocusZoneDefault>> = {
  document: { label: "Document", icon: "FileText", kind: "text" },
  outline: { label: "Outline", icon: "ListTree", kind: "text" },
  notes: { label: "Notes", icon: "BookMarked", kind: "text" },
  sections: { label: "Sections", icon: "ListTree", kind: "text" },
  entries: { label: "Entries", icon: "Calendar", kind: "text" },
  prompts: { label: "Prompts", icon: "Sparkles", kind: "text" },
  sources: { label: "Sources / References", icon: "BookMarked", kind: "text" },
  reflect: { label: "Reflections", icon: "Sparkles", kind: "text" },
  storyIdeas: { label: "Story Brainstorm", icon: "Lightbulb", kind: "text" },
  steadyPoints: { label: "Plot Points", icon: "Route", kind: "text" },
  characterBuilder: { label: "Characters", icon: "Users", kind: "characters" },
  dailyGoals: { label: "Goals & Stats", icon: "BarChart3", kind: "text" },
};

/** Lower case with everything but a-z and 0-9 removed. */
export function normalizeZoneLabel(text: string): string {
  return text.toLowerCase().replace(/[^a-z0-9]/g, "");
}

function firstInPreorder(tree: readonly TreeNode[], test: (node: TreeNode) => boolean): TreeNode | undefined {
  for (const node of tree) {
    if (test(node)) return node;
    const inner = node.children ? firstInPreorder(node.children, test) : undefined;
    if (inner) return inner;
  }
  return undefined;
}

/** An exact id anywhere in the tree first; then a node whose normalised label contains the normalised key. */
export function findZoneNode(tree: readonly TreeNode[], key: string): TreeNode | undefined {
  const byId = firstInPreorder(tree, (node) => node.id === key);
  if (byId) return byId;
  const wanted = normalizeZoneLabel(key);
  return firstInPreorder(tree, (node) => normalizeZoneLabel(node.label).includes(wanted));
}

export function resolveFocusZone(tree: readonly TreeNode[], zoneId: string): TreeNode | undefined {
  for (const key of FOCUS_ZONE_ALIASES[zoneId] ?? [zoneId]) {
    const node = findZoneNode(tree, key);
    if (node) return node;
  }
  return undefined;
}

function zoneDefault(zoneId: string, mode: WritingModeId): FocusZoneDefault {
  if (Object.hasOwn(FOCUS_ZONE_DEFAULTS, zoneId)) return FOCUS_ZONE_DEFAULTS[zoneId];
  const label = WRITING_MODES[mode]?.focusZones.find((zone) => zone.id === zoneId)?.label ?? zoneId;
  return { label, icon: "FileText", kind: "text" };
}

/**
 * A click on a zone: select its page, adding it at the top level when the
 * project lacks it; "Daily goals" reaching a goals page returns to the normal
 * layout, where the goals page shows. Without an open project nothing happens.
 */
export function chooseFocusZone(zoneId: string): void {
  const projects = useProjectStore.getState();
  if (!projects.currentProject) return;
  const ui = useUIStore.getState();
  let target: { id: string; label: string } | undefined = resolveFocusZone(projects.currentProject.tree, zoneId);
  if (!target) {
    const made = zoneDefault(zoneId, ui.writingMode);
    const id = projects.addTreeNode(null, { label: made.label, icon: made.icon, kind: made.kind });
    if (!id) return;
    markEdited();
    target = { id, label: made.label };
  }
  useProjectStore.getState().setSelectedNode(target.id);
  if (zoneId === "dailyGoals" && isGoalsNode(target)) useUIStore.getState().toggleFocusMode();
}
