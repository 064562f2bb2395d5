// The panes as a user meets them, one scene each: the setup information the
// page starts with, the pane it ends on and what gets it there. Shared by the
// pictures of the page and the tests that judge those pictures.
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { FRESH, emit } from "./page-harness.mjs";

/** Where the pictures of the page go, for a person to look at. */
export const PICTURE_DIR = join(
  dirname(fileURLToPath(import.meta.url)),
  "..",
  "..",
  "..",
  "build",
  "screenshots",
  "page",
);

export const CHECKLIST = [
  { name: "VANTORIX.exe installiert", ok: true },
  { name: "Eintrag in Windows „Apps“ (Deinstallieren möglich)", ok: true },
  { name: "Verknüpfung auf dem Desktop", ok: true },
  { name: "Verknüpfung im Startmenü", ok: false },
  { name: "Startet mit Windows", ok: true },
];

// Every pane, with every element it can show: notes, the retry button, a
// checklist with a failed item, the update variant's link. name: the
// pictures' file name; title: the tests' name; pane: the pane shown at the
// end; pct: the progress shown, where the Installing pane is; act: what
// gets the page there.
export const SCENES = [
  {
    name: "1-welcome",
    title: "Welcome, running",
    info: { ...FRESH, running: true },
    pane: "s1",
    act: async () => {},
  },
  {
    name: "1-welcome-update",
    title: "Welcome, update variant",
    info: { ...FRESH, installed: "2.1.0" },
    pane: "s1",
    act: async () => {},
  },
  {
    name: "2-options",
    title: "Options",
    info: { ...FRESH, autostart: true },
    pane: "s2",
    act: async (page) => page.locator("#s1 .foot .btn:not(.p)").click(),
  },
  {
    name: "3-installing",
    title: "Installing, with a warning",
    info: FRESH,
    pane: "s3",
    pct: 75,
    act: async (page) => {
      await page.locator("#go1").click();
      await emit(page, "progress", { pct: 75, msg: "Verknüpfungen werden erstellt …" });
      await emit(page, "warn", "Verknüpfung fehlgeschlagen: Desktop");
    },
  },
  {
    name: "3-installing-error",
    title: "Installing, failed",
    info: FRESH,
    pane: "s3",
    pct: 30,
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
    title: "Done, one check failed",
    info: FRESH,
    pane: "s4",
    act: async (page) => {
      await page.locator("#go1").click();
      await emit(page, "checks", CHECKLIST);
      await emit(page, "progress", { pct: 100, msg: "Fertig!" });
      await emit(page, "done", "C:\\Users\\Ana\\AppData\\Local\\VANTORIX\\VANTORIX.exe");
      // The page shows the Done pane a moment after the host's done.
      await page.locator("#s4.on").waitFor();
    },
  },
];
