// How the state classes that the scripts set look on screen.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { FRESH, emit, launchBrowser, openPage } from "../support/page/page-harness.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

const ok = "rgb(62, 232, 165)";
const bad = "rgb(255, 107, 129)";
const ink = "rgb(11, 8, 18)";

async function setUp(page) {
  await page.locator("#go1").click();
  await emit(page, "warn", "Verknüpfung fehlgeschlagen: Desktop");
  await emit(page, "checks", [
    { name: "VANTORIX.exe installiert", ok: true },
    { name: "Verknüpfung im Startmenü", ok: false },
  ]);
}

const cases = [
  ["current stage label", "#steps li.on", "color", "rgb(255, 255, 255)"],
  ["current stage badge", "#steps li.on i", "color", ink],
  ["current stage badge has no ring", "#steps li.on i", "border-top-width", "0px"],
  ["finished stage label", "#steps li.done", "color", "rgb(162, 155, 198)"],
  ["finished stage badge", "#steps li.done i", "border-top-color", ok],
  ["later stage label", "#steps li:last-child", "color", "rgb(133, 126, 169)"],
  ["stage badge font", "#steps li i", "font-style", "normal"],
  ["warning note", "#perr .note", "color", "rgb(255, 217, 138)"],
  ["passed check mark", "#checks li:not(.no) b", "color", ok],
  ["failed check mark", "#checks li.no b", "color", bad],
  ["primary button ink", "#s2 .btn.p", "color", ink],
  ["folder field font", "#dir", "font-size", "12.5px"],
  ["page background", "body", "background-color", "rgb(8, 7, 15)"],
  ["heading size", "#s1 h1", "font-size", "26px"],
];

describe("looks of the page's states", () => {
  for (const [name, selector, property, want] of cases) {
    it(name, async (t) => {
      const { page } = await openPage(t, browser);
      await setUp(page);
      const got = await page
        .locator(selector)
        .first()
        .evaluate((el, p) => getComputedStyle(el).getPropertyValue(p), property);
      assert.equal(got, want);
    });
  }

  it("an error note is red and the update link is an underlined muted link", async (t) => {
    const { page } = await openPage(t, browser, { info: { ...FRESH, installed: "2.1.0" } });
    const link = await page.locator("#footL .link").evaluate((el) => {
      const s = getComputedStyle(el);
      return [s.color, s.textDecorationLine, s.cursor];
    });
    assert.deepEqual(link, ["rgb(162, 155, 198)", "underline", "pointer"]);
    await page.locator("#go1").click();
    await emit(page, "error", "Fehler");
    const note = await page.locator("#perr .note.err").evaluate((el) => getComputedStyle(el).color);
    assert.equal(note, "rgb(255, 179, 191)");
  });
});
