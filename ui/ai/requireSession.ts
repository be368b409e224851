// The sign-in check at the start of every AI request.
import { useAccountStore } from "./accountStore";
import { NotSignedInError } from "./serviceErrors";

/** The token and the model of the sign-in; without a token, opens the AI gate and raises `NotSignedInError`. */
export function requireSession(): { token: string; model: string } {
  const { token, model, setAiGateOpen } = useAccountStore.getState();
  if (!token) {
    setAiGateOpen(true);
    throw new NotSignedInError();
  }
  return { token, model };
}
