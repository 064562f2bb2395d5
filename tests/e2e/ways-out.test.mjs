// How the real setup program ends: closed by the user in the middle of an
// installation (which it finishes first; its close button is greyed until the
// installation has ended, with the Done pane or with an error), handing over
// to the application's uninstaller, and refusing the uninstaller when there
// is none.
import assert from "node:assert/strict";
import { copyFileSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import {
  endPrograms,
  poll,
  prefixState,
  probe,
  processesNamed,
  recordInstallation,
  registryKeys,
  windowsOf,
} from "../support/wine/prefix-state.mjs";
import { RUN_KEY, UNINSTALL_KEY } from "../support/expected/registry-keys.mjs";
import {
  IMAGE_FILE,
  applicationImage,
  checklist,
  setupPrefixPerFile,
  endsWithin,
  expectCleanEnd,
  hostEvents,
  openSetup,
} from "../support/harness/e2e-session.mjs";
import { tickedChecklist } from "../support/expected/checklist.mjs";
import { buildDir } from "../support/harness/host-harness.mjs";
import { assertUninstallEntry } from "../support/expected/uninstall-entry.mjs";

await ownDisplay();

const shared = setupPrefixPerFile();
const STAGED_SETUP = join(buildDir, "test-programs", "setup-staged", "VANTORIX-Setup-staged.exe");

// Each shortcut takes PowerShell this long: an installation long enough to
// look at it in the middle.
const SLOW_SHORTCUTS = { VX_FAKE_PS_DELAY: "4000" };
const SHORTCUT_STAGE = 75;
const VERIFY_STAGE = 92;

function stageAnnounced(harness, pct) {
  return harness.waitForRecord("executeScript", (r) =>
    r.script.startsWith(`window.__ev("progress",{"pct":${pct},`),
  );
}

async function closeItem(harness) {
  return (await harness.windowState()).closeMenu;
}

test("closed while it installs, the setup finishes the installation and then ends by itself", async (t) => {
  const started = new Date();
  // Each shortcut takes PowerShell 1.5 s, long enough to close during one.
  const session = await openSetup(t, shared.prefix, { env: { VX_FAKE_PS_DELAY: "1500" } });
  const { page, harness } = session;
  const exe = shared.installedExe();
  const desktopLink = `${shared.folders.desktop}\\VANTORIX.lnk`;
  await page.locator("#s1 button", { hasText: "Optionen" }).click();
  await page.check("#auto");
  await page.locator("#s2 button", { hasText: "Installieren" }).click();
  await page.waitForFunction(
    () => document.getElementById("pmsg").textContent === "Verknüpfungen werden erstellt …",
  );
  // As another program, or a system that lets Alt+F4 through, would close it.
  harness.closeWindow();
  assert.equal(shared.prefix.exists(desktopLink), false, "closed before the shortcuts were made");

  await expectCleanEnd(shared.prefix, session);
  const events = hostEvents(harness);
  assert.deepEqual(
    events.slice(-3).map((e) => e.event),
    ["checks", "progress", "done"],
  );
  assert.deepEqual(
    events.filter((e) => e.event === "done"),
    [{ event: "done", payload: exe }],
    JSON.stringify(events),
  );
  assert.deepEqual(events.filter((e) => e.event === "progress").at(-1).payload, {
    pct: 100,
    msg: "Fertig!",
  });
  // Asked to close before the outcome, the window closed only after the page had it.
  const at = (test) => harness.records.findIndex(test);
  const askedAt = at((r) => r.kind === "closeWindowRequested");
  const doneAt = at((r) => r.kind === "executeScript" && r.script.startsWith('window.__ev("done"'));
  assert.ok(askedAt >= 0 && askedAt < doneAt && doneAt < at((r) => r.kind === "close"));
  assert.equal(await page.$eval("#pbar", (bar) => bar.style.width), "100%");
  assert.equal((await checklist(page)).length, tickedChecklist().length);

  const keys = await registryKeys(shared.prefix, UNINSTALL_KEY, RUN_KEY);
  assertUninstallEntry(keys[UNINSTALL_KEY], {
    since: started,
    exe,
    folder: shared.installFolder(),
    site: await page.evaluate(() => info.site),
    kib: Math.floor(applicationImage().length / 1024),
  });
  assert.equal(keys[RUN_KEY].VANTORIX.data, `"${exe}"`);
  assert.ok(shared.prefix.exists(exe));
  assert.ok(shared.prefix.exists(desktopLink));
});

// Over the installation the test before left: the same stages as an update.
test("the close button is greyed while the installation runs and offered again on the Done pane", async (t) => {
  const session = await openSetup(t, shared.prefix, { env: SLOW_SHORTCUTS });
  const { page, harness } = session;
  assert.equal(await closeItem(harness), "enabled", "before the installation");

  await page.click("#go1");
  await stageAnnounced(harness, SHORTCUT_STAGE);
  assert.equal(await closeItem(harness), "grayed", "while the shortcuts are made");

  await page.waitForSelector("#s4.on", { timeout: 60_000 });
  assert.equal(await closeItem(harness), "enabled", "on the Done pane");
  assert.equal(hostEvents(harness).at(-1).event, "done");
  harness.closeWindow();
  await expectCleanEnd(shared.prefix, session);
});

test("the close button is offered again when the installation ends with an error", async (t) => {
  // The staged build fails the installation at the verification stage, as a
  // fault nobody foresaw would.
  const session = await openSetup(t, shared.prefix, {
    program: STAGED_SETUP,
    args: [`--fail-at=${VERIFY_STAGE}`],
    env: SLOW_SHORTCUTS,
  });
  const { page, harness } = session;
  await page.click("#go1");
  await stageAnnounced(harness, SHORTCUT_STAGE);
  assert.equal(await closeItem(harness), "grayed", "while the shortcuts are made");

  await page.waitForSelector("#retry:visible");
  assert.equal(hostEvents(harness).at(-1).event, "error");
  assert.equal(await closeItem(harness), "enabled", "with the error shown");
  harness.closeWindow();
  await expectCleanEnd(shared.prefix, session);
});

test("closed while an installation fails, the window stays with the error and its retry", async (t) => {
  const session = await openSetup(t, shared.prefix, {
    program: STAGED_SETUP,
    args: [`--fail-at=${VERIFY_STAGE}`],
    env: SLOW_SHORTCUTS,
  });
  const { page, harness, run } = session;
  await page.click("#go1");
  await stageAnnounced(harness, SHORTCUT_STAGE);
  // As "End task" in the task bar does: the close button is greyed, but the
  // message still comes.
  harness.closeWindow();

  await page.waitForSelector("#retry:visible");
  assert.equal(hostEvents(harness).at(-1).event, "error");
  assert.equal(await endsWithin(run, 2000), false, "the setup stays with its error");
  assert.ok(await page.isVisible("#retry"));
  assert.equal(await closeItem(harness), "enabled", "with the error shown");
  harness.closeWindow();
  await expectCleanEnd(shared.prefix, session);
});

/** The setup window's answer when the session is to end (1: agreed, 0: refused). */
async function sessionEndAnswer() {
  const state = await prefixState(shared.prefix);
  const [wizard] = state.windows.filter((w) => w.title === "VANTORIX Setup");
  assert.ok(wizard, "the setup window");
  const { sent, answer } = await probe(shared.prefix, "ask-end", String(wizard.handle));
  assert.equal(sent, true);
  return answer;
}

test("while it installs, the setup refuses to let the session end; before and after it agrees", async (t) => {
  const session = await openSetup(t, shared.prefix, { env: SLOW_SHORTCUTS });
  const { page, harness, run } = session;
  assert.equal(await sessionEndAnswer(), 1, "before the installation");

  await page.click("#go1");
  await stageAnnounced(harness, SHORTCUT_STAGE);
  assert.equal(await sessionEndAnswer(), 0, "while the shortcuts are made");

  await page.waitForSelector("#s4.on", { timeout: 60_000 });
  assert.equal(await sessionEndAnswer(), 1, "on the Done pane");
  // Asking ends nothing by itself.
  assert.equal(await endsWithin(run, 500), false);
  harness.closeWindow();
  await expectCleanEnd(shared.prefix, session);
});

const RECORDED_FOLDER = "C:\\Alt\\VANTORIX";

test("removing without an installed program is refused: the window stays and the page is unchanged until closed", async (t) => {
  mkdirSync(shared.prefix.unixPath(RECORDED_FOLDER), { recursive: true });
  await recordInstallation(shared.prefix, RECORDED_FOLDER);
  const session = await openSetup(t, shared.prefix);
  const { page, harness, run } = session;
  const before = await page.$eval("#s1", (pane) => pane.innerHTML);
  assert.equal(await page.textContent("#footL"), "VANTORIX stattdessen entfernen");

  await page.click("#footL .link");
  await harness.waitForRecord(
    "executeScript",
    (r) => r.script.includes("settle(") && r.script.includes("VANTORIX wurde nicht gefunden"),
  );
  assert.equal(
    await page.evaluate(() =>
      setupUninstall().then(
        () => "resolved",
        (message) => message,
      ),
    ),
    "VANTORIX wurde nicht gefunden",
  );
  assert.equal(await endsWithin(run, 1500), false, "the setup still runs");
  assert.equal(await page.$eval("#s1", (pane) => pane.innerHTML), before);
  assert.ok(await page.isVisible("#s1"));
  assert.deepEqual(await applicationsRunning(), []);

  harness.closeWindow();
  await expectCleanEnd(shared.prefix, session);
});

async function applicationsRunning() {
  const state = await prefixState(shared.prefix);
  return processesNamed(state, "VANTORIX.exe").map((app) => ({
    path: app.path,
    text: windowsOf(state, [app.pid])
      .map((w) => w.text)
      .join("\n"),
  }));
}

test("removing hands over to the installed program with --uninstall and ends the setup", async (t) => {
  t.after(() => endPrograms(shared.prefix, "VANTORIX.exe"));
  copyFileSync(IMAGE_FILE, shared.prefix.unixPath(`${RECORDED_FOLDER}\\VANTORIX.exe`));
  const session = await openSetup(t, shared.prefix);
  await session.page.click("#footL .link");
  await expectCleanEnd(shared.prefix, session);

  const [app] = await poll(
    async () => {
      const apps = await applicationsRunning();
      return apps.length === 1 && apps[0].text !== "" && apps;
    },
    { what: "the uninstaller's window" },
  );
  assert.equal(app.path.toLowerCase(), `${RECORDED_FOLDER}\\VANTORIX.exe`.toLowerCase());
  assert.match(app.text, /\nDeinstallation angefordert \(--uninstall\)$/);
});
