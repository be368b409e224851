import { defineConfig } from "vitest/config";
import { readFileSync } from "node:fs";
import { resolve } from "node:path";

const serviceHosts = JSON.parse(readFileSync(resolve(__dirname, "context/service_hosts.json"), "utf8"));

export default defineConfig({
  define: { __SERVICE_HOSTS__: JSON.stringify(serviceHosts) },
  test: {
    include: ["ui/**/*.test.ts", "ui/**/*.test.tsx"],
    environment: "jsdom",
    restoreMocks: true,
  },
});
