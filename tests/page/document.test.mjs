// The assembled document: one self-contained text in the expected order.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { SITE, launchBrowser, openPage, pageSource } from "../support/page/page-harness.mjs";

const pageDir = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "setup", "page");

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

describe("document frame", () => {
  it("head and body hold their parts in order", async (t) => {
    const { page } = await openPage(t, browser);
    const frame = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      charset: document.characterSet,
      title: document.title,
      head: [...document.head.children].map((e) => e.tagName),
      body: [...document.body.children].map(
        (e) => e.tagName + (e.className ? `.${e.className}` : ""),
      ),
      lastScriptDefinesWizard: document.body
        .querySelector(":scope > script")
        .textContent.includes("function show("),
    }));
    assert.deepEqual(frame, {
      lang: "de",
      charset: "UTF-8",
      title: "VANTORIX Setup",
      // Theme styles, the translation layer, then the switch's styles.
      head: [
        "META",
        "TITLE",
        "STYLE",
        "STYLE",
        "STYLE",
        "STYLE",
        "SCRIPT",
        "SCRIPT",
        "SCRIPT",
        "STYLE",
      ],
      // The switch is added after parsing, behind the wizard script.
      body: ["DIV.wrap", "SCRIPT", "DIV"],
      lastScriptDefinesWizard: true,
    });
  });

  it("requests nothing but itself", async (t) => {
    const { page, origin, requests } = await openPage(t, browser, {
      info: { installed: "2.1.0", running: true, site: "x" },
    });
    for (const n of [2, 3, 4]) await page.evaluate((n) => show(n), n);
    assert.deepEqual(requests, [origin]);
    const html = await page.content();
    // Only references inside the document itself, such as the logo's gradient.
    assert.doesNotMatch(html, /https?:|url\((?!#)|@import|\ssrc=|\shref=/i);
  });

  it("carries the logo drawing from logo.svg", async (t) => {
    const { page } = await openPage(t, browser);
    const shown = await page.evaluate((source) => {
      const file = new DOMParser().parseFromString(source, "image/svg+xml").documentElement;
      const inline = document.querySelector(".side .logo svg");
      const shapes = (svg) =>
        [...svg.querySelectorAll("path, ellipse, circle, stop")].map((e) =>
          [...e.attributes].map((a) => `${a.name}=${a.value}`).join(" "),
        );
      const box = inline.getBoundingClientRect();
      return {
        same: JSON.stringify(shapes(file)) === JSON.stringify(shapes(inline)),
        viewBox: inline.getAttribute("viewBox"),
        size: [box.width, box.height],
      };
    }, pageSource("logo.svg"));
    assert.deepEqual(shown, { same: true, viewBox: "0 0 64 64", size: [74, 74] });
  });
});

describe("assembler", () => {
  // site: the website setting passed, or null for none.
  function assembleCopy(t, change, site = SITE) {
    const dir = mkdtempSync(join(tmpdir(), "vantorix-page-src-"));
    t.after(() => rmSync(dir, { recursive: true, force: true }));
    cpSync(pageDir, join(dir, "page"), { recursive: true });
    change(join(dir, "page"));
    const out = join(dir, "out", "setup.html");
    const r = spawnSync(
      "cmake",
      [
        `-DPAGE_DIR=${join(dir, "page")}`,
        `-DOUT=${out}`,
        ...(site === null ? [] : [`-DSITE_URL=${site}`]),
        "-P",
        join(dir, "page", "assemble.cmake"),
      ],
      { encoding: "utf8" },
    );
    return { status: r.status, stderr: r.stderr, out };
  }

  const refusals = [
    { name: "a missing part", change: (d) => rmSync(join(d, "switch.css")), says: /switch\.css/ },
    {
      name: "a script that would close its element",
      change: (d) => writeFileSync(join(d, "wizard.js"), 'var s = "</script><b>";\n'),
      says: /wizard\.js/,
    },
    {
      name: "a style sheet that would close its element",
      change: (d) => writeFileSync(join(d, "theme.css"), "/* </STYLE> */\n"),
      says: /theme\.css/,
    },
    // The build always passes its own setting; the assembly keeps no default
    // of its own that could drift from it.
    { name: "no website", change: () => {}, site: null, says: /SITE_URL/ },
    { name: "a website that is no address", change: () => {}, site: "vantorix", says: /SITE_URL/ },
  ];
  for (const r of refusals) {
    it(`refuses ${r.name}`, (t) => {
      const got = assembleCopy(t, r.change, "site" in r ? r.site : SITE);
      assert.notEqual(got.status, 0);
      assert.match(got.stderr, r.says);
    });
  }

  it("names the website's host in the help link", (t) => {
    const got = assembleCopy(t, () => {}, "http://127.0.0.1:8080/base");
    assert.equal(got.status, 0, got.stderr);
    assert.match(readFileSync(got.out, "utf8"), /<a [^>]*>127\.0\.0\.1<\/a>/);
  });
});
