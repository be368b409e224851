// The two project layouts with everything they pull in (the editor among it): one chunk loaded on first need.
export { FocusLayout } from "./FocusLayout";
export { WorkspaceLayout } from "./WorkspaceLayout";
