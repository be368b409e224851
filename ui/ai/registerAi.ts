// Plugs the AI features into the lower layers that offer them (the binder, the character builder,
// the editor's context menu). Imported once, with the project layouts.
import { setEditorAi } from "../editor/editorAi";
import { setBinderGenerators } from "../projects/binder/binderAi";
import { setCharacterGenerator } from "../story/characterGenerator";
import { useAIStore } from "./aiStore";
import { generateCharacter, generateNextScene } from "./generators";
import { sendToAI } from "./sendToAI";
import { isNotSignedInError } from "./session";

setBinderGenerators({ generateCharacter, generateNextScene });
setCharacterGenerator(generateCharacter);
setEditorAi({
  send: (request) => {
    void sendToAI(request).catch((error: unknown) => {
      // The AI gate is the answer to a missing sign-in; anything else is a fault to surface.
      if (!isNotSignedInError(error)) throw error;
    });
  },
  setChatInput: (text) => useAIStore.getState().setInput(text),
});
