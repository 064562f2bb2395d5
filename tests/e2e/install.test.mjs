// The real setup program installs VANTORIX as a user would, through its page:
// a fresh installation from Welcome to Done, then an update over a running
// copy, with what each leaves in the prefix's registry, files and processes.
import assert from "node:assert/strict";
import { appendFileSync, readFileSync } from "node:fs";
import { test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import {
  applicationWindows,
  endPrograms,
  poll,
  registryKeys,
} from "../support/wine/prefix-state.mjs";
import { RUN_KEY, UNINSTALL_KEY } from "../support/expected/registry-keys.mjs";
import {
  applicationImage,
  checklist,
  setupPrefixPerFile,
  expectCleanEnd,
  hostEvents,
  openSetup,
} from "../support/harness/e2e-session.mjs";
import { tickedChecklist } from "../support/expected/checklist.mjs";
import { assertUninstallEntry } from "../support/expected/uninstall-entry.mjs";

await ownDisplay();

const shared = setupPrefixPerFile();
const { installFolder, installedExe } = shared;
const image = applicationImage();

async function expectAllTicked(page) {
  assert.deepEqual(await checklist(page), tickedChecklist());
}

test("a fresh installation from Welcome to Done leaves the entry, the program, its shortcuts and autostart; Finish without launch starts nothing", async (t) => {
  const started = new Date();
  const session = await openSetup(t, shared.prefix);
  const { page, harness } = session;

  assert.equal(await page.textContent("#s1 h1"), "VANTORIX installieren");
  assert.equal(await page.textContent("#go1"), "Installieren");
  assert.equal(await page.isHidden("#runNote"), true);
  await page.locator("#s1 button", { hasText: "Optionen" }).click();
  await page.waitForSelector("#s2.on");
  assert.equal(await page.inputValue("#dir"), installFolder());
  assert.deepEqual(
    [await page.isChecked("#desk"), await page.isChecked("#start"), await page.isChecked("#auto")],
    [true, true, false],
  );
  await page.check("#auto");
  await page.locator("#s2 button", { hasText: "Installieren" }).click();
  await page.waitForSelector("#s4.on");
  await expectAllTicked(page);

  const events = hostEvents(harness);
  assert.deepEqual(
    events.filter((e) => e.event === "progress").map((e) => e.payload.pct),
    [5, 15, 30, 55, 75, 92, 100],
  );
  // The program pauses 180 ms after announcing each stage, so that each can
  // be read. Timed where the host hands the script over, on the window's
  // thread, which may pick up one event a little later than the next.
  const progressAt = harness
    .recordsOf("executeScript")
    .filter((r) => r.script.startsWith('window.__ev("progress"'))
    .map((r) => r.at.qpcMs);
  const gaps = progressAt.slice(1).map((at, i) => at - progressAt[i]);
  assert.ok(
    gaps.every((gap) => gap >= 180 - 40),
    `stages at least about 180 ms apart: ${gaps.map(Math.round).join(", ")} ms`,
  );
  assert.ok(progressAt.at(-1) - progressAt[0] >= 6 * 180, "six pauses between the seven stages");
  assert.deepEqual(
    events.slice(-3).map((e) => e.event),
    ["checks", "progress", "done"],
  );
  assert.equal(events.at(-1).payload, installedExe());
  assert.deepEqual(
    events.filter((e) => e.event === "warn" || e.event === "error"),
    [],
  );

  const site = await page.evaluate(() => info.site);
  const keys = await registryKeys(shared.prefix, UNINSTALL_KEY, RUN_KEY);
  const text = (data) => ({ type: "REG_SZ", data });
  assertUninstallEntry(keys[UNINSTALL_KEY], {
    since: started,
    exe: installedExe(),
    folder: installFolder(),
    site,
    kib: Math.floor(image.length / 1024),
  });
  assert.deepEqual(keys[RUN_KEY].VANTORIX, text(`"${installedExe()}"`));
  assert.ok(
    readFileSync(shared.prefix.unixPath(installedExe())).equals(image),
    "the carried image",
  );
  for (const folder of [shared.folders.programs, shared.folders.desktop])
    assert.ok(shared.prefix.exists(`${folder}\\VANTORIX.lnk`), `shortcut in ${folder}`);

  await page.uncheck("#launch");
  await page.locator("#s4 button", { hasText: "Fertig" }).click();
  await expectCleanEnd(shared.prefix, session);
  assert.deepEqual(await applicationWindows(shared.prefix), []);
});

test("an update closes the running copy and replaces it; Finish with launch starts the new one", async (t) => {
  t.after(() => endPrograms(shared.prefix, "VANTORIX.exe"));
  // Bytes after a program's image do not keep it from running, and tell the
  // previous file from the new.
  appendFileSync(shared.prefix.unixPath(installedExe()), "an older build");
  const previous = shared.prefix.start(installedExe());
  const [running] = await poll(
    async () => {
      const apps = await applicationWindows(shared.prefix);
      return apps.length === 1 && apps[0].text.includes("gestartet") && apps;
    },
    { what: "the installed copy running" },
  );

  const session = await openSetup(t, shared.prefix);
  const { page } = session;
  assert.equal(await page.textContent("#s1 h1"), "VANTORIX aktualisieren");
  assert.equal(await page.textContent("#go1"), "Aktualisieren");
  assert.equal(
    await page.textContent("#intro"),
    "Version 2.2.0 ist schon installiert. Das Setup bringt sie auf 2.2.0. Konten und Einstellungen bleiben erhalten.",
  );
  assert.equal(await page.isVisible("#runNote"), true);
  assert.equal(await page.isChecked("#auto"), true, "autostart as installed");

  await page.click("#go1");
  await page.waitForSelector("#s4.on");
  await expectAllTicked(page);
  // The setup ended the previous copy with exit status 0, then wrote the new file.
  assert.deepEqual(await previous.exited, { code: 0, signal: null });
  assert.ok(readFileSync(shared.prefix.unixPath(installedExe())).equals(image), "the new image");

  assert.equal(await page.isChecked("#launch"), true);
  await page.locator("#s4 button", { hasText: "Fertig" }).click();
  await expectCleanEnd(shared.prefix, session);
  const [started] = await poll(
    async () => {
      const apps = await applicationWindows(shared.prefix);
      return apps.length === 1 && apps[0].text !== "" && apps;
    },
    { what: "the new copy showing its window" },
  );
  assert.notEqual(started.pid, running.pid);
  assert.equal(started.path.toLowerCase(), installedExe().toLowerCase());
  assert.match(started.text, /Platzhalter-Anwendung des Setup-Projekts\ngestartet$/);
});
