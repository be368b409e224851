// The start screen: new projects by mode, examples, opening files, the recovery banner, recent projects.
import { useState, type ReactNode } from "react";
import { ArrowRight, FileUp, FolderOpen, GraduationCap, History, Settings, X } from "lucide-react";
import logoUrl from "../../../assets/logo.png";
import { useAfterFirstPaint } from "../../common/useAfterFirstPaint";
import { useAppVersion } from "../../common/useAppVersion";
import { RecentProjectsPanel } from "./ContinueWritingPanel";
import { EXAMPLE_PROJECTS } from "../examples";
import type { WritingModeId } from "../../common/model";
import { modeIcon } from "./modeIcons";
import { clearDraft, readDraft, restoreDraft } from "../recoveryDraft";
import { useFileDrop } from "./useFileDrop";
import { openExample, openFileOrProject, startWriting } from "./welcomeActions";
import { WRITING_MODES } from "../writingModes";

export const LOGO_URL: string = logoUrl;
export const MODE_CARD_ORDER: readonly WritingModeId[] = ["book", "writer", "essay", "journal", "document"];
const VANTOR_SITE = __SERVICE_HOSTS__.makerSite;
const VANTOR_SITE_TEXT = VANTOR_SITE.replace(/^https?:\/\//, "");

export interface ModeCardProps {
  icon: string;
  label: string;
  description: string;
  selected: boolean;
  onClick: () => void;
}

export function ModeCard({ icon, label, description, selected, onClick }: ModeCardProps) {
  const Icon = modeIcon(icon);
  return (
    <button
      type="button"
      onClick={onClick}
      aria-pressed={selected}
      className={`flex min-h-[180px] min-w-[200px] flex-col items-start gap-3 rounded-xl border bg-white p-5 text-left transition-colors ${
        selected ? "border-[#E8861A] ring-2 ring-[#E8861A]/20" : "border-gray-200 hover:border-[#E8861A]"
      }`}
    >
      <span
        className={`flex h-10 w-10 items-center justify-center rounded-lg ${
          selected ? "bg-[#E8861A] text-white" : "bg-gray-100 text-gray-600"
        }`}
      >
        <Icon size={20} />
      </span>
      <span className="font-bold text-gray-900">{label}</span>
      <span className="text-sm text-gray-500">{description}</span>
    </button>
  );
}

function DropOverlay() {
  return (
    <div
      data-testid="file-drop-overlay"
      className="pointer-events-none absolute inset-2 z-50 flex items-center justify-center rounded-xl border-4 border-dashed border-[#E8861A] bg-[#E8861A]/10"
    >
      <div className="rounded-xl bg-white px-8 py-6 text-center shadow-lg">
        <FileUp size={32} className="mx-auto mb-2 text-[#E8861A]" />
        <p className="font-semibold text-gray-900">Drop your project to open it</p>
        <p className="mt-1 text-sm text-gray-500">
          .qlp projects — or .docx, .rtf, .txt, .md, .html, .csv, .xlsx, .xls, .ods files
        </p>
      </div>
    </div>
  );
}

function RecoveryBanner() {
  // Read once per showing: the root removes the stored draft right after, and the banner still offers it.
  const [draft, setDraft] = useState(readDraft);
  if (!draft) return null;
  const savedAt = new Date(draft.savedAt).toLocaleString();
  return (
    <div
      data-testid="draft-recovery-banner"
      className="mb-6 flex items-center gap-3 rounded-xl border border-[#F5E6D0] bg-[#FFF8F0] px-4 py-3 text-sm text-gray-700"
    >
      <History size={18} className="shrink-0 text-[#E8861A]" />
      <p className="flex-1">
        Recovered unsaved work on <strong>{draft.project.name}</strong> from {savedAt}.
      </p>
      <button
        type="button"
        onClick={() => {
          setDraft(null);
          restoreDraft(draft);
        }}
        className="rounded-lg bg-[#E8861A] px-3 py-1.5 font-medium text-white hover:bg-[#D07515]"
      >
        Restore
      </button>
      <button
        type="button"
        aria-label="Discard recovered draft"
        onClick={() => {
          clearDraft();
          setDraft(null);
        }}
        className="rounded-md p-1 text-gray-500 hover:bg-gray-100"
      >
        <X size={16} />
      </button>
    </div>
  );
}

/** The account state the footer shows; the shell reads it from the account store. */
export interface AccountLineState {
  /** A user is signed in (or, at start, still being confirmed). */
  signedIn: boolean;
  /** The chosen AI model id. */
  model: string;
  /** Opens the account dialog. */
  onOpenAccount: () => void;
}

const DOT = <span className="text-[#E8861A]">•</span>;

function AccountPart({ signedIn, model, onOpenAccount }: AccountLineState) {
  const link = (caption: string) => (
    <button type="button" onClick={onOpenAccount} className="text-[#E8861A] hover:underline">
      {caption}
    </button>
  );
  if (signedIn) {
    return (
      <>
        {DOT} AI Status: {model}
        {DOT} Signed In{DOT} {link("Account")}
      </>
    );
  }
  return (
    <>
      {DOT} AI: Not connected{DOT} Not Signed In — {link("sign in to Vantor")} to enable AI tools
    </>
  );
}

/** The footer's status line: the running version, then the account state when one is given. */
export function AccountStatusLine({ account }: { account?: AccountLineState }) {
  const version = useAppVersion();
  return (
    <p className="text-xs text-gray-500" data-testid="account-status-line">
      {version && (
        <>
          {DOT} Quillary v{version}{" "}
        </>
      )}
      {account && <AccountPart {...account} />}
    </p>
  );
}

export interface WelcomeViewProps {
  /** The writing mode selected when the start screen appears (it does not follow later changes). */
  defaultMode?: WritingModeId;
  /** The gear button: opens the settings. */
  onOpenSettings?: () => void;
  account?: AccountLineState;
  /** The "Create with AI" form, shown in the header's second column. */
  creator?: ReactNode;
}

export function WelcomeView({ defaultMode = "book", onOpenSettings, account, creator }: WelcomeViewProps = {}) {
  const [mode, setMode] = useState<WritingModeId>(defaultMode);
  const dragging = useFileDrop();
  const examplesShown = useAfterFirstPaint();
  const openSettings = () => onOpenSettings?.();

  return (
    <div className="relative flex h-full w-full flex-col bg-[#F5F5F0]" data-testid="welcome-view">
      {dragging && <DropOverlay />}
      <div className="flex-1 overflow-y-auto px-6 py-8 sm:py-10">
        <div className="mx-auto max-w-6xl">
          <RecoveryBanner />

          <header className="mb-8 grid grid-cols-1 gap-8 lg:grid-cols-2">
            <div>
              <div className="flex items-center gap-5">
                <img src={LOGO_URL} alt="Quillary" className="h-32 w-32 sm:h-40 sm:w-40" />
                <div>
                  <p className="text-lg font-bold text-gray-900">Quillary</p>
                  <h1 className="mt-1 font-serif text-3xl font-bold text-gray-900">Write Without Friction.</h1>
                  <p className="mt-2 text-gray-600">AI that understands story, structure, and momentum.</p>
                </div>
              </div>
              <div className="mt-6 flex flex-wrap items-center gap-3">
                <button
                  type="button"
                  onClick={() => startWriting(mode)}
                  className="flex items-center gap-2 rounded-lg bg-[#E8861A] px-5 py-2.5 font-medium text-white hover:bg-[#D07515]"
                >
                  Start Writing <ArrowRight size={16} />
                </button>
                <button
                  type="button"
                  onClick={() => void openFileOrProject(mode)}
                  className="flex items-center gap-2 rounded-lg border border-gray-300 bg-white px-5 py-2.5 font-medium text-gray-700 hover:border-gray-400"
                >
                  <FolderOpen size={16} /> Open File or Project &gt;
                </button>
                <button
                  type="button"
                  title="Settings"
                  aria-label="Settings"
                  onClick={openSettings}
                  className="rounded-lg border border-gray-300 bg-white p-2.5 text-gray-600 hover:border-gray-400"
                >
                  <Settings size={18} />
                </button>
              </div>
            </div>
            <div>{creator}</div>
          </header>

          <RecentProjectsPanel compact />

          <section className="mt-8 grid auto-rows-[minmax(180px,auto)] grid-cols-[repeat(auto-fill,minmax(200px,1fr))] gap-4">
            {MODE_CARD_ORDER.map((id) => (
              <ModeCard
                key={id}
                icon={WRITING_MODES[id].icon}
                label={WRITING_MODES[id].label}
                description={WRITING_MODES[id].description}
                selected={mode === id}
                onClick={() => setMode(id)}
              />
            ))}
          </section>

          <section className="mt-10">
            <h2 className="flex items-center gap-2 text-lg font-bold text-gray-900">
              <GraduationCap size={20} className="text-[#E8861A]" /> Examples &amp; Templates
            </h2>
            <p className="mt-1 text-sm text-gray-500">
              Open a ready-made project that shows how each mode and feature works — then make it yours.
            </p>
            <div className="mt-4 grid grid-cols-[repeat(auto-fill,minmax(230px,1fr))] gap-3">
              {/* Below the fold of the window at its start size: drawn after the first frame. */}
              {examplesShown && EXAMPLE_PROJECTS.map((example) => {
                const Icon = modeIcon(WRITING_MODES[example.mode].icon);
                return (
                  <button
                    key={example.id}
                    type="button"
                    onClick={() => openExample(example)}
                    className="group flex flex-col justify-start rounded-xl border border-gray-200 bg-white p-4 text-left transition-colors hover:border-[#E8861A]"
                  >
                    <span className="flex items-center gap-2 font-semibold text-gray-900 group-hover:text-[#E8861A]">
                      <Icon size={15} className="shrink-0 text-[#E8861A]" />
                      {example.label}
                    </span>
                    <span className="mt-1 block text-sm text-gray-500">{example.description}</span>
                    <span className="mt-2 block text-xs tracking-wide text-gray-400 uppercase">
                      {WRITING_MODES[example.mode].label}
                    </span>
                  </button>
                );
              })}
            </div>
          </section>
        </div>
      </div>
      <footer className="footer flex items-center justify-between border-t border-gray-200 bg-white/80 px-6 py-2">
        <AccountStatusLine account={account} />
        <p className="text-xs text-gray-500">
          Powered By{" "}
          <a href={VANTOR_SITE} target="_blank" rel="noopener noreferrer" className="text-[#E8861A] hover:underline">
            {VANTOR_SITE_TEXT}
          </a>
        </p>
      </footer>
    </div>
  );
}
