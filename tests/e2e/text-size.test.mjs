// The real VANTORIX-Setup.exe at the text size the user chose (Settings,
// Accessibility, Text size; the tests write the value where Windows keeps
// it): the window's scale is the display's times the text size, so the page
// keeps its 800 x 560 CSS pixels and everything in it, text included, grows
// by the text size, the whole wizard in view. At 100 % nothing changes. A
// text size changed while the setup runs resizes the window where it is. A
// picture of the window at 150 %: build/screenshots/window/text-150-*.png.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import {
  expectPaneInView,
  expectWindowAt,
  inside,
  installByClicking,
  removeAccessibilityKey,
  scaled,
  setDisplayScale,
  setTextSize,
  viewport,
  windowOnce,
} from "../support/display/display-scale.mjs";
import { expectCleanEnd, openSetup, setupPrefixPerFile } from "../support/harness/e2e-session.mjs";
import { buildDir } from "../support/harness/host-harness.mjs";
import { captureWindow } from "../support/display/window-shot.mjs";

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

test("a text size changed while the setup runs: the window grows where it is, as far as the screen allows, and shrinks back", async (t) => {
  await setDisplayScale(shared.prefix, 96);
  // No accessibility setting was ever made: the key itself comes with the change.
  await removeAccessibilityKey(shared.prefix);
  const session = await openSetup(t, shared.prefix);
  const { harness, page } = session;
  const first = await expectWindowAt(harness, page, 1);
  const corner = { left: first.rect.left, top: first.rect.top };
  const cornerOf = (w) => ({ left: w.rect.left, top: w.rect.top });

  await setTextSize(shared.prefix, 150);
  const at150 = await windowOnce(harness, (w) => w.client.width !== 800);
  assert.deepEqual(at150.client, scaled(1.5));
  assert.deepEqual(cornerOf(at150), corner, "where it was");
  assert.equal(at150.control.rasterizationScale, 1.5);
  assert.deepEqual(await viewport(page), { width: 800, height: 560, ratio: 1.5 });
  await expectPaneInView(page);

  // Too large for the screen at 225 %: as large as it fits, moved inside.
  await setTextSize(shared.prefix, 225);
  const at225 = await windowOnce(harness, (w) => w.client.width !== 1200);
  const scale = at225.control.rasterizationScale;
  assert.ok(scale > 1.5 && scale < 2.25, `between 150 and 225 %: ${scale}`);
  assert.deepEqual(at225.client, scaled(scale));
  assert.ok(inside(at225.rect, at225.workArea), "the whole window on the screen");
  assert.deepEqual(await viewport(page), { width: 800, height: 560, ratio: scale });
  await expectPaneInView(page);

  await setTextSize(shared.prefix, 100);
  const back = await windowOnce(harness, (w) => w.client.width === 800);
  assert.deepEqual(back.client, scaled(1));
  assert.deepEqual(cornerOf(back), cornerOf(at225), "where it was");
  assert.deepEqual(await viewport(page), { width: 800, height: 560, ratio: 1 });
  // The host set each scale itself: the runtime never changed it.
  assert.deepEqual(harness.recordsOf("rasterizationScaleChanged"), []);
  await installByClicking(shared.prefix, session);
});
