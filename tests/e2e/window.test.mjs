// The real VANTORIX-Setup.exe under Wine with our test browser runtime: the
// window it opens, the control it sets up, its page in Chromium, and a clean
// end when the user closes the window.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { promisify } from "node:util";
import { ownDisplay } from "../support/display/own-display.mjs";
import {
  knownFolders,
  messageBoxes,
  prefixState,
  processesNamed,
  windowsOf,
} from "../support/wine/prefix-state.mjs";
import { endsWithin, expectCleanEnd } from "../support/harness/e2e-session.mjs";
import { CONTROL_SETTINGS, expectWindowAsAsked } from "../support/harness/host-window.mjs";
import { DEBUGGER_OUTPUT, debuggerLines } from "../support/wine/debugger-output.mjs";
import { decodePng } from "../support/display/png.mjs";
import { createTestPrefix, startRuntimeHarness } from "../support/harness/host-harness.mjs";
import { captureDisplay } from "../support/display/x-display.mjs";

await ownDisplay();

let prefix;

before(async () => {
  prefix = await createTestPrefix();
});
after(() => prefix?.remove());

// Waits until the Wine window on the X display shows the page's pixel at a
// point of the client area (the frame arrives and is painted asynchronously).
async function paintedOnScreen(harness, window, point) {
  const frame = decodePng(await harness.page.screenshot({ type: "png" }));
  const at = (point.y * frame.width + point.x) * 4;
  const expected = [frame.bgra[at + 2], frame.bgra[at + 1], frame.bgra[at]];
  await harness.pushFrame();
  let seen;
  for (let attempt = 0; attempt < 20; attempt++) {
    const display = await captureDisplay();
    seen = display.pixel(window.clientOrigin.x + point.x, window.clientOrigin.y + point.y);
    if (seen.every((c, i) => Math.abs(c - expected[i]) <= 8)) return display;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  assert.fail(`screen shows ${seen} at ${point.x},${point.y}, the page ${expected}`);
}

test("the setup window shows its page, and closing it ends the program cleanly", async (t) => {
  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  const run = harness.runSetup(prefix);
  const page = await harness.waitForPage();
  // The page's first bound call went to the host and came back.
  await page.waitForFunction(() => document.getElementById("ver").textContent.includes("2.2.0"));

  const environment = await harness.waitForRecord("environment");
  assert.equal(environment.runtimeType, 0);
  assert.match(environment.userDataFolder, /\\VANTORIX-Setup-webview$/);
  assert.ok(prefix.exists(environment.userDataFolder));

  const window = await expectWindowAsAsked(harness, {
    title: "VANTORIX Setup",
    width: 800,
    height: 560,
    fixed: true,
    background: { r: 8, g: 7, b: 15 },
  });

  // Every init script was confirmed before the page was loaded.
  const navigations = harness.recordsOf("navigateToString");
  assert.equal(navigations.length, 1);
  assert.equal(navigations[0].pendingScriptCompletions, 0);
  assert.ok(harness.recordsOf("scriptAdded").length >= 1);
  assert.equal(await page.evaluate(() => typeof window.setupInfo), "function");

  await paintedOnScreen(harness, window, { x: 400, y: 300 });

  harness.closeWindow();
  await expectCleanEnd(prefix, { harness, run, environment });
  const kinds = harness.records.map((r) => r.kind);
  assert.ok(kinds.indexOf("browserProcessId") >= 0, "the host asks for the browser process");
  assert.ok(kinds.indexOf("browserProcessId") < kinds.indexOf("close"));
});

// The facts that show whether the keyboard focus is in the page.
const focus = ({ active, viewFocused }) => ({ active, viewFocused });

test("the window as the system handles it: focus into the page on activation, moves told to the runtime, its own icon", async (t) => {
  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  const run = harness.runSetup(prefix);
  const page = await harness.waitForPage();
  await page.waitForFunction(() => document.getElementById("ver").textContent.includes("2.2.0"));

  // Set through WM_SETICON, not only given by the window class: the
  // 32-pixel image start-up loads for the caption and the task switcher.
  const window = await harness.windowState();
  assert.deepEqual(window.windowIcons.big, { width: 32, height: 32 });
  assert.notEqual(window.windowIcons.small2, null);

  assert.deepEqual(focus(window), { active: true, viewFocused: true });
  const away = await harness.activateOtherWindow();
  assert.deepEqual(focus(away), { active: false, viewFocused: false });
  const focusCalls = harness.recordsOf("moveFocus").length;
  const back = await harness.activateWindow();
  assert.deepEqual(focus(back), { active: true, viewFocused: true });
  assert.ok(harness.recordsOf("moveFocus").length > focusCalls, "the host moved the focus");

  const moves = harness.recordsOf("parentWindowPositionChanged").length;
  const moved = await harness.moveWindow(-40, 25);
  assert.deepEqual(
    { left: moved.rect.left, top: moved.rect.top },
    { left: window.rect.left - 40, top: window.rect.top + 25 },
  );
  assert.ok(
    harness.recordsOf("parentWindowPositionChanged").length > moves,
    "the runtime was told of the move",
  );
  // Still on the page after all this.
  assert.equal(await page.evaluate(() => typeof window.setupInfo), "function");

  const environment = await harness.waitForRecord("environment");
  harness.closeWindow();
  await expectCleanEnd(prefix, { harness, run, environment });
});

// A runtime from before Controller2 and Settings2 answers QueryInterface for
// them with E_NOINTERFACE; calling one of their methods anyway would jump
// past the end of its vtable (the test runtime lists such a call as a
// violation).
test("on a runtime with only the base interfaces the setup still shows its page and ends cleanly", async (t) => {
  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  const run = harness.runSetup(prefix, { env: { VX_TEST_RUNTIME_OLD: "1" } });
  const page = await harness.waitForPage();
  await page.waitForFunction(() => document.getElementById("ver").textContent.includes("2.2.0"));

  const refused = harness
    .recordsOf("queryInterface")
    .filter((r) => !r.answered)
    .map((r) => r.iid);
  for (const [name, iid] of [
    ["Settings3", "{FDB5AB74-AF33-4854-84F0-0A631DEB5EBA}"],
    ["Controller2", "{C979903E-D4CA-4228-92EB-47EE3FA96EAB}"],
    ["Controller4", "{97D418D5-A426-4E49-A151-E1A10F327D9E}"],
  ]) {
    assert.ok(refused.includes(iid), `the host asked for ${name}`);
  }
  const settings = harness.recordsOf("setting");
  const withoutSettings3 = Object.entries(CONTROL_SETTINGS).filter(
    ([name]) => name !== "AreBrowserAcceleratorKeysEnabled",
  );
  assert.deepEqual(
    Object.fromEntries(settings.map((s) => [s.name, s.value])),
    Object.fromEntries(withoutSettings3),
  );
  assert.ok(settings.every((s) => s.beforeNavigation));
  assert.deepEqual(harness.recordsOf("defaultBackgroundColor"), []);
  assert.deepEqual(harness.recordsOf("allowExternalDrop"), []);

  const window = await harness.windowState();
  assert.equal(window.title, "VANTORIX Setup");
  assert.deepEqual(window.client, { width: 800, height: 560 });
  assert.equal(await page.evaluate(() => typeof window.setupInfo), "function");

  const environment = await harness.waitForRecord("environment");
  harness.closeWindow();
  await expectCleanEnd(prefix, { harness, run, environment });
});

test("when the control cannot be made or refuses the page, one message box, then a clean end that removes the browser data", async (t) => {
  // reason: the program's own account of the failure in the debugger
  // output: the step that failed and the runtime's code (E_FAIL, or
  // E_INVALIDARG for a refused page).
  const cases = [
    // The loader tries twice; both fail.
    {
      fail: "environment",
      last: "environment",
      failed: (h) => h.recordsOf("environment").length === 2,
      made: [],
      reason:
        /^VANTORIX Setup: the setup window could not be made: browser environment: creating the browser environment: .+ \[HRESULT 0x80004005\]$/,
    },
    {
      fail: "controller",
      last: "controllerCompleted",
      failed: (h) => h.recordsOf("controllerCompleted").length === 1,
      made: [false],
      reason:
        /^VANTORIX Setup: the setup window could not be made: browser controller: the runtime reported no controller: .+ \[HRESULT 0x80004005\]$/,
    },
    // The window was there, and empty: it goes before the box appears.
    {
      fail: "navigation",
      last: "navigateToString",
      failed: (h) => h.recordsOf("navigateToString").length === 1,
      made: [true],
      reason:
        /^VANTORIX Setup: the setup page could not be loaded: navigating to the page: .+ \[HRESULT 0x80070057\]$/,
    },
  ];
  const { temp } = await knownFolders(prefix);
  const dataFolder = `${temp}VANTORIX-Setup-webview`;
  for (const { fail, last, failed, made, reason } of cases) {
    await t.test(fail, async (t) => {
      // A leftover of an earlier run, which this run removes as well.
      mkdirSync(join(prefix.unixPath(dataFolder), "Default"), { recursive: true });
      writeFileSync(join(prefix.unixPath(dataFolder), "Default", "Preferences"), "{}");
      const harness = await startRuntimeHarness();
      t.after(() => harness.close());
      const run = harness.runSetup(prefix, { fail, env: DEBUGGER_OUTPUT });
      const environment = await harness.waitForRecord("environment");
      assert.equal(environment.userDataFolder, dataFolder);
      await harness.waitForRecord(last);
      const xdotool = (...args) => promisify(execFile)("xdotool", args);
      await xdotool("search", "--sync", "--onlyvisible", "--name", "^VANTORIX Setup$");
      const boxes = await messageBoxes(prefix, "VANTORIX-Setup.exe");
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.ok(failed(harness));
      assert.equal(boxes.length, 1);
      // No window is left behind the box, empty or half made.
      const state = await prefixState(prefix);
      const setup = processesNamed(state, "VANTORIX-Setup.exe").map((p) => p.pid);
      assert.deepEqual(
        windowsOf(state, setup).map((w) => w.className),
        ["#32770"],
      );
      const [box] = boxes;
      assert.equal(box.title, "VANTORIX Setup");
      const texts = box.controls.filter((c) => c.className.toLowerCase() === "static");
      assert.ok(
        texts.some((c) => c.text === "Setup konnte nicht starten (WebView2)."),
        JSON.stringify(box.controls),
      );
      assert.equal(await endsWithin(run, 0), false, "waits for the user");
      assert.ok(prefix.exists(dataFolder));

      await xdotool("key", "Return");
      assert.deepEqual(await run.exited, { code: 0, signal: null });
      const said = debuggerLines(run.output);
      assert.equal(said.length, 1, JSON.stringify(said));
      assert.match(said[0], reason);
      assert.equal(prefix.exists(dataFolder), false);
      assert.deepEqual(
        harness.recordsOf("controllerCreated").map((r) => r.created),
        made,
      );
      assert.equal(harness.page?.url() ?? "about:blank", "about:blank");
      assert.deepEqual(harness.report(), {
        processEnding: true,
        unreleased: [],
        controllersNotClosed: 0,
        violations: [],
      });
    });
  }
});
