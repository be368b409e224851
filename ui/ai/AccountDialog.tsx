// The account dialog: signs in to the Vantor service, shows the account with its AI
// model, signs out, points to the sign-up page and offers guest mode. Required (no
// close button, over every view) while the user is neither signed in nor a guest.
import { useEffect, useRef, useState, type FormEvent } from "react";
import { ExternalLink, LogOut, Sparkles, User, X } from "lucide-react";
import { DEFAULT_MODEL, useAccountStore } from "./accountStore";
import { MAKER_SITE_DOMAIN, MAKER_SITE_URL, openSignUpPage } from "./makerSite";
import { buildModelOptions } from "./modelOptions";
import { fetchModels, type ModelRecord } from "./serviceClient";

type SignedOutView = "login" | "register";

const INPUT_CLASS =
  "w-full rounded-md border border-gray-200 px-3 py-2 text-sm text-gray-700 outline-none transition-colors focus:border-[#E8861A]";
const PRIMARY_BUTTON =
  "flex w-full items-center justify-center gap-2 rounded-md bg-[#E8861A] px-4 py-2 text-sm font-medium text-white transition-colors hover:bg-[#D07515]";
const OUTLINED_BUTTON =
  "flex w-full items-center justify-center gap-2 rounded-md border border-gray-200 bg-white px-4 py-2 text-sm font-medium text-gray-700 transition-colors hover:bg-gray-50";

/** A required field of the sign-in form; its placeholder doubles as its label. */
function TextField(props: {
  type: "email" | "password";
  label: string;
  autoComplete: string;
  value: string;
  onChange: (value: string) => void;
}) {
  return (
    <input
      type={props.type}
      required
      placeholder={props.label}
      aria-label={props.label}
      autoComplete={props.autoComplete}
      value={props.value}
      onChange={(event) => props.onChange(event.target.value)}
      className={INPUT_CLASS}
    />
  );
}

/** The model list of the last successful request of this run, fetched whenever the dialog opens signed in. */
function useModelList(active: boolean): ModelRecord[] {
  const [models, setModels] = useState<ModelRecord[]>([]);
  const round = useRef(0);
  useEffect(() => {
    const mine = ++round.current;
    if (!active) return;
    fetchModels().then(
      (list) => {
        if (mine === round.current) setModels(list);
      },
      () => {},
    );
    return () => {
      round.current++;
    };
  }, [active]);
  return models;
}

function SignedInView({ models }: { models: ModelRecord[] }) {
  const user = useAccountStore((s) => s.user);
  const model = useAccountStore((s) => s.model);
  const options = buildModelOptions(model, models, DEFAULT_MODEL);
  return (
    <div className="flex flex-col">
      <p className="text-sm text-gray-700">
        Signed in as <span className="font-semibold">{user?.username}</span>
      </p>
      <p className="min-h-4 text-xs text-gray-400">{user?.email}</p>
      <label htmlFor="ai-model-select" className="mt-4 mb-1 flex items-center gap-1 text-xs font-medium text-gray-600">
        <Sparkles size={12} className="text-[#E8861A]" />
        AI Model
      </label>
      <select
        id="ai-model-select"
        value={model}
        onChange={(event) => useAccountStore.getState().setModel(event.target.value)}
        className={`${INPUT_CLASS} bg-white`}
      >
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
      <p className="mt-1 text-xs text-gray-400">“auto” routes each request to the best model for the job.</p>
      <button type="button" onClick={() => void useAccountStore.getState().signOut()} className={`${OUTLINED_BUTTON} mt-5`}>
        <LogOut size={15} />
        Sign out
      </button>
    </div>
  );
}

interface SignedOutProps {
  view: SignedOutView;
  setView: (view: SignedOutView) => void;
  email: string;
  setEmail: (text: string) => void;
  password: string;
  setPassword: (text: string) => void;
  required: boolean;
}

