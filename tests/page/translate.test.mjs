// The English layer: page texts, texts from the host, switching back and forth.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  FRESH,
  SITE,
  emit,
  launchBrowser,
  openPage,
  assembledPage,
  text,
} from "../support/page/page-harness.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

const switchTo = (page, code) => page.locator("#langSw").getByText(code, { exact: true }).click();

// Every text node in the body, so a whole-page comparison sees any change.
function bodyTexts(page) {
  return page.evaluate(() => {
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    const out = [];
    while (walker.nextNode()) out.push(walker.currentNode.nodeValue);
    return out;
  });
}

describe("page texts in English", () => {
  const cases = [
    ["#steps li:nth-child(1)", "1Welcome"],
    ["#steps li:nth-child(3)", "3Install"],
    ["#intro", "Your Roblox accounts side by side, safe in your own vault."],
    [".feat > div:nth-child(2)", "🔐 VaultAES-256 with your password"],
    ["#footL", "No admin rights needed"],
    [
      "#runNote",
      "VANTORIX is running. Setup closes it for a moment and updates it. Your accounts stay.",
    ],
    ["#s2 .lbl", "Install folder"],
    ["#s2 .row .btn", "Change …"],
    ["label:has(#desk)", " Desktop shortcut"],
    ["label:has(#auto)", " Start with Windows"],
    ["#pmsg", "Let's go"],
    ["#retry", "Try again"],
    ["#s4 > p:last-of-type", `Guide & help: ${new URL(SITE).host}`],
    [".brand", "VANTORIXMulti-Roblox · Setup"],
    ["#ver", "Version 2.2.0"],
  ];
  for (const [selector, want] of cases) {
    it(selector, async (t) => {
      const { page } = await openPage(t, browser, { lang: "en-US" });
      assert.equal(await text(page, selector), want);
    });
  }
});

describe("the update variant through the patterns", () => {
  const cases = [
    {
      lang: "en-US",
      want: {
        heading: "Update VANTORIX",
        intro:
          "Version 2.1.0 is already installed. Setup updates it to 2.2.0. Accounts and settings stay.",
        go1: "Update",
        footL: "Uninstall VANTORIX instead",
      },
    },
    {
      lang: "de-DE",
      want: {
        heading: "VANTORIX aktualisieren",
        intro:
          "Version 2.1.0 ist schon installiert. Das Setup bringt sie auf 2.2.0. Konten und Einstellungen bleiben erhalten.",
        go1: "Aktualisieren",
        footL: "VANTORIX stattdessen entfernen",
      },
    },
  ];
  for (const c of cases) {
    it(c.lang, async (t) => {
      const { page } = await openPage(t, browser, {
        lang: c.lang,
        info: { ...FRESH, installed: "2.1.0" },
      });
      const got = {};
      for (const [key, sel] of Object.entries({
        heading: "#s1 h1",
        intro: "#intro",
        go1: "#go1",
        footL: "#footL",
      })) {
        got[key] = await text(page, sel);
      }
      assert.deepEqual(got, c.want);
    });
  }
});

describe("texts from the host while English is on", () => {
  const progress = [
    ["VANTORIX wird geschlossen, falls es läuft …", "Closing VANTORIX if it's running …"],
    ["Ordner wird angelegt …", "Creating folder …"],
    ["Programmdateien werden kopiert …", "Copying program files …"],
    ["Bei Windows anmelden (Apps & Features) …", "Registering with Windows (Apps & features) …"],
    ["Verknüpfungen werden erstellt …", "Creating shortcuts …"],
    ["Installation wird überprüft …", "Checking installation …"],
    ["Fertig!", "Done!"],
  ];
  it("progress messages, shown in English and restored by switching", async (t) => {
    const { page } = await openPage(t, browser, { lang: "en-US" });
    await page.locator("#go1").click();
    for (const [de, en] of progress) {
      await emit(page, "progress", { pct: 50, msg: de });
      assert.equal(await text(page, "#pmsg"), en);
      await switchTo(page, "DE");
      assert.equal(await text(page, "#pmsg"), de);
      await switchTo(page, "EN");
      assert.equal(await text(page, "#pmsg"), en);
    }
  });

  const checklist = [
    ["VANTORIX.exe installiert", "VANTORIX.exe installed"],
    [
      "Eintrag in Windows „Apps“ (Deinstallieren möglich)",
      'Entry in Windows "Apps" (can be uninstalled)',
    ],
    ["Verknüpfung auf dem Desktop", "Desktop shortcut"],
    ["Verknüpfung im Startmenü", "Start menu shortcut"],
    ["Startet mit Windows", "Starts with Windows"],
    ["Unbekannter Eintrag", "Unbekannter Eintrag"],
  ];
  it("checklist names, shown in English and restored by switching", async (t) => {
    const { page } = await openPage(t, browser, { lang: "en-US" });
    await emit(
      page,
      "checks",
      checklist.map(([name], i) => ({ name, ok: i % 2 === 0 })),
    );
    const names = () => page.$$eval("#checks li", (lis) => lis.map((li) => li.lastChild.nodeValue));
    assert.deepEqual(
      await names(),
      checklist.map(([, en]) => en),
    );
    await switchTo(page, "DE");
    assert.deepEqual(
      await names(),
      checklist.map(([de]) => de),
    );
    await switchTo(page, "EN");
    assert.deepEqual(
      await names(),
      checklist.map(([, en]) => en),
    );
  });

  const notes = [
    { send: ["warn", "Verknüpfung fehlgeschlagen: Desktop"], en: "Shortcut failed: Desktop" },
    { send: ["warn", "Verknüpfung fehlgeschlagen: Programs"], en: "Shortcut failed: Programs" },
    // Replacement patterns in a host text must come through as they are.
    { send: ["warn", "Verknüpfung fehlgeschlagen: $& $1 $$"], en: "Shortcut failed: $& $1 $$" },
    {
      send: ["error", "Ordner D:\\Apps lässt sich nicht anlegen: Zugriff verweigert"],
      en: "Ordner D:\\Apps lässt sich nicht anlegen: Zugriff verweigert",
    },
    {
      send: ["error", "Alte Version ist noch gesperrt. Schließ VANTORIX und versuch es nochmal"],
      en: "Alte Version ist noch gesperrt. Schließ VANTORIX und versuch es nochmal",
    },
    { send: ["error", "constructor"], en: "constructor" },
    { send: ["error", "toString"], en: "toString" },
  ];
  for (const n of notes) {
    it(`${n.send[0]}: ${n.send[1]}`, async (t) => {
      const { page } = await openPage(t, browser, { lang: "en-US" });
      await page.locator("#go1").click();
      await emit(page, ...n.send);
      assert.equal(await text(page, "#perr"), n.en);
      await switchTo(page, "DE");
      assert.equal(await text(page, "#perr"), n.send[1]);
    });
  }
});

