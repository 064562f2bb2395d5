// The real VANTORIX-Setup.exe at 150 % on a screen too small for the window
// at that scale (1280 x 800, a common laptop's): the window is made smaller,
// wholly on the screen, and the page still gets 800 x 560 CSS pixels. The
// tests run on an X screen of that size of their own, with a prefix of
// their own made on it.
import assert from "node:assert/strict";
import { test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import {
  expectPaneInView,
  inside,
  installByClicking,
  scaled,
  setDisplayScale,
  viewport,
} from "../support/display/display-scale.mjs";
import { expectCleanEnd, openSetup, setupPrefixPerFile } from "../support/harness/e2e-session.mjs";

// Before the prefix is made: Wine takes its screen from the first program.
await ownDisplay({ width: 1280, height: 800 });
const shared = setupPrefixPerFile();

test("at 150 % on a 1280 x 800 screen the whole window is on the screen, smaller, and the wizard is clicked through", async (t) => {
  await setDisplayScale(shared.prefix, 144);
  const session = await openSetup(t, shared.prefix);
  const { harness, page } = session;
  const window = await harness.windowState();
  assert.deepEqual(window.screen, { width: 1280, height: 800 });
  assert.ok(inside(window.rect, window.workArea), "the whole window inside the work area");
  const scale = window.control.rasterizationScale;
  assert.ok(scale >= 1 && scale < 1.5, `a smaller scale than 150 %: ${scale}`);
  assert.equal(Number.isInteger(scale * 80), true, "whole pixels for 800 x 560");
  assert.deepEqual(window.client, scaled(scale));
  // The largest that fits: one step more would not.
  const frameHeight = window.rect.bottom - window.rect.top - window.client.height;
  const workHeight = window.workArea.bottom - window.workArea.top;
  assert.ok(
    scaled(scale + 1 / 80).height + frameHeight > workHeight,
    "the largest scale that fits",
  );
  assert.equal(window.control.shouldDetectMonitorScaleChanges, false);
  assert.deepEqual(await viewport(page), { width: 800, height: 560, ratio: scale });
  await installByClicking(shared.prefix, session);
});

// Before ICoreWebView2Controller3 the runtime renders at the monitor's
// scale whatever the host wants: the window keeps that scale, too large for
// the screen, with its caption on the screen.
test("on a runtime without ICoreWebView2Controller3 the window keeps 150 % on the small screen", async (t) => {
  await setDisplayScale(shared.prefix, 144);
  const session = await openSetup(t, shared.prefix, { env: { VX_TEST_RUNTIME_OLD: "1" } });
  const { harness, page } = session;
  const window = await harness.windowState();
  assert.deepEqual(window.client, scaled(1.5));
  assert.equal(window.rect.top, window.workArea.top, "the caption on the screen");
  assert.ok(window.rect.left >= window.workArea.left);
  assert.deepEqual(await viewport(page), { width: 800, height: 560, ratio: 1.5 });
  await expectPaneInView(page);
  harness.closeWindow();
  await expectCleanEnd(shared.prefix, session);
});
