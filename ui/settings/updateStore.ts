// The update flow's state: the check at start, the offer, the verified download.
import { create } from "zustand";
import { getVersion } from "../host/app";
import { downloadAndInstall, hostInstallServices, type DownloadProgress, type InstallServices } from "./installer";
import { checkForUpdate, errorText, getUpdateFetch, isInsideShell, type UpdateFetch, type UpdateManifest } from "./updateCheck";

export type UpdatePhase = "idle" | "checking" | "available" | "up-to-date" | "downloading" | "error";

interface UpdateState {
  phase: UpdatePhase;
  currentVersion: string | null;
  latestVersion: string | null;
  manifest: UpdateManifest | null;
  error: string | null;
  modalOpen: boolean;
  dismissed: boolean;
  /** The running download's bytes so far; null outside a download. */
  progress: DownloadProgress | null;
  check: () => Promise<void>;
  install: () => Promise<void>;
  closeModal: () => void;
}

/** What the store talks to; tests replace it. */
export interface UpdateServices {
  insideShell(): boolean;
  appVersion(): Promise<string>;
  updateFetch(): Promise<UpdateFetch>;
  install: InstallServices;
}

const hostServices: UpdateServices = {
  insideShell: isInsideShell,
  appVersion: getVersion,
  updateFetch: getUpdateFetch,
  install: hostInstallServices,
};

let services: UpdateServices = hostServices;

/** For tests: the services the store uses (the host's when called without an argument). */
export function setUpdateServices(next: UpdateServices = hostServices): void {
  services = next;
}

const INITIAL = {
  phase: "idle" as UpdatePhase,
  currentVersion: null,
  latestVersion: null,
  manifest: null,
  error: null,
  modalOpen: false,
  dismissed: false,
  progress: null,
};

export const useUpdateStore = create<UpdateState>((set, get) => ({
  ...INITIAL,

  check: async () => {
    const { phase } = get();
    if (!services.insideShell() || phase === "checking" || phase === "downloading") return;
    set({ phase: "checking", error: null });
    let version: string;
    try {
      version = await services.appVersion();
    } catch (failure) {
      set({ phase: "error", error: errorText(failure) });
      return;
    }
    const result = await checkForUpdate(version, await services.updateFetch());
    if (result.status === "available") {
      set({
        phase: "available",
        currentVersion: version,
        latestVersion: result.latestVersion ?? null,
        manifest: result.manifest ?? null,
        modalOpen: !get().dismissed,
      });
    } else if (result.status === "up-to-date") {
      set({ phase: "up-to-date", currentVersion: version, latestVersion: result.latestVersion || version });
    } else {
      set({ phase: "error", currentVersion: version, error: result.error });
    }
  },

  install: async () => {
    const { manifest, phase } = get();
    // One download at a time: a second click while one runs changes nothing.
    if (phase === "downloading") return;
    if (!manifest) {
      set({ phase: "error", error: "No update manifest available." });
      return;
    }
    set({ phase: "downloading", error: null, progress: null });
    try {
      await downloadAndInstall(manifest, services.install, (progress) => set({ progress }));
    } catch (failure) {
      set({ phase: "error", error: errorText(failure), progress: null });
    }
  },

  closeModal: () => set({ modalOpen: false, dismissed: true }),
}));

/** For tests: the store back at its defaults. */
export function resetUpdateStore(): void {
  useUpdateStore.setState(INITIAL);
}
