// Starting the installation, progress, warnings, errors and retry.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  FRESH,
  emit,
  hostCalls,
  launchBrowser,
  openPage,
  text,
} from "../support/page/page-harness.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

async function installCalls(page) {
  return (await hostCalls(page)).filter((c) => c.name === "setupInstall").map((c) => c.args);
}

async function progressState(page) {
  return page.evaluate(() => ({
    width: document.getElementById("pbar").style.width,
    msg: document.getElementById("pmsg").textContent,
    notes: [...document.getElementById("perr").children].map((n) => [n.className, n.textContent]),
    retry: !document.getElementById("retry").hidden,
  }));
}

const toOptions = (page) => page.locator("#s1").getByRole("button", { name: "Optionen" }).click();
const installHere = (page) => page.locator(".pane.on .btn.p").click();

describe("the opts record sent to setupInstall", () => {
  const cases = [
    {
      name: "defaults, from Welcome",
      info: {},
      edit: async () => {},
      want: { dir: FRESH.dir, desktop: true, startMenu: true, autostart: false },
    },
    {
      name: "autostart already on",
      info: { autostart: true },
      edit: async () => {},
      want: { dir: FRESH.dir, desktop: true, startMenu: true, autostart: true },
    },
    {
      name: "folder with spaces around it goes untrimmed",
      info: {},
      edit: async (page) => {
        await toOptions(page);
        await page.locator("#dir").fill("  D:\\Apps\\VANTORIX ");
      },
      want: { dir: "  D:\\Apps\\VANTORIX ", desktop: true, startMenu: true, autostart: false },
    },
    {
      name: "empty folder, every box flipped",
      info: { autostart: true },
      edit: async (page) => {
        await toOptions(page);
        await page.locator("#dir").fill("");
        for (const id of ["desk", "start", "auto"]) await page.locator(`#${id}`).click();
      },
      want: { dir: "", desktop: false, startMenu: false, autostart: false },
    },
    {
      name: "setupInfo failed",
      info: null,
      edit: async () => {},
      want: { dir: "", desktop: true, startMenu: true, autostart: false },
    },
  ];
  for (const c of cases) {
    it(c.name, async (t) => {
      const { page } = await openPage(t, browser, { info: c.info && { ...FRESH, ...c.info } });
      await c.edit(page);
      await installHere(page);
      const calls = await installCalls(page);
      assert.deepEqual(calls, [[c.want]]);
      // The host decodes the members in this order.
      assert.deepEqual(Object.keys(calls[0][0]), ["dir", "desktop", "startMenu", "autostart"]);
    });
  }
});

describe("progress, warnings and errors on the Installing pane", () => {
  const p = (pct, msg) => ["progress", { pct, msg }];
  const cases = [
    {
      name: "before any event",
      events: [],
      want: { width: "", msg: "Los geht's", notes: [], retry: false },
    },
    {
      name: "progress moves bar and message",
      events: [
        p(5, "VANTORIX wird geschlossen, falls es läuft …"),
        p(30, "Programmdateien werden kopiert …"),
      ],
      want: { width: "30%", msg: "Programmdateien werden kopiert …", notes: [], retry: false },
    },
    {
      name: "two warnings stack in order",
      events: [
        p(75, "Verknüpfungen werden erstellt …"),
        ["warn", "Verknüpfung fehlgeschlagen: Programs"],
        ["warn", "Verknüpfung fehlgeschlagen: Desktop"],
      ],
      want: {
        width: "75%",
        msg: "Verknüpfungen werden erstellt …",
        notes: [
          ["note", "Verknüpfung fehlgeschlagen: Programs"],
          ["note", "Verknüpfung fehlgeschlagen: Desktop"],
        ],
        retry: false,
      },
    },
    {
      name: "an error replaces the warnings and offers retry",
      events: [
        p(75, "Verknüpfungen werden erstellt …"),
        ["warn", "Verknüpfung fehlgeschlagen: Programs"],
        ["warn", "Verknüpfung fehlgeschlagen: Desktop"],
        ["error", "Windows-Eintrag fehlgeschlagen: Zugriff verweigert"],
      ],
      want: {
        width: "75%",
        msg: "Verknüpfungen werden erstellt …",
        notes: [["note err", "Windows-Eintrag fehlgeschlagen: Zugriff verweigert"]],
        retry: true,
      },
    },
    {
      name: "a second error replaces the first",
      events: [
        ["error", "erster Fehler"],
        ["error", "zweiter Fehler"],
      ],
      want: { width: "", msg: "Los geht's", notes: [["note err", "zweiter Fehler"]], retry: true },
    },
    {
      name: "unknown events change nothing",
      events: [
        ["bogus", "x"],
        ["constructor", "x"],
        ["__proto__", { pct: 50, msg: "x" }],
      ],
      want: { width: "", msg: "Los geht's", notes: [], retry: false },
    },
  ];
  for (const c of cases) {
    it(c.name, async (t) => {
      const { page, errors } = await openPage(t, browser);
      await installHere(page);
      for (const [name, payload] of c.events) await emit(page, name, payload);
      assert.deepEqual(await progressState(page), c.want);
      assert.deepEqual(errors, []);
    });
  }
});

describe("retry", () => {
  it("repeats with the fields as they are now and keeps the last bar until new progress", async (t) => {
    const { page } = await openPage(t, browser);
    await installHere(page);
    await emit(page, "progress", { pct: 30, msg: "Programmdateien werden kopiert …" });
    await emit(page, "warn", "Verknüpfung fehlgeschlagen: Desktop");
    await emit(
      page,
      "error",
      "Alte Version ist noch gesperrt. Schließ VANTORIX und versuch es nochmal",
    );
    // A folder picked while the pane shows the error still lands in the field.
    await emit(page, "picked", "E:\\Spiele");

    await page.getByRole("button", { name: "Nochmal versuchen" }).click();
    assert.deepEqual(await progressState(page), {
      width: "30%",
      msg: "Programmdateien werden kopiert …",
      notes: [],
      retry: false,
    });
    assert.deepEqual(await installCalls(page), [
      [{ dir: FRESH.dir, desktop: true, startMenu: true, autostart: false }],
      [{ dir: "E:\\Spiele\\VANTORIX", desktop: true, startMenu: true, autostart: false }],
    ]);

    await emit(page, "progress", { pct: 5, msg: "VANTORIX wird geschlossen, falls es läuft …" });
    assert.deepEqual(await progressState(page), {
      width: "5%",
      msg: "VANTORIX wird geschlossen, falls es läuft …",
      notes: [],
      retry: false,
    });
  });

  it("the bar's fill follows the percentage on screen", async (t) => {
    const { page } = await openPage(t, browser);
    await installHere(page);
    await emit(page, "progress", { pct: 55, msg: "Bei Windows anmelden (Apps & Features) …" });
    await page.locator("#pbar").evaluate((el) => el.getAnimations().forEach((a) => a.finish()));
    const ratio = await page.evaluate(
      () =>
        document.getElementById("pbar").offsetWidth / document.querySelector(".bar").clientWidth,
    );
    assert.ok(Math.abs(ratio - 0.55) < 0.01, `fill covers ${ratio} of the bar`);
    assert.equal(await text(page, "#pmsg"), "Bei Windows anmelden (Apps & Features) …");
  });
});