describe("switching", () => {
  it("German, English and back gives the same page texts", async (t) => {
    const { page } = await openPage(t, browser, {
      info: { ...FRESH, installed: "2.1.0", running: true },
    });
    const german = await bodyTexts(page);
    await switchTo(page, "EN");
    const english = await bodyTexts(page);
    assert.notDeepEqual(english, german);
    await switchTo(page, "DE");
    assert.deepEqual(await bodyTexts(page), german);
    await switchTo(page, "EN");
    assert.deepEqual(await bodyTexts(page), english);
  });

  for (const lang of ["de", "en"]) {
    it(`choosing ${lang} while it is in force writes no text`, async (t) => {
      const { page } = await openPage(t, browser, { stored: lang });
      const before = await bodyTexts(page);
      await page.evaluate(() => {
        window.__changes = 0;
        new MutationObserver((rs) => (window.__changes += rs.length)).observe(document.body, {
          characterData: true,
          childList: true,
          subtree: true,
        });
      });
      await switchTo(page, lang.toUpperCase());
      assert.equal(await page.evaluate(() => window.__changes), 0);
      assert.deepEqual(await bodyTexts(page), before);
    });
  }

  it("a text the page changed while English was on becomes the new source", async (t) => {
    const { page } = await openPage(t, browser, { lang: "en-US" });
    await page.locator("#go1").click();
    await emit(page, "progress", { pct: 5, msg: "Ordner wird angelegt …" });
    await emit(page, "progress", { pct: 30, msg: "Programmdateien werden kopiert …" });
    await switchTo(page, "DE");
    assert.equal(await text(page, "#pmsg"), "Programmdateien werden kopiert …");
  });
});

describe("what the layer never touches", () => {
  it("script and style text, and the folder field's value", async (t) => {
    // A folder named like a dictionary entry shows whether values are left alone.
    const { page } = await openPage(t, browser, {
      lang: "en-US",
      info: { ...FRESH, dir: "Optionen" },
    });
    for (const code of ["DE", "EN"]) await switchTo(page, code);
    assert.equal(await page.locator("#dir").inputValue(), "Optionen");
    await emit(page, "picked", "D:\\Fertig\\VANTORIX");
    for (const code of ["DE", "EN"]) await switchTo(page, code);
    assert.equal(await page.locator("#dir").inputValue(), "D:\\Fertig\\VANTORIX");
    const scripts = await page.$$eval("script", (s) => s.map((e) => e.textContent.trim()));
    const styles = await page.$$eval("style", (s) => s.map((e) => e.textContent.trim()));
    // As served: the document the build assembled, which the page loaded.
    const served = (tag) =>
      [...assembledPage().matchAll(new RegExp(`<${tag}>([\\s\\S]*?)</${tag}>`, "g"))].map((m) =>
        m[1].trim(),
      );
    assert.equal(scripts.length, 4);
    assert.equal(styles.length, 5);
    assert.deepEqual(scripts, served("script"));
    assert.deepEqual(styles, served("style"));
  });

  it("the document title and the brand stay as they are", async (t) => {
    const { page } = await openPage(t, browser, { lang: "en-US" });
    assert.equal(await page.title(), "VANTORIX Setup");
    assert.equal(await text(page, ".brand b"), "VANTORIX");
  });
});
