// The error screen: replaces the whole interface when a view fails while rendering.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { TriangleAlert } from "lucide-react";
import { errorText } from "../host/bridge";
import { useProjectStore } from "../projects/projectStore";
import { writeDraft } from "../projects/recoveryDraft";
import { useUIStore } from "../common/uiStore";

interface ErrorBoundaryState {
  error: unknown;
}

/**
 * Keeps unsaved work before the project leaves memory. The screen promises the work is kept,
 * so both ways out first store the recovery draft (written only while a project is open and
 * unsaved); a storage that refuses it is not worth a second failure here.
 */
function keepUnsavedWork(): void {
  try {
    writeDraft();
  } catch (error) {
    console.error("Could not keep the recovery draft:", error);
  }
}

export function backToDashboard(): void {
  keepUnsavedWork();
  useProjectStore.getState().setCurrentProject(null);
  useUIStore.getState().setCurrentView("welcome");
}

export function reloadApp(): void {
  keepUnsavedWork();
  window.location.reload();
}

export class ErrorBoundary extends Component<{ children: ReactNode }, ErrorBoundaryState> {
  state: ErrorBoundaryState = { error: null };

  static getDerivedStateFromError(error: unknown): ErrorBoundaryState {
    // A thrown null or undefined still has to show the screen.
    return { error: error ?? new Error(String(error)) };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error("Unhandled render error:", error, info.componentStack);
  }

  private onBack = () => {
    backToDashboard();
    this.setState({ error: null });
  };

  render() {
    if (this.state.error === null) return this.props.children;
    return (
      <div className="flex h-full w-full items-center justify-center bg-[#F5F5F0] p-6" data-testid="error-screen">
        <div className="w-full max-w-md rounded-xl bg-white p-6 text-center shadow-md" role="alert">
          <TriangleAlert size={32} className="mx-auto mb-3 text-[#E8861A]" aria-hidden />
          <h1 className="text-lg font-bold text-gray-900">Something went wrong</h1>
          <p className="mt-2 text-sm text-gray-600">
            The app hit an unexpected error. Your work is kept in memory — head back to the dashboard and re-open
            your project, then save.
          </p>
          <p className="mt-3 text-xs break-words text-gray-400">{errorText(this.state.error)}</p>
          <div className="mt-5 flex justify-center gap-2 text-sm">
            <button
              type="button"
              onClick={this.onBack}
              className="rounded-lg bg-[#E8861A] px-4 py-2 font-medium text-white hover:bg-[#D07515]"
            >
              Back to dashboard
            </button>
            <button
              type="button"
              onClick={reloadApp}
              className="rounded-lg border border-gray-200 px-4 py-2 font-medium text-gray-600 hover:border-gray-300"
            >
              Reload app
            </button>
          </div>
        </div>
      </div>
    );
  }
}
