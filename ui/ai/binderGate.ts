// Puts the sign-in check in front of the binder's AI generators, so that using them
// without a sign-in opens the AI gate. Imported once by the shell at start.
import { getBinderGenerators, setBinderGenerators } from "../projects/binderAi";
import { requireSession } from "./requireSession";

const generators = getBinderGenerators();

setBinderGenerators({
  generateCharacter: async (mode) => {
    requireSession();
    return generators.generateCharacter(mode);
  },
  generateNextScene: async (mode) => {
    requireSession();
    return generators.generateNextScene(mode);
  },
});
