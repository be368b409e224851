// The normal layout: top bar over the projects sidebar, the centre pane and the right sidebar.
import { CenterPane } from "./CentrePane";
import { ProjectsSidebar } from "./ProjectsSidebar";
import { RightSidebar } from "./RightSidebar";
import { SidebarResizeHandle } from "./SidebarResizeHandle";
import { TopBar } from "./TopBar";

export function WorkspaceLayout() {
  return (
    <div data-testid="workspace-layout" className="flex h-full w-full flex-col bg-[#F5F5F0]">
      <TopBar />
      <div className="flex min-h-0 flex-1">
        <ProjectsSidebar />
        <SidebarResizeHandle side="left" />
        <CenterPane />
        <SidebarResizeHandle side="right" />
        <RightSidebar />
      </div>
    </div>
  );
}
