// The AI gate: shown when an AI feature is used without a sign-in; leads to the
// account dialog or to the sign-up page.
import { ExternalLink, Sparkles } from "lucide-react";
import { useAccountStore } from "./accountStore";
import { openSignUpPage } from "./makerSite";

export function AiGateDialog() {
  const open = useAccountStore((s) => s.aiGateOpen);
  if (!open) return null;
  const signIn = () => {
    const account = useAccountStore.getState();
    account.setAiGateOpen(false);
    account.setAccountModalOpen(true);
  };
  return (
    <div className="fixed inset-0 z-60 flex items-center justify-center bg-black/50 p-4">
      <div role="dialog" aria-label="Vantor account required" className="relative w-full max-w-md rounded-xl bg-white p-5">
        <div className="mb-2 flex items-center gap-2">
          <Sparkles size={18} className="text-[#E8861A]" />
          <h2 className="text-lg font-semibold text-gray-900">AI needs a Vantor account</h2>
        </div>
        <p className="mb-4 text-sm text-gray-600">
          You're using Quillary without an account — writing, saving, and exporting all work, but the AI features
          require a free Vantor account for inference. Sign in to use AI tools.
        </p>
        <div className="flex flex-col gap-2">
          <button
            type="button"
            onClick={signIn}
            className="w-full rounded-md bg-[#E8861A] px-4 py-2 text-sm font-medium text-white transition-colors hover:bg-[#D07515]"
          >
            Sign in
          </button>
          <button
            type="button"
            onClick={() => void openSignUpPage()}
            className="flex w-full items-center justify-center gap-2 rounded-md border border-gray-200 bg-white px-4 py-2 text-sm font-medium text-gray-700 transition-colors hover:bg-gray-50"
          >
            <ExternalLink size={15} />
            Create a free account
          </button>
          <button
            type="button"
            onClick={() => useAccountStore.getState().setAiGateOpen(false)}
            className="w-full rounded-md px-4 py-2 text-sm text-gray-600 transition-colors hover:bg-gray-100"
          >
            Not now
          </button>
        </div>
      </div>
    </div>
  );
}
