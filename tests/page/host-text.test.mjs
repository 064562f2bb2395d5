// Text from the host is shown as text: markup in it is displayed, never run.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { emit, launchBrowser, openPage } from "../support/page/page-harness.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

const hostile = [
  "Ordner <b>C:\\x</b> lässt sich nicht anlegen",
  '<img src="x.png" onerror="window.__ran = 1">',
  "<script>window.__ran = 1</script>&amp; &lt;",
];

const placements = [
  { name: "error", send: (page, s) => emit(page, "error", s), where: "#perr", want: (s) => s },
  { name: "warning", send: (page, s) => emit(page, "warn", s), where: "#perr", want: (s) => s },
  {
    name: "progress message",
    send: (page, s) => emit(page, "progress", { pct: 10, msg: s }),
    where: "#pmsg",
    want: (s) => s,
  },
  {
    name: "checklist name",
    send: (page, s) => emit(page, "checks", [{ name: s, ok: false }]),
    where: "#checks",
    want: (s) => `!${s}`,
  },
];

describe("host texts with markup", () => {
  for (const p of placements) {
    for (const s of hostile) {
      it(`${p.name}: ${s}`, async (t) => {
        const { page, origin, requests } = await openPage(t, browser);
        await page.locator("#go1").click();
        await p.send(page, s);
        const shown = await page.locator(p.where).evaluate((el) => ({
          text: el.textContent,
          elements: [...el.querySelectorAll("*")].map((e) => e.tagName),
        }));
        assert.equal(shown.text, p.want(s));
        assert.ok(
          !shown.elements.some((tag) => ["IMG", "SCRIPT"].includes(tag)),
          shown.elements.join(),
        );
        assert.equal(await page.evaluate(() => window.__ran), undefined);
        assert.deepEqual(requests, [origin]);
      });
    }
  }

  it("a picked path stays a value", async (t) => {
    const { page } = await openPage(t, browser);
    const path = 'D:\\<img src=x onerror="window.__ran=1">';
    await emit(page, "picked", path);
    assert.equal(await page.locator("#dir").inputValue(), `${path}\\VANTORIX`);
    assert.equal(await page.evaluate(() => window.__ran), undefined);
    assert.equal(await page.locator("img").count(), 0);
  });

  it("setup information with markup is shown as text", async (t) => {
    const { page } = await openPage(t, browser, {
      info: {
        version: "<i>2.2.0</i>",
        dir: "C:\\x",
        installed: "<b>1</b>",
        running: false,
        autostart: false,
        site: "x",
      },
    });
    assert.equal(await page.locator("#ver").textContent(), "Version <i>2.2.0</i>");
    assert.equal(
      await page.locator("#intro").textContent(),
      "Version <b>1</b> ist schon installiert. Das Setup bringt sie auf <i>2.2.0</i>. Konten und Einstellungen bleiben erhalten.",
    );
    assert.equal(await page.locator("#intro *").count(), 0);
  });
});
