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

/** From Welcome to the Options pane, by its button. */
export async function toOptions(page) {
  await page.locator("#s1 .foot .btn:not(.p)").click();
}

/**
 * From Welcome to the Installing pane, where the host then reports what is
 * given: its progress, notes and an error, in that order.
 * @param {{ pct?: number, msg?: string, warnings?: string[], error?: string }} [host]
 */
export async function toInstalling(page, { pct, msg, warnings = [], error } = {}) {
  await page.locator("#go1").click();
  if (pct !== undefined) await emit(page, "progress", { pct, msg });
  for (const note of warnings) await emit(page, "warn", note);
  if (error !== undefined) await emit(page, "error", error);
}

/** From Welcome through a whole installation to the Done pane, with this checklist. */
export async function toDone(page, checks = CHECKLIST) {
  await page.locator("#go1").click();
  await emit(page, "checks", checks);
  await emit(page, "progress", { pct: 100, msg: "Fertig!" });
  await emit(page, "done", "C:\\Users\\Ana\\AppData\\Local\\VANTORIX\\VANTORIX.exe");
  // The page shows the Done pane a moment after the host's done.
  await page.locator("#s4.on").waitFor();
}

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
    act: toOptions,
  },
  {
    name: "3-installing",
    title: "Installing, with a warning",
    info: FRESH,
    pane: "s3",
    pct: 75,
    act: (page) =>
      toInstalling(page, {
        pct: 75,
        msg: "Verknüpfungen werden erstellt …",
        warnings: ["Verknüpfung fehlgeschlagen: Desktop"],
      }),
  },
  {
    name: "3-installing-error",
    title: "Installing, failed",
    info: FRESH,
    pane: "s3",
    pct: 30,
    act: (page) =>
      toInstalling(page, {
        pct: 30,
        msg: "Programmdateien werden kopiert …",
        error: "Alte Version ist noch gesperrt. Schließ VANTORIX und versuch es nochmal",
      }),
  },
  {
    name: "4-done",
    title: "Done, one check failed",
    info: FRESH,
    pane: "s4",
    act: (page) => toDone(page),
  },
];
