// The offer of a newer version: download and install it verified, or get it from the site.
import { AlertTriangle, Download, ExternalLink, Loader2, ShieldCheck } from "lucide-react";
import { openUrl } from "../host/opener";
import { useUpdateStore } from "./updateStore";
import { UPDATE_BASE_URL } from "./updateCheck";

const PRIMARY =
  "flex w-full items-center justify-center gap-2 rounded-lg bg-[#E8861A] px-4 py-2.5 text-sm font-medium text-white hover:bg-[#D07515] disabled:cursor-default disabled:opacity-60";

const byteFormat = new Intl.NumberFormat();

function siteHost(): string {
  try {
    return new URL(UPDATE_BASE_URL).host;
  } catch {
    return UPDATE_BASE_URL;
  }
}

/** The site's home page in the system browser, or in a page window of its own if that fails. */
async function openUpdateSite(): Promise<void> {
  const home = `${UPDATE_BASE_URL}/`;
  try {
    await openUrl(home);
  } catch {
    try {
      window.open(home, "_blank", "noopener,noreferrer");
    } catch {
      // Nothing more to try; the failure is not reported.
    }
  }
}

function ProgressLine() {
  const progress = useUpdateStore((s) => s.progress);
  if (!progress) return null;
  const { received, total } = progress;
  const text =
    total !== null && total > 0
      ? `${byteFormat.format(received)} of ${byteFormat.format(total)} bytes (${Math.min(100, Math.floor((received / total) * 100))}%)`
      : `${byteFormat.format(received)} bytes`;
  return (
    <div className="mt-3" data-testid="update-progress">
      {total !== null && total > 0 && (
        <div className="h-1.5 w-full overflow-hidden rounded bg-gray-100">
          <div className="h-full bg-[#E8861A]" style={{ width: `${Math.min(100, (received / total) * 100)}%` }} />
        </div>
      )}
      <p className="mt-1 text-xs tabular-nums text-gray-500">{text}</p>
    </div>
  );
}

export function UpdateDialog() {
  const modalOpen = useUpdateStore((s) => s.modalOpen);
  const phase = useUpdateStore((s) => s.phase);
  const currentVersion = useUpdateStore((s) => s.currentVersion);
  const latestVersion = useUpdateStore((s) => s.latestVersion);
  const manifest = useUpdateStore((s) => s.manifest);
  const error = useUpdateStore((s) => s.error);
  const install = useUpdateStore((s) => s.install);
  const closeModal = useUpdateStore((s) => s.closeModal);
  if (!modalOpen) return null;

  const offered = manifest && manifest.to !== "" ? manifest.to : (latestVersion ?? "");
  const downloading = phase === "downloading";
  const installable = !!manifest?.setup && !!manifest.setupSha256;

  return (
    <div className="fixed inset-0 z-60 flex items-center justify-center bg-black/50 p-4">
      <div role="dialog" aria-modal="true" aria-label="Update available" data-testid="update-dialog" className="w-[420px] max-w-[90vw] rounded-xl bg-white p-6 shadow-xl">
        <h2 className="flex items-center gap-2 text-lg font-bold text-gray-900">
          <Download size={20} className="text-[#E8861A]" aria-hidden />
          Quillary {offered} is available
        </h2>
        <p className="mt-2 text-sm text-gray-600">You're running {currentVersion}. A newer release is ready.</p>
        <p className="mt-3 flex items-start gap-2 text-xs text-gray-500">
          <ShieldCheck size={16} className="mt-0.5 shrink-0 text-green-600" aria-hidden />
          The installer is verified against a published SHA-256 checksum before it runs. If the download doesn't match, the update is cancelled automatically.
        </p>
        {error && (
          <div role="alert" className="mt-3 flex items-start gap-2 rounded-md bg-red-50 p-3 text-xs text-red-700">
            <AlertTriangle size={16} className="mt-0.5 shrink-0" aria-hidden />
            <span className="min-w-0 whitespace-pre-wrap break-all font-mono">{error}</span>
          </div>
        )}
        {downloading && <ProgressLine />}
        <div className="mt-5 flex flex-col gap-2">
          {installable ? (
            <button type="button" className={PRIMARY} disabled={downloading} onClick={() => void install()}>
              {downloading ? <Loader2 size={16} className="animate-spin" aria-hidden /> : <Download size={16} aria-hidden />}
              {downloading ? "Downloading & verifying…" : "Download & install"}
            </button>
          ) : (
            <button type="button" className={PRIMARY} onClick={() => void openUpdateSite()}>
              <ExternalLink size={16} aria-hidden />
              Get it from {siteHost()}
            </button>
          )}
          <button
            type="button"
            className="w-full rounded-lg px-4 py-2 text-sm text-gray-500 hover:text-gray-800 disabled:cursor-default disabled:opacity-50"
            disabled={downloading}
            onClick={closeModal}
          >
            Not now
          </button>
        </div>
      </div>
    </div>
  );
}
