// Which language the page starts in, and how the choice is kept.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { emit, launchBrowser, openPage, text } from "../support/page/page-harness.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

// The language as shown, as told to screen readers (the document's lang and
// the pressed switch button) and as stored.
async function languageState(page) {
  const marked = await page.$$eval("#langSw b.on", (bs) => bs.map((b) => b.dataset.l));
  const pressed = await page.$$eval("#langSw b[aria-pressed=true]", (bs) =>
    bs.map((b) => b.dataset.l),
  );
  assert.deepEqual(pressed, marked, "the pressed button is the marked one");
  return {
    heading: await text(page, "#s1 h1"),
    lang: await page.evaluate(() => document.documentElement.lang),
    marked,
    stored: await page.evaluate(() => localStorage.getItem("lang")),
  };
}

const german = { heading: "VANTORIX installieren", lang: "de" };
const english = { heading: "Install VANTORIX", lang: "en" };

describe("language at load", () => {
  const cases = [
    { lang: "de-AT", want: { ...german, marked: ["de"], stored: "de" } },
    { lang: "DE", want: { ...german, marked: ["de"], stored: "de" } },
    { lang: "de", want: { ...german, marked: ["de"], stored: "de" } },
    { lang: "", want: { ...german, marked: ["de"], stored: "de" } },
    { lang: "en-US", want: { ...english, marked: ["en"], stored: "en" } },
    { lang: "fr", want: { ...english, marked: ["en"], stored: "en" } },
    { lang: "dee", want: { ...english, marked: ["en"], stored: "en" } },
    { lang: "de-DE", stored: "en", want: { ...english, marked: ["en"], stored: "en" } },
    { lang: "en-US", stored: "de", want: { ...german, marked: ["de"], stored: "de" } },
    { lang: "de-DE", stored: "xx", want: { ...english, marked: [], stored: "xx" } },
    { lang: "de-DE", stored: "", want: { ...german, marked: ["de"], stored: "de" } },
  ];
  for (const c of cases) {
    it(`browser ${JSON.stringify(c.lang)}, stored ${JSON.stringify(c.stored)}`, async (t) => {
      const { page } = await openPage(t, browser, { lang: c.lang, stored: c.stored });
      assert.deepEqual(await languageState(page), c.want);
    });
  }
});

describe("the stored choice", () => {
  it("a choice made with the switch wins over the browser's language on the next load", async (t) => {
    const { page } = await openPage(t, browser, { lang: "de-DE" });
    await page.locator("#langSw").getByText("EN").click();
    await page.reload();
    assert.deepEqual(await languageState(page), { ...english, marked: ["en"], stored: "en" });
  });
});

describe("storage refused by the browser", () => {
  const cases = [
    { lang: "de-DE", want: german.heading },
    { lang: "en-GB", want: english.heading },
  ];
  for (const c of cases) {
    it(`starts from the browser's language ${c.lang} and still switches`, async (t) => {
      const { page, errors } = await openPage(t, browser, { lang: c.lang, storage: false });
      assert.equal(await text(page, "#s1 h1"), c.want);
      await page.locator("#langSw").getByText("EN").click();
      assert.equal(await text(page, "#s1 h1"), english.heading);
      await page.locator("#langSw").getByText("DE").click();
      assert.equal(await text(page, "#s1 h1"), german.heading);
      assert.deepEqual(await page.$$eval("#langSw b.on", (bs) => bs.map((b) => b.dataset.l)), [
        "de",
      ]);
      assert.deepEqual(errors, []);
    });
  }
});

describe("the document's language", () => {
  it("follows the switch, by mouse and by keyboard", async (t) => {
    const { page } = await openPage(t, browser, { lang: "de-DE" });
    const lang = () => page.evaluate(() => document.documentElement.lang);
    assert.equal(await lang(), "de");
    await page.locator("#langSw").getByText("EN").click();
    assert.equal(await lang(), "en");
    await page.locator("#langSw b[data-l=de]").focus();
    await page.keyboard.press("Enter");
    assert.equal(await lang(), "de");
    assert.deepEqual(await languageState(page), { ...german, marked: ["de"], stored: "de" });
  });

  it("marks the host's German error message on the English page, not its translated warnings", async (t) => {
    const { page } = await openPage(t, browser, { stored: "en" });
    const notes = () =>
      page.$$eval("#perr .note", (ns) => ns.map((n) => [n.textContent, n.closest("[lang]").lang]));
    await page.locator("#go1").click();
    await emit(page, "warn", "Verknüpfung fehlgeschlagen: Desktop");
    assert.deepEqual(await notes(), [["Shortcut failed: Desktop", "en"]]);
    await emit(page, "error", "Ordner lässt sich nicht anlegen");
    assert.deepEqual(await notes(), [["Ordner lässt sich nicht anlegen", "de"]]);
  });
});
