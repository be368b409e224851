import { bench, describe } from "vitest";
import { countWords, htmlToText } from "../ui/common/plainText";
import { countContentWords } from "../ui/projects/wordCount";

// A 200,000-word page: 10,000 paragraphs of 20 words with inline formatting and references.
const paragraph =
  "<p>The <strong>keeper</strong> climbed the stairs &amp; lit the lamp while <em>rain</em> hammered the glass of the old tower tonight again.</p>";
const page = paragraph.repeat(10000);

describe("word counts", () => {
  bench("htmlToText of a 200,000-word page", () => {
    htmlToText(page);
  });
  bench("countContentWords of a 200,000-word page", () => {
    countContentWords(page);
  });
  const text = htmlToText(page);
  bench("countWords of its 200,000-word text", () => {
    countWords(text);
  });
});
