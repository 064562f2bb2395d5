// The setup started a second time while its wizard is open, as an impatient
// double-click does: the open wizard comes to the front, restored, and the
// second start ends at once, touching nothing. The first one goes on as if
// nothing had happened.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import { endPrograms, poll, prefixState, probe } from "../support/wine/prefix-state.mjs";
import {
  expectCleanEnd,
  fakePowerShell,
  openSetup,
  setupPrefixPerFile,
} from "../support/harness/e2e-session.mjs";
import { SETUP_PROGRAM as SETUP, startRuntimeHarness } from "../support/harness/host-harness.mjs";

await ownDisplay();

const shared = setupPrefixPerFile();

// Beyond what Wine takes to start and end a program that does nothing: a
// second start that waited for anything, or opened a window, lasts longer.
const ALLOWANCE_MS = 1000;

function wizardWindows(state) {
  return state.windows.filter((w) => w.title === "VANTORIX Setup");
}

async function timed(work) {
  const started = performance.now();
  const result = await work();
  return { result, ms: Math.round(performance.now() - started) };
}

test("a second start brings the minimised wizard back to the front and ends at once", async (t) => {
  const session = await openSetup(t, shared.prefix);
  const { page, harness, environment } = session;
  const [wizard] = wizardWindows(await prefixState(shared.prefix));
  assert.ok(wizard, "the wizard's window");
  await probe(shared.prefix, "minimise", String(wizard.handle));
  await poll(async () => wizardWindows(await prefixState(shared.prefix))[0]?.minimised, {
    what: "the wizard minimised",
  });
  // A file in the first wizard's browser profile: a second wizard would
  // remove the whole folder at its end.
  const kept = `${environment.userDataFolder}\\kept-by-the-first.txt`;
  writeFileSync(shared.prefix.unixPath(kept), "the first wizard's");

  const { ms: baseline } = await timed(() => probe(shared.prefix, "folders"));
  const second = await startRuntimeHarness();
  t.after(() => second.close());
  const { result: ended, ms } = await timed(() =>
    Promise.race([
      second.runSetup(shared.prefix, { env: fakePowerShell() }).exited,
      new Promise((resolve) => setTimeout(() => resolve("still running"), 30_000)),
    ]),
  );
  t.diagnostic(`second start ended after ${ms} ms; a program that does nothing: ${baseline} ms`);
  assert.deepEqual(ended, { code: 0, signal: null });
  assert.ok(ms <= baseline + ALLOWANCE_MS, `ended after ${ms} ms`);
  assert.deepEqual(second.recordsOf("environment"), [], "no browser control was made");

  const windows = wizardWindows(await prefixState(shared.prefix));
  assert.equal(windows.length, 1, JSON.stringify(windows));
  assert.equal(windows[0].handle, wizard.handle);
  assert.equal(windows[0].minimised, false, "restored");
  assert.equal(windows[0].foreground, true, "in front");
  assert.ok(shared.prefix.exists(kept), "the browser-data folder untouched");

  // The first wizard still installs.
  await page.click("#go1");
  await page.waitForSelector("#s4.on", { timeout: 120_000 });
  assert.ok(shared.prefix.exists(shared.installedExe()));
  harness.closeWindow();
  await expectCleanEnd(shared.prefix, session);
});

test("the silent update is not turned away by an open wizard", async (t) => {
  t.after(() => endPrograms(shared.prefix, "VANTORIX.exe"));
  const session = await openSetup(t, shared.prefix);
  const { page, harness } = session;
  const silent = shared.prefix.start(SETUP, ["--silent"], fakePowerShell());
  assert.deepEqual(await silent.exited, { code: 0, signal: null });
  assert.ok(shared.prefix.exists(shared.installedExe()));
  assert.equal(wizardWindows(await prefixState(shared.prefix)).length, 1);
  assert.ok(await page.isVisible("#s1"), "the wizard still on its first pane");
  harness.closeWindow();
  await expectCleanEnd(shared.prefix, session);
});
