// The host's texts against the page's English dictionary: every text the page
// translates has an English entry, and the host's error messages stay German.
// Both sides are read from the sources, so a text changed on one side only
// fails here instead of reaching English users untranslated.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const TABLE = join(root, "setup", "common", "user_texts.h");
const DICTIONARY = join(root, "setup", "page", "i18n-dict.js");

// The table's rows, one text to a line between the clang-format markers:
// inline constexpr UserText kName{Shown::Where, "text"};
// The C++ literal's escapes (\n and \") read the same as JSON's.
function readTable(source) {
  const start = source.indexOf("// clang-format off");
  const end = source.indexOf("// clang-format on");
  assert.ok(start >= 0 && end > start, `${TABLE}: no table between clang-format markers`);
  const row = /^inline constexpr UserText (k\w+)\{Shown::(\w+), (".*")\};$/;
  const texts = [];
  for (const line of source.slice(start, end).split("\n").slice(1)) {
    if (line.trim() === "" || line.startsWith("//")) continue;
    const m = row.exec(line);
    assert.ok(m, `${TABLE}: a row this test cannot read: ${line}`);
    texts.push({ name: m[1], shown: m[2], text: JSON.parse(m[3]) });
  }
  return texts;
}

function readDictionary(source) {
  const I18N = vm.runInNewContext(`${source}\nI18N;`);
  return {
    exact: new Map(I18N.exact),
    pats: I18N.pats.map(([re, template]) => [new RegExp(re), template]),
  };
}

// The English the page would show, or nothing when the text stays as it is.
// A text with slots is tried with a sample value in each.
function english(dictionary, text) {
  const shown = text.replaceAll("{}", "Desktop").trim();
  if (dictionary.exact.has(shown)) return dictionary.exact.get(shown);
  const pat = dictionary.pats.find(([re]) => re.test(shown));
  return pat?.[1];
}

const table = readTable(readFileSync(TABLE, "utf8"));
const dictionary = readDictionary(readFileSync(DICTIONARY, "utf8"));
const named = (rows) => rows.map((t) => `${t.name} (${JSON.stringify(t.text)})`).join(", ");

describe("host texts and the page's dictionary", () => {
  it("reads every row of the table, of all three kinds", () => {
    const rows = readFileSync(TABLE, "utf8").match(/^inline constexpr UserText /gm);
    assert.equal(table.length, rows.length, "a row outside the clang-format markers is not read");
    const kinds = new Set(table.map((t) => t.shown));
    assert.deepEqual([...kinds].sort(), ["PageGerman", "PageTranslated", "Windows"]);
  });

  it("has English for every host text the page translates", () => {
    const missing = table.filter(
      (t) => t.shown === "PageTranslated" && english(dictionary, t.text) === undefined,
    );
    assert.equal(
      missing.length,
      0,
      `no English entry in setup/page/i18n-dict.js for: ${named(missing)}`,
    );
  });

  it("keeps the host's error messages German in both languages", () => {
    const translated = table.filter(
      (t) => t.shown === "PageGerman" && english(dictionary, t.text) !== undefined,
    );
    assert.equal(
      translated.length,
      0,
      `setup/page/i18n-dict.js translates what must stay German: ${named(translated)}`,
    );
  });
});
