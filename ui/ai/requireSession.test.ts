import { beforeEach, describe, expect, it } from "vitest";
import { getBinderGenerators } from "../projects/binder/binderAi";
import { useAccountStore } from "./accountStore";
import "./registerAi";
import { requireSession } from "./requireSession";
import { NotSignedInError } from "./serviceErrors";

beforeEach(() => useAccountStore.setState(useAccountStore.getInitialState(), true));

describe("requireSession", () => {
  it("without a token opens the AI gate and raises NotSignedInError; with one answers token and model", () => {
    expect(() => requireSession()).toThrow(NotSignedInError);
    expect(useAccountStore.getState().aiGateOpen).toBe(true);
    useAccountStore.setState({ token: "t", model: "m", aiGateOpen: false });
    expect(requireSession()).toEqual({ token: "t", model: "m" });
    expect(useAccountStore.getState().aiGateOpen).toBe(false);
  });

  it("guards the binder's generators", async () => {
    const error = await getBinderGenerators().generateNextScene("book").catch((e: unknown) => e);
    expect(error).toBeInstanceOf(NotSignedInError);
    expect((error as Error).message).toBe("Sign in to your Vantor account to use AI tools.");
    expect(useAccountStore.getState().aiGateOpen).toBe(true);
  });
});
