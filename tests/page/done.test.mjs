// The end of an installation: the Done pane, its checklist, Finish and help.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  FRESH,
  SITE,
  emit,
  freezeClock,
  hostCalls,
  launchBrowser,
  openPage,
  settle,
  visiblePanes,
} from "../support/page/page-harness.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

const exePath = "C:\\Users\\Ana\\AppData\\Local\\VANTORIX\\VANTORIX.exe";

async function callsAfterLoad(page) {
  return (await hostCalls(page)).slice(1).map((c) => [c.name, c.args]);
}

async function callCount(page, n) {
  await page.waitForFunction((n) => window.__host.calls.length >= n, n);
}

describe("done", () => {
  it("shows the Done pane 400 ms after the event, not before", async (t) => {
    const { page } = await openPage(t, browser, { ownContext: true });
    await freezeClock(page);
    await page.locator("#go1").click();
    await emit(page, "progress", { pct: 100, msg: "Fertig!" });
    await emit(page, "done", exePath);
    await page.clock.runFor(399);
    assert.deepEqual(await visiblePanes(page), ["s3"]);
    await page.clock.runFor(1);
    assert.deepEqual(await visiblePanes(page), ["s4"]);
  });
});

describe("checklist", () => {
  const cases = [
    {
      name: "all passed",
      lists: [
        [
          { name: "VANTORIX.exe installiert", ok: true },
          { name: "Startet mit Windows", ok: true },
        ],
      ],
      want: [
        ["", "✓", "VANTORIX.exe installiert"],
        ["", "✓", "Startet mit Windows"],
      ],
    },
    {
      name: "one failed item",
      lists: [
        [
          { name: "VANTORIX.exe installiert", ok: true },
          { name: "Verknüpfung im Startmenü", ok: false },
          { name: "Verknüpfung auf dem Desktop", ok: true },
        ],
      ],
      want: [
        ["", "✓", "VANTORIX.exe installiert"],
        ["no", "!", "Verknüpfung im Startmenü"],
        ["", "✓", "Verknüpfung auf dem Desktop"],
      ],
    },
    { name: "empty list", lists: [[]], want: [] },
    {
      name: "a later list replaces an earlier one",
      lists: [
        [{ name: "alt", ok: false }],
        [{ name: "Eintrag in Windows „Apps“ (Deinstallieren möglich)", ok: true }],
      ],
      want: [["", "✓", "Eintrag in Windows „Apps“ (Deinstallieren möglich)"]],
    },
  ];
  for (const c of cases) {
    it(c.name, async (t) => {
      const { page } = await openPage(t, browser);
      for (const list of c.lists) await emit(page, "checks", list);
      const items = await page.$$eval("#checks > li", (lis) =>
        lis.map((li) => [
          li.className,
          li.querySelector("b").textContent,
          li.lastChild.textContent,
        ]),
      );
      assert.deepEqual(items, c.want);
    });
  }
});

describe("Finish", () => {
  const cases = [
    {
      name: "launch ticked",
      untick: false,
      launch: { resolve: null },
      want: ["setupLaunch", "setupClose"],
    },
    {
      name: "launch ticked, launch fails",
      untick: false,
      launch: { reject: "nicht installiert" },
      want: ["setupLaunch", "setupClose"],
    },
    { name: "launch unticked", untick: true, launch: { resolve: null }, want: ["setupClose"] },
  ];
  for (const c of cases) {
    it(c.name, async (t) => {
      const { page } = await openPage(t, browser, { answers: { setupLaunch: c.launch } });
      await page.evaluate(() => show(4));
      if (c.untick) await page.getByText("VANTORIX jetzt starten").click();
      await page.getByRole("button", { name: "Fertig" }).click();
      await callCount(page, 1 + c.want.length);
      assert.deepEqual(
        await callsAfterLoad(page),
        c.want.map((name) => [name, []]),
      );
    });
  }

  it("closes only once the launch has settled", async (t) => {
    const { page } = await openPage(t, browser, { answers: { setupLaunch: { hold: true } } });
    await page.evaluate(() => show(4));
    await page.getByRole("button", { name: "Fertig" }).click();
    assert.deepEqual(await callsAfterLoad(page), [["setupLaunch", []]]);
    await settle(page, "setupLaunch", { reject: "nicht installiert" });
    await callCount(page, 3);
    assert.deepEqual(await callsAfterLoad(page), [
      ["setupLaunch", []],
      ["setupClose", []],
    ]);
  });

  it("a double click starts the application once", async (t) => {
    const { page } = await openPage(t, browser);
    await page.evaluate(() => show(4));
    await page.getByRole("button", { name: "Fertig" }).dblclick();
    await callCount(page, 3);
    assert.deepEqual(await callsAfterLoad(page), [
      ["setupLaunch", []],
      ["setupClose", []],
    ]);
  });
});

describe("help link", () => {
  it("shows the website's host name and opens its guide", async (t) => {
    const { page } = await openPage(t, browser);
    await page.evaluate(() => show(4));
    const link = page.locator("#s4 a");
    assert.equal(await link.textContent(), new URL(SITE).host);
    assert.equal(await link.getAttribute("href"), null);
    await link.click();
    assert.deepEqual(await callsAfterLoad(page), [["setupOpen", [`${SITE}/#anleitung`]]]);
  });

  it("asks the host for nothing while the website is unknown", async (t) => {
    const { page } = await openPage(t, browser, { info: null });
    await page.evaluate(() => show(4));
    await page.locator("#s4 a").click();
    assert.deepEqual(await callsAfterLoad(page), []);
  });
});
