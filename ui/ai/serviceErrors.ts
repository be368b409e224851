// The errors that the AI features raise.

/** A request that the Vantor service refused, or an error it reported inside a stream. */
export class VantorError extends Error {
  /** HTTP status of the refused reply; absent for an error reported inside a stream. */
  readonly status?: number;
  /** The service's error code (a stream error's `type`); absent when the service gives none. */
  readonly code?: unknown;

  constructor(message: string, status?: number, code?: unknown) {
    super(message);
    this.name = "VantorError";
    if (status !== undefined) this.status = status;
    if (code !== undefined && code !== null) this.code = code;
  }
}

/** An AI feature was used without a sign-in; raised after the AI gate has opened. */
export class NotSignedInError extends Error {
  constructor() {
    super("Sign in to your Vantor account to use AI tools.");
    this.name = "NotSignedInError";
  }
}
