// The real VANTORIX-Setup.exe at the text size the user chose (Settings,
// Accessibility, Text size; the tests write the value where Windows keeps
// it): the window's scale is the display's times the text size, so the page
// keeps its 800 x 560 CSS pixels and everything in it, text included, grows
// by the text size, the whole wizard in view. At 100 % nothing changes. A
// picture of the window at 150 %: build/screenshots/window/text-150-*.png.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { ownDisplay } from "../support/own-display.mjs";
import {
  expectPaneInView,
  expectWindowAt,
  installByClicking,
  scaled,
  setDisplayScale,
  setTextSize,
} from "../support/display-scale.mjs";
import { expectCleanEnd, openSetup, setupPrefixPerFile } from "../support/e2e-session.mjs";
import { buildDir } from "../support/host-harness.mjs";
import { captureWindow } from "../support/window-shot.mjs";

// Room for the window at 125 % text on a 150 % display: 1500 x 1050 and its frame.
await ownDisplay({ width: 1920, height: 1200 });
const shared = setupPrefixPerFile();

test("at text size 150 % and a display at 100 % the window is 1200 x 840 and the page 800 x 560, clicked through on the screen", async (t) => {
  await setDisplayScale(shared.prefix, 96);
  await setTextSize(shared.prefix, 150);
  const session = await openSetup(t, shared.prefix);
  const { harness, page } = session;
  const window = await expectWindowAt(harness, page, 1.5);
  assert.equal(window.dpi, 96);
  assert.deepEqual(window.client, { width: 1200, height: 840 });
  assert.deepEqual(
    {
      scale: window.control.rasterizationScale,
      detects: window.control.shouldDetectMonitorScaleChanges,
    },
    { scale: 1.5, detects: false },
  );
  // The runtime's own start, which the host took over: the monitor's
  // scale times the text size.
  assert.equal(window.control.textScale, 1.5);

  // The picture of the window, its frame around the page, as a user sees it.
  const outDir = join(buildDir, "screenshots", "window");
  mkdirSync(outDir, { recursive: true });
  const { frame, shot } = await captureWindow(harness);
  writeFileSync(join(outDir, "text-150-de-1-welcome.png"), shot.png());
  assert.deepEqual({ width: frame.width, height: frame.height }, scaled(1.5));
  await installByClicking(shared.prefix, session);
});

test("at text size 125 % and a display at 150 % the window is 1500 x 1050", async (t) => {
  await setDisplayScale(shared.prefix, 144);
  await setTextSize(shared.prefix, 125);
  const session = await openSetup(t, shared.prefix);
  const { harness, page } = session;
  const window = await expectWindowAt(harness, page, 1.875);
  assert.equal(window.dpi, 144);
  assert.deepEqual(window.client, { width: 1500, height: 1050 });
  await expectPaneInView(page);
  harness.closeWindow();
  await expectCleanEnd(shared.prefix, session);
});

test("at text size 100 % the window is exactly as without one, at 100 % and at 150 %", async (t) => {
  for (const { dpi, scale } of [
    { dpi: 96, scale: 1 },
    { dpi: 144, scale: 1.5 },
  ]) {
    const seen = [];
    for (const percent of [undefined, 100]) {
      await setDisplayScale(shared.prefix, dpi);
      await setTextSize(shared.prefix, percent);
      const session = await openSetup(t, shared.prefix);
      const { harness, page } = session;
      const { rect, client, control } = await expectWindowAt(harness, page, scale);
      seen.push({ rect, client, scale: control.rasterizationScale });
      harness.closeWindow();
      await expectCleanEnd(shared.prefix, session);
    }
    assert.deepEqual(seen[1], seen[0], `at ${scale * 100} %`);
  }
});
