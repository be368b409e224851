// Entry of the page: bundled fonts, then the interface's main module.
import "@fontsource/inter/latin-400.css";
import "@fontsource/inter/latin-500.css";
import "@fontsource/inter/latin-600.css";
import "@fontsource/inter/latin-700.css";
import "@fontsource/lora/latin-400.css";
import "@fontsource/lora/latin-500.css";
import "@fontsource/lora/latin-600.css";
import "@fontsource/lora/latin-700.css";
import "@fontsource/lora/latin-400-italic.css";
import "@fontsource/lora/latin-500-italic.css";
import "../ui/main";

// The start screen's faces start loading now, while the first render runs (the page preloads their
// files): its first layout then finds them ready instead of measuring with fallback faces.
for (const face of ["400 1em Inter", "500 1em Inter", "600 1em Inter", "700 1em Inter", "700 1em Lora"]) {
  void document.fonts.load(face).catch(() => undefined);
}
