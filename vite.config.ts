import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { readFileSync } from "node:fs";
import { resolve } from "node:path";

// The service hosts are a build-time setting shared with the host's permission
// table; CMake passes the generated file, a plain interface build uses the defaults.
const hostsFile = process.env.QUILLARY_SERVICE_HOSTS ?? resolve(__dirname, "context/service_hosts.json");
const serviceHosts = JSON.parse(readFileSync(hostsFile, "utf8"));

const START_SCREEN_FACES = /(inter-latin-(400|500|600|700)|lora-latin-700)-normal\.woff2$/;

export default defineConfig({
  root: resolve(__dirname, "assets"),
  base: "/",
  plugins: [react(), tailwindcss()],
  define: {
    __SERVICE_HOSTS__: JSON.stringify(serviceHosts),
  },
  build: {
    outDir: process.env.QUILLARY_UI_OUT ?? resolve(__dirname, "build/ui-dist"),
    emptyOutDir: true,
    assetsDir: "assets",
    // Everything is embedded and served from memory, so nothing else is inlined; the start screen's
    // faces are, so its first layout has them at hand instead of looking up fallback faces.
    assetsInlineLimit: (file) => START_SCREEN_FACES.test(file),
    chunkSizeWarningLimit: 4000,
  },
  server: { port: 1420, strictPort: true, fs: { allow: [resolve(__dirname)] } },
});
