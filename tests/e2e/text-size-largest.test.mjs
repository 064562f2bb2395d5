// The real VANTORIX-Setup.exe at the largest text size Windows offers, 225 %,
// on a 1920 x 1080 screen of its own, too small for the window at that
// scale: the window is made as large as the work area allows, larger than
// at 150 %, wholly on the screen, and the page keeps 800 x 560 CSS pixels.
import assert from "node:assert/strict";
import { test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import {
  expectWindowAt,
  inside,
  installByClicking,
  scaled,
  setDisplayScale,
  setTextSize,
} from "../support/display/display-scale.mjs";
import { expectCleanEnd, openSetup, setupPrefixPerFile } from "../support/harness/e2e-session.mjs";

// Before the prefix is made: Wine takes its screen from the first program.
await ownDisplay({ width: 1920, height: 1080 });
const shared = setupPrefixPerFile();

test("at text size 225 % on a 1920 x 1080 screen the window fits the work area, larger than at 150 %", async (t) => {
  await setDisplayScale(shared.prefix, 96);
  await setTextSize(shared.prefix, 150);
  const at150 = await openSetup(t, shared.prefix);
  const window150 = await expectWindowAt(at150.harness, at150.page, 1.5);
  at150.harness.closeWindow();
  await expectCleanEnd(shared.prefix, at150);

  await setTextSize(shared.prefix, 225);
  const session = await openSetup(t, shared.prefix);
  const { harness } = session;
  const window = await harness.windowState();
  assert.deepEqual(window.screen, { width: 1920, height: 1080 });
  assert.ok(inside(window.rect, window.workArea), "the whole window inside the work area");
  const scale = window.control.rasterizationScale;
  assert.ok(scale > 1.5 && scale < 2.25, `between 150 and 225 %: ${scale}`);
  assert.equal(Number.isInteger(scale * 80), true, "whole pixels for 800 x 560");
  await expectWindowAt(harness, session.page, scale);
  assert.ok(window.client.width > window150.client.width, "wider than at 150 %");
  assert.ok(window.client.height > window150.client.height, "taller than at 150 %");
  // The largest that fits: one step more would not.
  const frameHeight = window.rect.bottom - window.rect.top - window.client.height;
  const workHeight = window.workArea.bottom - window.workArea.top;
  assert.ok(
    scaled(scale + 1 / 80).height + frameHeight > workHeight,
    "the largest scale that fits",
  );
  await installByClicking(shared.prefix, session);
});
