// The page in its 800 × 560 window: nothing scrolls, nothing spills, one pane.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { FRESH, launchBrowser, openPage } from "../support/page/page-harness.mjs";
import { CHECKLIST, toDone, toInstalling, toOptions } from "../support/page/page-scenes.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

const longPath = `C:\\${"Sehr langer Ordnername\\".repeat(8)}`.padEnd(200, "x");
const longNote = `Verknüpfung fehlgeschlagen: ${"Ein sehr langer Hinweis ohne Ende ".repeat(8)}${"X".repeat(80)}`;

// The panes as the shared scenes reach them, with the longest texts they
// may have to hold.
const scenes = [
  {
    name: "Welcome, update variant, running",
    info: { installed: "2.1.0", running: true },
    act: async () => {},
  },
  { name: "Welcome, fresh, running", info: { running: true }, act: async () => {} },
  { name: "Options with a 200-character folder", info: { dir: longPath }, act: toOptions },
  {
    name: "Installing with long notes",
    info: {},
    act: (page) =>
      toInstalling(page, {
        pct: 75,
        msg: "Verknüpfungen werden erstellt …",
        warnings: [longNote, "Verknüpfung fehlgeschlagen: Desktop"],
      }),
  },
  {
    name: "Installing with a long error",
    info: {},
    act: (page) =>
      toInstalling(page, {
        error: `Ordner ${longPath} lässt sich nicht anlegen: Zugriff verweigert`,
      }),
  },
  {
    name: "Done with a full checklist",
    info: { autostart: true },
    act: (page) => toDone(page, CHECKLIST),
  },
];

// Measures what a user would notice: page scroll, a pane whose content is cut
// off or spills out of the main area, a footer that is not at the bottom.
function measure(page) {
  return page.evaluate(() => {
    // Measure the settled layout, not a pane halfway through its entrance.
    for (const a of document.getAnimations()) {
      if (a.effect.getTiming().iterations !== Infinity) a.finish();
    }
    const doc = document.scrollingElement;
    const main = document.querySelector(".main").getBoundingClientRect();
    const pad = { bottom: 28, side: 36 };
    const panes = [...document.querySelectorAll(".pane")].filter(
      (p) => p.getClientRects().length > 0,
    );
    const pane = panes[0];
    const spilled = [...pane.querySelectorAll("*")]
      .filter((el) => el.getClientRects().length > 0)
      .filter((el) => {
        // Text wider than its own box counts too, except in the field, which scrolls.
        if (el.tagName !== "INPUT" && el.scrollWidth > el.clientWidth) return true;
        const r = el.getBoundingClientRect();
        return r.bottom > main.bottom - pad.bottom + 0.5 || r.right > main.right - pad.side + 0.5;
      })
      .map((el) => el.id || el.className || el.tagName);
    return {
      mainBox: [main.left, main.right, main.top, main.bottom].map(Math.round),
      pageScrolls: doc.scrollHeight > window.innerHeight || doc.scrollWidth > window.innerWidth,
      panesShown: panes.length,
      paneOverflows: pane.scrollHeight > pane.clientHeight,
      spilled,
      footGap: Math.round(
        main.bottom - pad.bottom - pane.querySelector(".foot").getBoundingClientRect().bottom,
      ),
      sideOverflows:
        document.querySelector(".side").scrollHeight > document.querySelector(".side").clientHeight,
    };
  });
}

describe("fits the window", () => {
  for (const lang of ["de", "en"]) {
    for (const s of scenes) {
      it(`${s.name} (${lang})`, async (t) => {
        const { page } = await openPage(t, browser, {
          stored: lang,
          info: { ...FRESH, ...s.info },
        });
        await s.act(page);
        assert.deepEqual(await measure(page), {
          mainBox: [250, 800, 0, 560],
          pageScrolls: false,
          panesShown: 1,
          paneOverflows: false,
          spilled: [],
          footGap: 0,
          sideOverflows: false,
        });
      });
    }
  }

  it("a long folder path scrolls inside its field", async (t) => {
    const { page } = await openPage(t, browser, { info: { ...FRESH, dir: longPath } });
    await page.evaluate(() => show(2));
    const field = await page
      .locator("#dir")
      .evaluate((el) => ({ scroll: el.scrollWidth, width: el.clientWidth }));
    assert.ok(field.scroll > field.width, JSON.stringify(field));
  });
});

describe("selection", () => {
  it("text outside the folder field cannot be selected", async (t) => {
    const { page } = await openPage(t, browser);
    for (const selector of ["#s1 h1", "#intro", ".feat > div", ".brand"]) {
      await page.locator(selector).first().click({ clickCount: 3 });
      assert.equal(await page.evaluate(() => String(window.getSelection())), "", selector);
    }
    await page.keyboard.press("Control+A");
    assert.equal(await page.evaluate(() => String(window.getSelection())), "");
  });

  it("the folder field's text can be selected", async (t) => {
    const { page } = await openPage(t, browser);
    await page.evaluate(() => show(2));
    await page.locator("#dir").dblclick();
    const selected = await page
      .locator("#dir")
      .evaluate((el) => el.value.slice(el.selectionStart, el.selectionEnd));
    assert.notEqual(selected, "");
  });
});

describe("checkbox rows", () => {
  const rows = [
    { pane: 2, box: "desk", label: "Verknüpfung auf dem Desktop", initially: true },
    { pane: 2, box: "start", label: "Eintrag im Startmenü", initially: true },
    { pane: 2, box: "auto", label: "Mit Windows starten", initially: false },
    { pane: 4, box: "launch", label: "VANTORIX jetzt starten", initially: true },
  ];
  for (const r of rows) {
    it(`clicking the text "${r.label}" toggles ${r.box}`, async (t) => {
      const { page } = await openPage(t, browser);
      await page.evaluate((n) => show(n), r.pane);
      const checked = () => page.locator(`#${r.box}`).isChecked();
      assert.equal(await checked(), r.initially);
      await page.getByText(r.label, { exact: true }).click();
      assert.equal(await checked(), !r.initially);
      await page.getByText(r.label, { exact: true }).click();
      assert.equal(await checked(), r.initially);
    });
  }
});
