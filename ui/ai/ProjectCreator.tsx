// The start screen's "Create with AI" card: a description and attached files become a new project.
import { useState, type KeyboardEvent } from "react";
import { FileText, Paperclip, Table, WandSparkles, X } from "lucide-react";
import { openDialog } from "../host";
import { ATTACHMENT_FILTERS, generateProject, isSheetFileName } from "./createProject";
import { attachmentName } from "./projectPrompt";
import { isNotSignedInError } from "./session";

const PLACEHOLDER =
  'e.g. "a spreadsheet of dogs and cats from this csv, combined with this doc" or "a mystery novella set on a lighthouse"';

export function ProjectCreator() {
  const [description, setDescription] = useState("");
  const [paths, setPaths] = useState<string[]>([]);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const canCreate = !busy && description.trim() !== "";

  const attach = async () => {
    let picked: string | string[] | null;
    try {
      picked = await openDialog({ multiple: true, directory: false, filters: ATTACHMENT_FILTERS });
    } catch {
      return;
    }
    const chosen = picked === null ? [] : Array.isArray(picked) ? picked : [picked];
    setPaths((current) => {
      const next = [...current];
      for (const path of chosen) if (typeof path === "string" && !next.includes(path)) next.push(path);
      return next;
    });
  };

  const create = async () => {
    if (!canCreate) return;
    setBusy(true);
    setError(null);
    try {
      await generateProject(description.trim(), paths);
    } catch (failure) {
      if (!isNotSignedInError(failure)) {
        setError(failure instanceof Error && failure.message !== "" ? failure.message : "Could not generate the project");
      }
    } finally {
      setBusy(false);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== "Enter" || event.shiftKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    void create();
  };

  return (
    <div data-testid="project-creator" className="rounded-xl border border-gray-200 bg-white p-5">
      <div className="flex items-center gap-2">
        <WandSparkles size={18} className="text-[#E8861A]" />
        <h2 className="font-bold text-gray-900">Create with AI</h2>
      </div>
      <p className="mt-1 text-sm text-gray-500">
        {"Describe what you want to write \u2014 attach files and the AI builds the project from them."}
      </p>
      <textarea
        aria-label="Describe your project"
        rows={3}
        value={description}
        placeholder={PLACEHOLDER}
        onChange={(event) => setDescription(event.target.value)}
        onKeyDown={onKeyDown}
        className="mt-3 w-full resize-none rounded-lg border border-gray-200 px-3 py-2 text-sm outline-none focus:border-[#E8861A]"
      />
      {paths.length > 0 && (
        <ul className="mt-2 flex flex-wrap gap-1.5" aria-label="Attached files">
          {paths.map((path) => {
            const name = attachmentName(path);
            const Icon = isSheetFileName(path) ? Table : FileText;
            return (
              <li key={path} className="flex items-center gap-1 rounded-full border border-gray-200 bg-gray-50 py-0.5 pl-2 pr-1 text-xs text-gray-700">
                <Icon size={12} className="shrink-0 text-gray-500" />
                <span className="max-w-[140px] truncate">{name}</span>
                <button
                  type="button"
                  aria-label={`Remove ${name}`}
                  onClick={() => setPaths((current) => current.filter((p) => p !== path))}
                  className="rounded-full p-0.5 text-gray-400 hover:bg-gray-200 hover:text-gray-700"
                >
                  <X size={12} />
                </button>
              </li>
            );
          })}
        </ul>
      )}
      <div className="mt-3 flex gap-2">
        <button
          type="button"
          title="Attach documents or spreadsheets as source material"
          disabled={busy}
          onClick={() => void attach()}
          className="flex items-center gap-1.5 rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-700 hover:border-gray-400 disabled:opacity-40"
        >
          <Paperclip size={14} /> Attach files
        </button>
        <button
          type="button"
          disabled={!canCreate}
          onClick={() => void create()}
          className="flex flex-1 items-center justify-center gap-1.5 rounded-lg bg-[#E8861A] px-3 py-2 text-sm font-medium text-white hover:bg-[#D07515] disabled:opacity-40 disabled:hover:bg-[#E8861A]"
        >
          <WandSparkles size={14} /> {busy ? "Creating your project\u2026" : "Create"}
        </button>
      </div>
      {error !== null && (
        <p role="alert" className="mt-2 text-sm text-red-600">
          {error}
        </p>
      )}
    </div>
  );
}
