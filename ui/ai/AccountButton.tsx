// The top bar's account controls: the button that opens the account dialog and the badge of who is signed in.
import { User } from "lucide-react";
import logoUrl from "../../assets/logo.png";
import { useAccountStore } from "./accountStore";
import { avatarLetter } from "./avatarLetter";

export function AccountButton() {
  const user = useAccountStore((s) => s.user);
  return (
    <button
      type="button"
      aria-label="Account"
      title={user ? `Signed in as ${user.username}` : "Sign in to Vantor"}
      onClick={() => useAccountStore.getState().setAccountModalOpen(true)}
      className={`rounded-md p-2 transition-colors ${user ? "text-[#E8861A]" : "text-gray-500 hover:text-gray-700"}`}
    >
      <User size={18} />
    </button>
  );
}

export function UserAvatar() {
  const user = useAccountStore((s) => s.user);
  if (!user) {
    return (
      <span className="flex h-7 w-7 items-center justify-center overflow-hidden rounded-full border border-gray-200">
        <img src={logoUrl} alt="avatar" decoding="sync" className="h-full w-full object-cover" />
      </span>
    );
  }
  return (
    <span
      data-testid="user-avatar"
      title={user.email || user.username}
      className="flex h-7 w-7 items-center justify-center rounded-full bg-[#E8861A] text-xs font-bold text-white"
    >
      {avatarLetter(user)}
    </span>
  );
}
