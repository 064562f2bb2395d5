// The real VANTORIX-Setup.exe under Wine with the test browser runtime: while
// the installation runs, the window offers no close (its Close item and the
// caption's close button greyed) and offers it again once the installation
// has ended, with the Done pane or with an error. A close that still arrives
// meanwhile ends nothing early: the window closes once the installation has
// ended.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { ownDisplay } from "../support/own-display.mjs";
import {
  createSetupPrefix,
  expectCleanEnd,
  fakePowerShell,
  hostEvents,
  openSetup,
} from "../support/e2e-session.mjs";
import { buildDir, startRuntimeHarness } from "../support/host-harness.mjs";

await ownDisplay();

const STAGED_SETUP = join(buildDir, "test-programs", "setup-staged", "VANTORIX-Setup-staged.exe");
// Each shortcut takes this long: an installation long enough to look at it
// in the middle.
const SLOW_SHORTCUTS = { VX_FAKE_PS_DELAY: "4000" };
const SHORTCUT_STAGE = 75;
const VERIFY_STAGE = 92;

let prefix;

before(async () => {
  prefix = await createSetupPrefix();
});
after(() => prefix?.remove());

function stageAnnounced(harness, pct) {
  return harness.waitForRecord("executeScript", (r) =>
    r.script.startsWith(`window.__ev("progress",{"pct":${pct},`),
  );
}

async function closeItem(harness) {
  return (await harness.windowState()).closeMenu;
}

test("the close button is greyed while the installation runs and offered again on the Done pane", async (t) => {
  const session = await openSetup(t, prefix, { env: SLOW_SHORTCUTS });
  const { page, harness } = session;
  assert.equal(await closeItem(harness), "enabled", "before the installation");

  await page.click("#go1");
  await stageAnnounced(harness, SHORTCUT_STAGE);
  assert.equal(await closeItem(harness), "grayed", "while the shortcuts are made");

  await page.waitForSelector("#s4.on", { timeout: 60_000 });
  assert.equal(await closeItem(harness), "enabled", "on the Done pane");
  assert.equal(hostEvents(harness).at(-1).event, "done");
  harness.closeWindow();
  await expectCleanEnd(prefix, session);
});

test("the close button is offered again when the installation ends with an error", async (t) => {
  // The staged build fails the installation at the verification stage, as a
  // fault nobody foresaw would.
  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  const run = harness.runProgram(prefix, STAGED_SETUP, {
    args: [`--fail-at=${VERIFY_STAGE}`],
    env: fakePowerShell(SLOW_SHORTCUTS),
  });
  const page = await harness.waitForPage();
  page.setDefaultTimeout(60_000);
  await page.waitForFunction(() => document.getElementById("ver").textContent !== "");
  const environment = await harness.waitForRecord("environment");

  await page.click("#go1");
  await stageAnnounced(harness, SHORTCUT_STAGE);
  assert.equal(await closeItem(harness), "grayed", "while the shortcuts are made");

  await page.waitForSelector("#retry:visible");
  assert.equal(hostEvents(harness).at(-1).event, "error");
  assert.equal(await closeItem(harness), "enabled", "with the error shown");
  harness.closeWindow();
  await expectCleanEnd(prefix, { harness, run, environment });
});

test("a close that arrives during the installation ends the program only after it", async (t) => {
  const session = await openSetup(t, prefix, { env: SLOW_SHORTCUTS });
  const { page, harness, run } = session;
  await page.click("#go1");
  await stageAnnounced(harness, SHORTCUT_STAGE);
  // As another program, or a system that lets Alt+F4 through, would close it.
  harness.closeWindow();

  assert.deepEqual(await run.exited, { code: 0, signal: null });
  const received = hostEvents(harness);
  const done = received.filter((e) => e.event === "done");
  assert.equal(done.length, 1, JSON.stringify(received));
  assert.equal(received.at(-1).event, "done");
  assert.deepEqual(received.filter((e) => e.event === "progress").at(-1).payload, {
    pct: 100,
    msg: "Fertig!",
  });
  // The installation went on after the close was asked for, to its end.
  const closeAt = harness.records.findIndex((r) => r.kind === "closeWindowRequested");
  const doneAt = harness.records.findIndex(
    (r) => r.kind === "executeScript" && r.script.startsWith('window.__ev("done"'),
  );
  assert.ok(closeAt >= 0 && doneAt > closeAt, "done came after the close was asked for");
  assert.match(done[0].payload, /\\Programs\\VANTORIX\\VANTORIX\.exe$/);
  assert.ok(prefix.exists(done[0].payload), "the installed program is in place");
  await expectCleanEnd(prefix, session);
});
