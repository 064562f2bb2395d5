// The real VANTORIX-Setup.exe at the display scales Windows gives laptops
// (Wine takes the scale from the prefix's LogPixels): the page is laid out in
// 800 x 560 CSS pixels at every scale, the window's client area is that times
// the scale, and the whole wizard can be clicked through on the screen, as a
// user would. A scale that changes while the setup runs, a runtime without
// ICoreWebView2Controller3, and pictures of the window at 150 %.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { ownDisplay } from "../support/own-display.mjs";
import {
  DISPLAY_SCALES,
  clickInWindow,
  expectPaneInView,
  inside,
  installByClicking,
  scaled,
  setDisplayScale,
  viewport,
  watchWindow,
} from "../support/display-scale.mjs";
import { expectCleanEnd, openSetup, setupPrefixPerFile } from "../support/e2e-session.mjs";
import { buildDir } from "../support/host-harness.mjs";
import { captureWindow } from "../support/window-shot.mjs";

// Room for the window at 200 %.
await ownDisplay({ width: 1920, height: 1200 });
const shared = setupPrefixPerFile();
const TITLE = "VANTORIX Setup";

// The window at `scale`: the client area the page's size times the scale,
// centred as the window always was (its top-left corner at half the
// difference between screen and client area), moved only where that would
// put part of it off the work area; the page 800 x 560.
async function expectWindowAt(harness, page, scale) {
  const window = await harness.windowState();
  const client = scaled(scale);
  assert.deepEqual(window.client, client);
  const size = {
    width: window.rect.right - window.rect.left,
    height: window.rect.bottom - window.rect.top,
  };
  const work = window.workArea;
  const centred = (screen, length, low, high, outer) =>
    Math.max(low, Math.min(Math.trunc((screen - length) / 2), high - outer));
  assert.deepEqual(
    { left: window.rect.left, top: window.rect.top },
    {
      left: centred(window.screen.width, client.width, work.left, work.right, size.width),
      top: centred(window.screen.height, client.height, work.top, work.bottom, size.height),
    },
    "centred",
  );
  assert.ok(inside(window.rect, work), "the whole window on the screen");
  assert.deepEqual(await viewport(page), { width: 800, height: 560, ratio: scale });
  return window;
}

for (const { dpi, scale } of DISPLAY_SCALES) {
  test(`at ${scale * 100} % the window shows once, at its final size, and the whole wizard is clicked through on the screen`, async (t) => {
    await setDisplayScale(shared.prefix, dpi);
    const watcher = await watchWindow(shared.prefix, TITLE);
    let session;
    let shown;
    try {
      session = await openSetup(t, shared.prefix);
    } finally {
      shown = await watcher.stop();
    }
    const { harness, page } = session;
    const window = await expectWindowAt(harness, page, scale);
    assert.equal(window.dpi, dpi);
    assert.equal(window.style.thickFrame, false);
    assert.equal(window.style.maximizeBox, false);
    assert.ok(shown.length >= 1, "the window was seen");
    const final = { rect: window.rect, client: window.client };
    assert.deepEqual(shown, [final], "every size the window showed at is its final one");

    // The control renders at the scale the window was sized for, and no
    // longer follows the monitor by itself.
    assert.deepEqual(
      {
        scale: window.control.rasterizationScale,
        detects: window.control.shouldDetectMonitorScaleChanges,
      },
      { scale, detects: false },
    );
    await installByClicking(shared.prefix, session);
  });
}

