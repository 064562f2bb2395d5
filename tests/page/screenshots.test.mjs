// Pictures of every pane in both languages, for a person to look at.
// Written to build/screenshots/page/.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import {
  FRESH,
  emit,
  freezeClock,
  launchBrowser,
  openPage,
  visiblePanes,
} from "../support/page/page-harness.mjs";

const outDir = join(
  dirname(fileURLToPath(import.meta.url)),
  "..",
  "..",
  "build",
  "screenshots",
  "page",
);

let browser;
before(async () => {
  browser = await launchBrowser();
  mkdirSync(outDir, { recursive: true });
});
after(() => browser?.close());

const checklist = [
  { name: "VANTORIX.exe installiert", ok: true },
  { name: "Eintrag in Windows „Apps“ (Deinstallieren möglich)", ok: true },
  { name: "Verknüpfung auf dem Desktop", ok: true },
  { name: "Verknüpfung im Startmenü", ok: false },
  { name: "Startet mit Windows", ok: true },
];

const scenes = [
  { name: "1-welcome", info: { ...FRESH, running: true }, pane: "s1", act: async () => {} },
  {
    name: "1-welcome-update",
    info: { ...FRESH, installed: "2.1.0" },
    pane: "s1",
    act: async () => {},
  },
  {
    name: "2-options",
    info: { ...FRESH, autostart: true },
    pane: "s2",
    act: async (page) => page.locator("#s1 .foot .btn:not(.p)").click(),
  },
  {
    name: "3-installing",
    pane: "s3",
    act: async (page) => {
      await page.locator("#go1").click();
      await emit(page, "progress", { pct: 75, msg: "Verknüpfungen werden erstellt …" });
      await emit(page, "warn", "Verknüpfung fehlgeschlagen: Desktop");
    },
  },
  {
    name: "3-installing-error",
    pane: "s3",
    act: async (page) => {
      await page.locator("#go1").click();
      await emit(page, "progress", { pct: 30, msg: "Programmdateien werden kopiert …" });
      await emit(
        page,
        "error",
        "Alte Version ist noch gesperrt. Schließ VANTORIX und versuch es nochmal",
      );
    },
  },
  {
    name: "4-done",
    pane: "s4",
    act: async (page) => {
      await freezeClock(page);
      await page.locator("#go1").click();
      await emit(page, "checks", checklist);
      await emit(page, "progress", { pct: 100, msg: "Fertig!" });
      await emit(page, "done", "C:\\Users\\Ana\\AppData\\Local\\VANTORIX\\VANTORIX.exe");
      await page.clock.runFor(400);
    },
  },
];

describe("screenshots", () => {
  for (const lang of ["de", "en"]) {
    for (const s of scenes) {
      it(`${s.name} (${lang})`, async (t) => {
        // The Done scene takes over the clock, which belongs to the context.
        const { page } = await openPage(t, browser, {
          info: s.info ?? FRESH,
          stored: lang,
          ownContext: true,
        });
        await s.act(page);
        assert.deepEqual(await visiblePanes(page), [s.pane]);
        await page.screenshot({
          path: join(outDir, `${s.name}-${lang}.png`),
          animations: "disabled",
        });
      });
    }
  }
});
