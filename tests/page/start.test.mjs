// What the Welcome and Options panes show once the host has answered.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { FRESH, hostCalls, launchBrowser, openPage, text } from "../support/page/page-harness.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

async function welcome(page) {
  return {
    heading: await text(page, "#s1 h1"),
    intro: await text(page, "#intro"),
    footL: await page.locator("#footL").innerHTML(),
    go1: await text(page, "#go1"),
    installButton: await text(page, "#s2 .btn.p"),
    runNote: await page.locator("#runNote").isVisible(),
  };
}

const freshTexts = {
  heading: "VANTORIX installieren",
  intro: "Deine Roblox-Konten nebeneinander, sicher im eigenen Tresor.",
  footL: "Keine Administratorrechte nötig",
  go1: "Installieren",
  installButton: "Installieren",
};

const updateTexts = (installed) => ({
  heading: "VANTORIX aktualisieren",
  intro: `Version ${installed} ist schon installiert. Das Setup bringt sie auf 2.2.0. Konten und Einstellungen bleiben erhalten.`,
  footL: '<span class="link" tabindex="0" role="button">VANTORIX stattdessen entfernen</span>',
  go1: "Aktualisieren",
  installButton: "Installieren",
});

describe("Welcome pane after setupInfo", () => {
  const cases = [
    { name: "fresh install", info: {}, want: { ...freshTexts, runNote: false } },
    {
      name: "fresh install, copy running",
      info: { running: true },
      want: { ...freshTexts, runNote: true },
    },
    {
      name: "older version installed",
      info: { installed: "2.1.0" },
      want: { ...updateTexts("2.1.0"), runNote: false },
    },
    {
      name: "same version installed",
      info: { installed: "2.2.0" },
      want: { ...updateTexts("2.2.0"), runNote: false },
    },
    {
      name: "installed and running",
      info: { installed: "2.1.0", running: true },
      want: { ...updateTexts("2.1.0"), runNote: true },
    },
    { name: "setupInfo fails", info: null, want: { ...freshTexts, runNote: false } },
  ];
  for (const c of cases) {
    it(c.name, async (t) => {
      const { page, errors } = await openPage(t, browser, {
        info: c.info && { ...FRESH, ...c.info },
      });
      assert.deepEqual(await welcome(page), c.want);
      assert.deepEqual(errors, []);
    });
  }
});

describe("fields filled from setupInfo", () => {
  const cases = [
    {
      name: "autostart off",
      info: { autostart: false },
      want: { dir: FRESH.dir, ver: "Version 2.2.0", auto: false },
    },
    {
      name: "autostart on",
      info: { autostart: true },
      want: { dir: FRESH.dir, ver: "Version 2.2.0", auto: true },
    },
    {
      name: "installed elsewhere",
      info: { installed: "2.1.0", dir: "D:\\Tools\\VANTORIX", autostart: true },
      want: { dir: "D:\\Tools\\VANTORIX", ver: "Version 2.2.0", auto: true },
    },
    { name: "setupInfo fails", info: null, want: { dir: "", ver: "", auto: false } },
  ];
  for (const c of cases) {
    it(c.name, async (t) => {
      const { page } = await openPage(t, browser, { info: c.info && { ...FRESH, ...c.info } });
      const got = await page.evaluate(() => ({
        dir: document.getElementById("dir").value,
        ver: document.getElementById("ver").textContent,
        auto: document.getElementById("auto").checked,
        desk: document.getElementById("desk").checked,
        start: document.getElementById("start").checked,
      }));
      // Desktop and Start menu are always offered ticked, whatever the host says.
      assert.deepEqual(got, { ...c.want, desk: true, start: true });
    });
  }
});

describe("host calls at load", () => {
  it("asks for setupInfo once, after the event handler exists", async (t) => {
    const { page } = await openPage(t, browser);
    assert.deepEqual(await hostCalls(page), [{ name: "setupInfo", args: [], evReady: true }]);
  });

  it("the update variant's link calls setupUninstall and leaves the page as it was", async (t) => {
    const { page } = await openPage(t, browser, {
      info: { ...FRESH, installed: "2.1.0" },
      answers: { setupUninstall: { reject: "VANTORIX wurde nicht gefunden" } },
    });
    const before = await page.locator("body").innerHTML();
    await page.getByText("VANTORIX stattdessen entfernen").click();
    assert.deepEqual(
      (await hostCalls(page)).map((c) => [c.name, c.args]),
      [
        ["setupInfo", []],
        ["setupUninstall", []],
      ],
    );
    assert.equal(await page.locator("body").innerHTML(), before);
  });
});
