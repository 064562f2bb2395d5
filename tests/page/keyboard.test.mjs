// The wizard without a mouse: Tab reaches every control, Enter and Space work,
// and focused buttons show a ring.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  FRESH,
  SITE,
  hostCalls,
  launchBrowser,
  openPage,
  visiblePanes,
} from "../support/page/page-harness.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

// Presses Tab until focus comes round again; names each stop by id or text.
async function tabStops(page) {
  const stops = [];
  for (let i = 0; i < 30; i++) {
    await page.keyboard.press("Tab");
    const name = await page.evaluate(() => {
      const el = document.activeElement;
      return el === document.body ? null : el.id || el.textContent.trim();
    });
    if (name !== null && stops.includes(name)) break;
    if (name !== null) stops.push(name);
  }
  return stops;
}

describe("Tab order per pane", () => {
  const cases = [
    { name: "Welcome", info: {}, pane: 1, want: ["Optionen", "go1", "DE", "EN"] },
    {
      name: "Welcome, update variant",
      info: { installed: "2.1.0" },
      pane: 1,
      want: ["VANTORIX stattdessen entfernen", "Optionen", "go1", "DE", "EN"],
    },
    {
      name: "Options",
      info: {},
      pane: 2,
      want: ["dir", "Ändern …", "desk", "start", "auto", "Zurück", "Installieren", "DE", "EN"],
    },
    {
      name: "Installing after an error",
      info: {},
      pane: 3,
      error: true,
      want: ["retry", "DE", "EN"],
    },
    { name: "Done", info: {}, pane: 4, want: ["launch", new URL(SITE).host, "Fertig", "DE", "EN"] },
  ];
  for (const c of cases) {
    it(c.name, async (t) => {
      const { page } = await openPage(t, browser, { info: { ...FRESH, ...c.info } });
      await page.evaluate((n) => show(n), c.pane);
      if (c.error) await page.evaluate(() => window.__host.emit("error", "Fehler"));
      assert.deepEqual(await tabStops(page), c.want);
    });
  }
});

describe("keys act", () => {
  it("Enter walks from Welcome to Options and back, Space ticks a box", async (t) => {
    const { page } = await openPage(t, browser);
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    assert.deepEqual(await visiblePanes(page), ["s2"]);
    // Focus follows into the new pane: the next Tab lands on its first control.
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "dir");
    for (let i = 0; i < 4; i++) await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "auto");
    await page.keyboard.press("Space");
    assert.equal(await page.locator("#auto").isChecked(), true);
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    assert.deepEqual(await visiblePanes(page), ["s1"]);
  });

  const activations = [
    {
      name: "help link",
      info: {},
      pane: 4,
      focus: "#s4 a",
      want: ["setupOpen", [`${FRESH.site}/#anleitung`]],
    },
    {
      name: "uninstall link",
      info: { installed: "2.1.0" },
      pane: 1,
      focus: "#footL .link",
      want: ["setupUninstall", []],
    },
    {
      name: "install button",
      info: {},
      pane: 1,
      focus: "#go1",
      want: [
        "setupInstall",
        [{ dir: FRESH.dir, desktop: true, startMenu: true, autostart: false }],
      ],
    },
  ];
  for (const a of activations) {
    for (const key of ["Enter", "Space"]) {
      it(`${key} on the ${a.name}`, async (t) => {
        const { page } = await openPage(t, browser, { info: { ...FRESH, ...a.info } });
        await page.evaluate((n) => show(n), a.pane);
        await page.locator(a.focus).focus();
        await page.keyboard.press(key);
        const calls = (await hostCalls(page)).slice(1).map((c) => [c.name, c.args]);
        assert.deepEqual(calls, [a.want]);
      });
    }
  }

  for (const key of ["Enter", "Space"]) {
    it(`${key} on the language switch`, async (t) => {
      const { page } = await openPage(t, browser);
      await page.locator("#langSw b[data-l=en]").focus();
      await page.keyboard.press(key);
      assert.equal(await page.locator("#s1 h1").textContent(), "Install VANTORIX");
    });
  }
});

describe("focus ring", () => {
  async function ringAfterTab(page, target) {
    for (let i = 0; i < 20; i++) {
      await page.keyboard.press("Tab");
      if (await page.locator(target).evaluate((el) => el === document.activeElement)) break;
    }
    return page.locator(target).evaluate((el) => {
      const s = getComputedStyle(el);
      return {
        focused: el === document.activeElement,
        ring: s.outlineStyle !== "none" && parseFloat(s.outlineWidth) > 0,
      };
    });
  }

  const cases = [
    { target: "#s1 .foot .btn:not(.p)", pane: 1, ring: true },
    { target: "#go1", pane: 1, ring: true },
    { target: "#s2 .row .btn", pane: 2, ring: true },
    { target: "#s4 .btn.p", pane: 4, ring: true },
    { target: "#s4 a", pane: 4, ring: true },
    { target: "#langSw b[data-l=en]", pane: 1, ring: true },
    { target: "#dir", pane: 2, ring: false },
  ];
  for (const c of cases) {
    it(`${c.target} ${c.ring ? "shows" : "shows no"} ring when reached by Tab`, async (t) => {
      const { page } = await openPage(t, browser);
      await page.evaluate((n) => show(n), c.pane);
      assert.deepEqual(await ringAfterTab(page, c.target), { focused: true, ring: c.ring });
    });
  }

  it("a mouse click leaves no ring on a button", async (t) => {
    const { page } = await openPage(t, browser, { answers: { setupPick: { hold: true } } });
    await page.evaluate(() => show(2));
    const btn = page.locator("#s2 .row .btn");
    await btn.click();
    assert.equal(await btn.evaluate((el) => getComputedStyle(el).outlineStyle), "none");
  });
});
