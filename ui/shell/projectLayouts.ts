// The two project layouts with everything they pull in (the editor among it): one chunk loaded on
// first need. The AI features plug into the binder, the character builder and the editor's context
// menu as this chunk loads, before any of those views can show.
import "../ai/registerAi";

export { FocusLayout } from "./FocusLayout";
export { WorkspaceLayout } from "./WorkspaceLayout";