test("a scale that changes while the setup runs: the window takes the suggested place, its size and the page's scale follow", async (t) => {
  await setDisplayScale(shared.prefix, 96);
  const session = await openSetup(t, shared.prefix);
  const { harness, page } = session;
  const first = await expectWindowAt(harness, page, 1);

  const at150 = await harness.changeDpi(144);
  assert.deepEqual(at150.client, scaled(1.5));
  assert.deepEqual(
    { left: at150.rect.left, top: at150.rect.top },
    { left: first.rect.left, top: first.rect.top },
    "where Windows suggested",
  );
  assert.equal(at150.control.rasterizationScale, 1.5);
  assert.deepEqual(await viewport(page), { width: 800, height: 560, ratio: 1.5 });
  await expectPaneInView(page);

  // To a monitor whose 300 % leaves no room for the window at that scale:
  // smaller, the whole window on the screen, the page still 800 x 560.
  const at300 = await harness.changeDpi(288, { left: 0, top: 0 });
  const scale = at300.control.rasterizationScale;
  assert.ok(scale >= 1 && scale < 3, `a smaller scale than 300 %: ${scale}`);
  assert.equal(Number.isInteger(scale * 80), true, "whole pixels for 800 x 560");
  assert.deepEqual(at300.client, scaled(scale));
  assert.deepEqual({ left: at300.rect.left, top: at300.rect.top }, { left: 0, top: 0 });
  assert.ok(inside(at300.rect, at300.workArea), "the whole window on the screen");
  assert.deepEqual(await viewport(page), { width: 800, height: 560, ratio: scale });

  const back = await harness.changeDpi(96, { left: 100, top: 50 });
  assert.deepEqual(back.client, { width: 800, height: 560 });
  assert.deepEqual({ left: back.rect.left, top: back.rect.top }, { left: 100, top: 50 });
  assert.deepEqual(await viewport(page), { width: 800, height: 560, ratio: 1 });
  // The host sets the scale itself: the runtime never changed it.
  assert.deepEqual(harness.recordsOf("rasterizationScaleChanged"), []);
  await installByClicking(shared.prefix, session);
});

// Before ICoreWebView2Controller3 the runtime renders at the monitor's scale
// and follows it; the window is sized for that scale.
test("on a runtime without ICoreWebView2Controller3 the window still scales and the page gets 800 x 560", async (t) => {
  await setDisplayScale(shared.prefix, 144);
  const session = await openSetup(t, shared.prefix, { env: { VX_TEST_RUNTIME_OLD: "1" } });
  const { harness, page } = session;
  await expectWindowAt(harness, page, 1.5);
  const refused = harness.recordsOf("queryInterface").filter((r) => !r.answered);
  assert.ok(refused.some((r) => r.iid === "{F9614724-5D2B-41DC-AEF7-73D62B51543B}"));

  const back = await harness.changeDpi(96);
  assert.deepEqual(back.client, { width: 800, height: 560 });
  assert.deepEqual(await viewport(page), { width: 800, height: 560, ratio: 1 });
  assert.equal(harness.recordsOf("rasterizationScaleChanged").length, 1, "the runtime followed");
  await installByClicking(shared.prefix, session);
});

test("pictures of the window with its frame at 150 %, in German and English", async (t) => {
  const outDir = join(buildDir, "screenshots", "window");
  mkdirSync(outDir, { recursive: true });
  await setDisplayScale(shared.prefix, 144);
  const session = await openSetup(t, shared.prefix);
  const { harness, page } = session;
  // Clicked on the screen, as everything in this file.
  const click = (selector) => clickInWindow(shared.prefix, harness, page.locator(selector));
  // Installed by the tests before: Welcome offers the update.
  const scenes = [
    { name: "150-de-1-welcome", pane: "#s1", lang: "de", act: async () => {} },
    {
      name: "150-de-2-options",
      pane: "#s2",
      lang: "de",
      act: () => click("#s1 .foot .btn:not(.p)"),
    },
    {
      name: "150-en-1-welcome",
      pane: "#s1",
      lang: "en",
      act: async () => {
        await click("#s2 .foot .btn:not(.p)");
        await page.waitForSelector("#s1.on");
        await click('#langSw b[data-l="en"]');
      },
    },
    {
      name: "150-en-2-options",
      pane: "#s2",
      lang: "en",
      act: () => click("#s1 .foot .btn:not(.p)"),
    },
  ];
  for (const scene of scenes) {
    await scene.act();
    await page.waitForSelector(`${scene.pane}.on`);
    await page.waitForFunction((lang) => document.documentElement.lang === lang, scene.lang);
    // The page's picture has the client area's device pixels and fills it.
    const { frame, window, shot } = await captureWindow(harness);
    writeFileSync(join(outDir, `${scene.name}.png`), shot.png());
    assert.deepEqual({ width: frame.width, height: frame.height }, scaled(1.5));
    assert.deepEqual({ width: frame.width, height: frame.height }, window.client);
    assert.equal(shot.width, window.rect.right - window.rect.left);
    assert.equal(shot.height, window.rect.bottom - window.rect.top);
    await expectPaneInView(page);
  }
  harness.closeWindow();
  await expectCleanEnd(shared.prefix, session);
});
