// The distraction-free layout: a column of zones beside one card with the selected page.
import { FocusContent, FocusZones } from "./FocusViews";
import { TopBar } from "./TopBar";

export function FocusLayout() {
  return (
    <div data-testid="focus-layout" className="flex h-full w-full flex-col bg-[#F5F5F0]">
      <TopBar />
      <div className="flex min-h-0 flex-1 gap-3 px-4 pb-3">
        <FocusZones />
        <FocusContent />
      </div>
    </div>
  );
}
