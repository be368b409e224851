// Icons drawn for the lucide component names stored in tree nodes.
import {
  BookMarked,
  Calendar,
  ChartColumn,
  FileText,
  Film,
  LayoutGrid,
  Lightbulb,
  ListTree,
  Route,
  Sparkles,
  Table,
  Users,
  type LucideIcon,
} from "lucide-react";

export const TREE_ICONS: Readonly<Record<string, LucideIcon>> = {
  Lightbulb,
  Users,
  Route,
  LayoutGrid,
  BarChart3: ChartColumn,
  Film,
  FileText,
  ListTree,
  BookMarked,
  Calendar,
  Sparkles,
  Table,
};

/** The icon for a stored name; unknown names draw file-text. */
export function treeIcon(name: string | undefined): LucideIcon {
  return (name && Object.hasOwn(TREE_ICONS, name) ? TREE_ICONS[name] : undefined) ?? FileText;
}
