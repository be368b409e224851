// The icons of the five writing modes, by the component names the mode definitions store.
import { BookHeart, BookOpen, FileStack, FileText, GraduationCap, PenTool, type LucideIcon } from "lucide-react";

const MODE_ICONS: Readonly<Record<string, LucideIcon>> = { BookOpen, PenTool, GraduationCap, BookHeart, FileStack };

export function modeIcon(name: string): LucideIcon {
  return Object.hasOwn(MODE_ICONS, name) ? MODE_ICONS[name] : FileText;
}
