// The real setup program when the browser runtime's start fails through its
// completion handler, as one whose browser process could not start reports
// it: a first failure gets a second start and the window opens; a runtime
// that fails every time ends in one message box after two starts, never a
// loop.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { after, before, test } from "node:test";
import { promisify } from "node:util";
import { ownDisplay } from "../support/display/own-display.mjs";
import { messageBoxes } from "../support/wine/prefix-state.mjs";
import { endsWithin, expectCleanEnd, openSetup } from "../support/harness/e2e-session.mjs";
import { DEBUGGER_OUTPUT, debuggerLines } from "../support/wine/debugger-output.mjs";
import { createTestPrefix, startRuntimeHarness } from "../support/harness/host-harness.mjs";

await ownDisplay();

let prefix;

before(async () => {
  prefix = await createTestPrefix();
});
after(() => prefix?.remove());

test("a start that fails once is made again, and the window opens", async (t) => {
  const session = await openSetup(t, prefix, { fail: "environment-completion-once" });
  const { page, harness } = session;
  assert.equal(await page.textContent("#go1"), "Installieren");
  assert.deepEqual(
    harness.recordsOf("environment").map((r) => r.call),
    [1, 2],
  );
  assert.deepEqual(
    harness.recordsOf("environmentCompleted").map((r) => r.success),
    [false, true],
  );
  harness.closeWindow();
  // The environment the window runs on is the second one.
  await expectCleanEnd(prefix, { ...session, environment: harness.recordsOf("environment")[1] });
});

test("a runtime whose every start fails: two starts, then one box", async (t) => {
  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  const run = harness.runSetup(prefix, { fail: "environment-completion", env: DEBUGGER_OUTPUT });
  const boxes = await messageBoxes(prefix, "VANTORIX-Setup.exe", { timeout: 60_000 });
  assert.equal(boxes.length, 1);
  const texts = boxes[0].controls.filter((c) => c.className.toLowerCase() === "static");
  assert.ok(
    texts.some((c) => c.text === "Setup konnte nicht starten (WebView2)."),
    JSON.stringify(boxes[0].controls),
  );
  assert.equal(await endsWithin(run, 0), false, "waits for the user");

  const xdotool = (...args) => promisify(execFile)("xdotool", args);
  await xdotool("search", "--sync", "--onlyvisible", "--name", "^VANTORIX Setup$");
  await xdotool("key", "Return");
  assert.deepEqual(await run.exited, { code: 0, signal: null });
  // Two starts in all, both failed: no third before the box nor after it.
  assert.deepEqual(
    harness.recordsOf("environment").map((r) => r.call),
    [1, 2],
  );
  assert.deepEqual(
    harness.recordsOf("environmentCompleted").map((r) => r.success),
    [false, false],
  );
  const said = debuggerLines(run.output);
  assert.equal(said.length, 1, JSON.stringify(said));
  assert.match(
    said[0],
    /^VANTORIX Setup: the setup window could not be made: browser environment: creating the browser environment again: .+ \[HRESULT 0x80004005\]$/,
  );
  assert.deepEqual(harness.recordsOf("controllerCreated"), []);
  assert.deepEqual(harness.report(), {
    processEnding: true,
    unreleased: [],
    controllersNotClosed: 0,
    violations: [],
  });
});