function SignedOutViews({ view, setView, email, setEmail, password, setPassword, required }: SignedOutProps) {
  const status = useAccountStore((s) => s.status);
  const error = useAccountStore((s) => s.error);
  const busy = status === "busy";
  const choose = (next: SignedOutView) => {
    setView(next);
    useAccountStore.getState().clearError();
  };
  const submit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (useAccountStore.getState().status === "busy") return;
    const signedIn = await useAccountStore.getState().signIn(email.trim(), password);
    if (signedIn) setPassword("");
  };
  const segment = (which: SignedOutView, caption: string) => (
    <button
      type="button"
      aria-pressed={view === which}
      onClick={() => choose(which)}
      className={`flex-1 py-2 text-sm font-medium transition-colors ${
        view === which ? "bg-[#E8861A] text-white" : "bg-white text-gray-500"
      }`}
    >
      {caption}
    </button>
  );

  return (
    <div className="flex flex-col gap-4">
      <div className="flex overflow-hidden rounded-md border border-gray-200">
        {segment("login", "Sign in")}
        {segment("register", "Create account")}
      </div>
      {view === "login" ? (
        <form onSubmit={(event) => void submit(event)} className="flex flex-col gap-3">
          <TextField type="email" label="Email" autoComplete="username" value={email} onChange={setEmail} />
          <TextField type="password" label="Password" autoComplete="current-password" value={password} onChange={setPassword} />
          {error && <p className="text-xs text-red-600">{error}</p>}
          <button type="submit" disabled={busy} className={`${PRIMARY_BUTTON} disabled:opacity-60`}>
            {busy ? "Please wait…" : "Sign in"}
          </button>
        </form>
      ) : (
        <div className="flex flex-col gap-3">
          <p className="text-sm text-gray-600">
            Accounts are created on the Vantor website. Sign up there, then come back and sign in with your new email
            and password.
          </p>
          <button type="button" onClick={() => void openSignUpPage()} className={PRIMARY_BUTTON}>
            <ExternalLink size={15} />
            Open {MAKER_SITE_DOMAIN} sign-up
          </button>
          <button type="button" onClick={() => choose("login")} className={OUTLINED_BUTTON}>
            I have an account — sign in
          </button>
        </div>
      )}
      {required && (
        <button
          type="button"
          onClick={() => useAccountStore.getState().continueAsGuest()}
          className="w-full rounded-md px-4 py-2 text-sm text-gray-600 transition-colors hover:bg-gray-100"
        >
          Continue without an account — no AI features
        </button>
      )}
      <p className="text-center text-xs text-gray-400">
        Uses your{" "}
        <a href={MAKER_SITE_URL} target="_blank" rel="noopener noreferrer" className="text-[#E8861A] hover:underline">
          {MAKER_SITE_DOMAIN}
        </a>{" "}
        account for AI inference.
      </p>
    </div>
  );
}

export function AccountDialog() {
  const status = useAccountStore((s) => s.status);
  const hasUser = useAccountStore((s) => s.user !== null);
  const guestMode = useAccountStore((s) => s.guestMode);
  const accountModalOpen = useAccountStore((s) => s.accountModalOpen);
  // Kept for the whole run: closing and reopening the dialog leaves them as they were.
  const [view, setView] = useState<SignedOutView>("login");
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");

  const signedIn = status === "signedIn" && hasUser;
  const required = !signedIn && !guestMode;
  const models = useModelList(accountModalOpen && signedIn);

  if (!accountModalOpen && !required) return null;
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40">
      <div
        role="dialog"
        aria-label="Vantor Account"
        className="relative w-[400px] max-w-[90vw] rounded-xl bg-white p-6 shadow-2xl"
      >
        {!required && (
          <button
            type="button"
            aria-label="Close"
            onClick={() => useAccountStore.getState().setAccountModalOpen(false)}
            className="absolute top-4 right-4 text-gray-400 transition-colors hover:text-gray-600"
          >
            <X size={18} />
          </button>
        )}
        <div className="flex items-center gap-2">
          <User size={20} className="text-[#E8861A]" />
          <h2 className="text-lg font-semibold text-gray-900">{required ? "Sign in to Quillary" : "Vantor Account"}</h2>
        </div>
        {required ? (
          <p className="mt-2 mb-4 text-xs text-gray-500">
            Quillary uses your Vantor account for its AI tools — sign in (or create a free account) to get started, or
            continue without one to just write and save.
          </p>
        ) : (
          <div className="h-3" />
        )}
        {signedIn ? (
          <SignedInView models={models} />
        ) : (
          <SignedOutViews
            view={view}
            setView={setView}
            email={email}
            setEmail={setEmail}
            password={password}
            setPassword={setPassword}
            required={required}
          />
        )}
      </div>
    </div>
  );
}
