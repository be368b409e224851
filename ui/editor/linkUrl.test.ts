import { describe, expect, it } from "vitest";
import { normalizeLinkUrl } from "./linkUrl";

describe("normalizeLinkUrl", () => {
  it.each([
    ["https://example.com", "https://example.com"],
    ["HTTP://Example.com", "HTTP://Example.com"],
    ["mailto:someone@example.com", "mailto:someone@example.com"],
    ["tel:5551234", "tel:5551234"],
    ["git+ssh://host/repo", "git+ssh://host/repo"],
    ["example.com", "https://example.com"],
    ["example.com/path?q=1", "https://example.com/path?q=1"],
    // a host and port is not a scheme
    ["example.com:8080", "https://example.com:8080"],
    ["example.com:8080/path", "https://example.com:8080/path"],
    ["localhost:3000", "https://localhost:3000"],
    ["www.example.org:443#top", "https://www.example.org:443#top"],
    ["1example:x", "https://1example:x"],
    ["/relative", "https:///relative"],
  ])("%s → %s", (input, expected) => {
    expect(normalizeLinkUrl(input)).toBe(expected);
  });
});
