// Two setup programs of one user at once, over an executable that is in use:
// the application's silent update and the user's own installation through
// the page. One installation waits for the other to end; neither takes the
// other's work away, and neither reports success without a program in place.
import assert from "node:assert/strict";
import {
  existsSync,
  linkSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import {
  endPrograms,
  poll,
  prefixState,
  processesNamed,
  windowsOf,
} from "../support/wine/prefix-state.mjs";
import {
  applicationImage,
  checklist,
  setupPrefixPerFile,
  expectCleanEnd,
  fakePowerShell,
  hostEvents,
  openSetup,
} from "../support/harness/e2e-session.mjs";
import { tickedChecklist } from "../support/expected/checklist.mjs";
import { SETUP_PROGRAM as SETUP, buildDir, windowsPath } from "../support/wine/wine-prefix.mjs";

await ownDisplay();

const shared = setupPrefixPerFile();
const { installFolder, installedExe } = shared;
const image = applicationImage();
const STAGED_SETUP = join(buildDir, "test-programs", "setup-staged", "VANTORIX-Setup-staged.exe");

// Both shortcuts, no autostart.
const TICKED = tickedChecklist({ autostart: false });

/**
 * An earlier build in the install folder, running under another name through
 * a hard link: its file can be renamed, but neither deleted nor replaced, and
 * closing running copies does not see it.
 */
async function earlierBuildInUse(t) {
  await endPrograms(shared.prefix, "holder.exe");
  const unixFolder = shared.prefix.unixPath(installFolder());
  mkdirSync(unixFolder, { recursive: true });
  const unixExe = shared.prefix.unixPath(installedExe());
  writeFileSync(unixExe, Buffer.concat([image, Buffer.from("an earlier build")]));
  const holder = join(unixFolder, "holder.exe");
  rmSync(holder, { force: true });
  linkSync(unixExe, holder);
  shared.prefix.start(holder);
  t.after(() => endPrograms(shared.prefix, "VANTORIX.exe"));
  await poll(
    async () => processesNamed(await prefixState(shared.prefix), "holder.exe").length === 1,
    {
      what: "the earlier build running",
    },
  );
}

/** A silent update's outcome: its exit, or the failure box it waits on. */
async function silentOutcome(run) {
  for (;;) {
    const ended = await Promise.race([
      run.exited,
      new Promise((resolve) => setTimeout(() => resolve(undefined), 500)),
    ]);
    if (ended) return { ended };
    const state = await prefixState(shared.prefix);
    const setups = processesNamed(state, "VANTORIX-Setup.exe").map((p) => p.pid);
    const boxes = windowsOf(state, setups).filter((w) => w.title === "VANTORIX Update");
    if (boxes.length > 0) return { box: boxes[0].text };
  }
}

/** What the install folder holds besides the one executable and retired copies. */
function strayEntries() {
  return readdirSync(shared.prefix.unixPath(installFolder())).filter(
    (name) =>
      !["VANTORIX.exe", "holder.exe"].includes(name) && !name.startsWith("VANTORIX.exe.old-"),
  );
}

// How long before the click on Install the silent update starts. Wine takes
// about a second to start a program, the update pauses 1.5 s before its
// first stage, and with the old build in use each move loop lasts over a
// second: these starts put the two runs' stages over each other in various ways.
const SILENT_LEAD_MS = [3000, 2500, 2000, 1500, 1000, 0];

for (const leadMs of SILENT_LEAD_MS) {
  test(`a silent update started ${leadMs} ms before an installation through the page: one complete installation`, async (t) => {
    await earlierBuildInUse(t);
    const session = await openSetup(t, shared.prefix);
    const { page, harness } = session;
    const silent = shared.prefix.start(SETUP, ["--silent"], fakePowerShell());
    await new Promise((resolve) => setTimeout(resolve, leadMs));
    await page.click("#go1");

    // The page's run: the Done pane with every line ticked, and at that
    // moment the program it names is the carried image.
    await page.waitForSelector("#s4.on", { timeout: 120_000 });
    assert.ok(
      readFileSync(shared.prefix.unixPath(installedExe())).equals(image),
      "installed when the page said so",
    );
    assert.deepEqual(await checklist(page), TICKED);
    const events = hostEvents(harness);
    assert.deepEqual(
      events.filter((e) => e.event === "progress").map((e) => e.payload.pct),
      [5, 15, 30, 55, 75, 92, 100],
    );
    assert.deepEqual(
      events.filter((e) => e.event === "error" || e.event === "warn"),
      [],
    );

    // The silent run: no failure box, exit status 0.
    const outcome = await silentOutcome(silent);
    assert.deepEqual(outcome, { ended: { code: 0, signal: null } });

    assert.ok(
      readFileSync(shared.prefix.unixPath(installedExe())).equals(image),
      "the carried image",
    );
    assert.deepEqual(strayEntries(), []);
    // A copy that runs now was started by the silent update, from the one program.
    const running = processesNamed(await prefixState(shared.prefix), "VANTORIX.exe");
    for (const copy of running) assert.equal(copy.path.toLowerCase(), installedExe().toLowerCase());

    await page.uncheck("#launch");
    await page.locator("#s4 button", { hasText: "Fertig" }).click();
    await expectCleanEnd(shared.prefix, session);
  });
}

test("while another run installs, the page stays at its first stage; once that run has died, the installation runs normally", async (t) => {
  await earlierBuildInUse(t);
  // A silent update of the staged test build, stopped in its copy stage
  // while it holds the installation for itself.
  const note = join(shared.prefix.folder, "stopped");
  const other = shared.prefix.start(
    STAGED_SETUP,
    ["--silent", "--stop-at=30", `--stop-note=${windowsPath(note)}`],
    fakePowerShell(),
  );
  t.after(() => endPrograms(shared.prefix, "VANTORIX-Setup-staged.exe"));
  await poll(() => existsSync(note), { what: "the other run stopped at its copy stage" });

  const session = await openSetup(t, shared.prefix);
  const { page, harness } = session;
  await page.click("#go1");
  await harness.waitForRecord("executeScript", (r) =>
    r.script.startsWith('window.__ev("progress"'),
  );
  await new Promise((resolve) => setTimeout(resolve, 3000));
  assert.equal(await page.textContent("#pmsg"), "VANTORIX wird geschlossen, falls es läuft …");
  assert.deepEqual(
    hostEvents(harness).map((e) => [e.event, e.payload.pct]),
    [["progress", 5]],
  );
  assert.ok(
    !existsSync(shared.prefix.unixPath(`${installedExe()}.neu`)),
    "nothing written meanwhile",
  );

  // Ended as a crash would end it: its hold on the installation goes with it.
  await endPrograms(shared.prefix, "VANTORIX-Setup-staged.exe");
  await other.exited;
  await page.waitForSelector("#s4.on", { timeout: 60_000 });
  assert.deepEqual(await checklist(page), TICKED);
  assert.ok(
    readFileSync(shared.prefix.unixPath(installedExe())).equals(image),
    "the carried image",
  );
  assert.deepEqual(strayEntries(), []);
  await page.uncheck("#launch");
  await page.locator("#s4 button", { hasText: "Fertig" }).click();
  await expectCleanEnd(shared.prefix, session);
});
