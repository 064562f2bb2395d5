// The real VANTORIX-Setup.exe at the display scales Windows gives laptops
// (Wine takes the scale from the prefix's LogPixels): the page is laid out in
// 800 x 560 CSS pixels at every scale, the window's client area is that times
// the scale, and the whole wizard can be clicked through on the screen, as a
// user would. A scale that changes while the setup runs, a runtime without
// ICoreWebView2Controller3, and pictures of the window at 100 and 150 %.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import {
  DISPLAY_SCALES,
  clickInWindow,
  expectPaneInView,
  expectWindowAt,
  inside,
  installByClicking,
  scaled,
  setDisplayScale,
  viewport,
  watchWindow,
} from "../support/display/display-scale.mjs";
import { expectCleanEnd, openSetup, setupPrefixPerFile } from "../support/harness/e2e-session.mjs";
import { buildDir } from "../support/harness/host-harness.mjs";
import { captureWindow, framePixel, samePixel } from "../support/display/window-shot.mjs";

// Room for the window at 200 %.
await ownDisplay({ width: 1920, height: 1200 });
const shared = setupPrefixPerFile();
const TITLE = "VANTORIX Setup";

// Share of the pixels of a band of the window picture that show the page's
// own pixel of the same column (row `pageRow` of the page).
function shareLikePage(shot, frame, band, pageRow) {
  let alike = 0;
  let all = 0;
  for (let y = band.top; y < band.bottom; y++) {
    for (let x = band.left; x < band.right; x++) {
      const pageX = Math.min(frame.width - 1, Math.max(0, x - band.pageLeft));
      if (samePixel(shot.pixel(x, y), framePixel(frame, pageX, pageRow))) alike++;
      all++;
    }
  }
  return alike / all;
}

// The picture is the window: the page at the client area, exactly, and a
// frame of Wine's own around it whose caption is not the page.
function checkFrameAroundPage({ shot, frame, window }) {
  const client = {
    x: window.clientOrigin.x - shot.origin.x,
    y: window.clientOrigin.y - shot.origin.y,
  };
  assert.equal(shot.width, window.rect.right - window.rect.left, "the whole window's width");
  assert.equal(shot.height, window.rect.bottom - window.rect.top, "the whole window's height");
  assert.ok(
    client.x > 0 && client.y >= 20,
    `a frame left of and a caption above ${JSON.stringify(client)}`,
  );
  assert.ok(shot.height - client.y - frame.height > 0, "a border below the page");
  for (const [x, y] of [
    [0, 0],
    [400, 280],
    [frame.width - 1, frame.height - 1],
    [60, 90],
    [700, 530],
  ]) {
    assert.deepEqual(
      shot.pixel(client.x + x, client.y + y),
      framePixel(frame, x, y),
      `the page's pixel at ${x},${y} inside the window`,
    );
  }
  const caption = { left: client.x, right: client.x + frame.width, pageLeft: client.x };
  const captionBand = { ...caption, top: 4, bottom: client.y - 4 };
  assert.ok(
    shareLikePage(shot, frame, captionBand, 0) < 0.5,
    "the caption is drawn by the frame, not the page",
  );
  const leftBorder = {
    left: 0,
    right: client.x,
    pageLeft: 0,
    top: client.y,
    bottom: client.y + 50,
  };
  assert.ok(shareLikePage(shot, frame, leftBorder, 0) < 0.5, "the left border is not the page");
}

// Pictures of the window on the screen, its Win32 frame around the page, in
// German (the default) and in English (the page's switch "EN"), for a person
// to look at: written to <build>/screenshots/window/. First in the file, so
// that Welcome offers a fresh installation.
const PICTURES = [
  { dpi: 96, scale: 1, names: "" },
  { dpi: 144, scale: 1.5, names: "150-" },
];

for (const { dpi, scale, names } of PICTURES) {
  test(`pictures of the window with its frame around the page at ${scale * 100} %, in German and English`, async (t) => {
    const outDir = join(buildDir, "screenshots", "window");
    mkdirSync(outDir, { recursive: true });
    await setDisplayScale(shared.prefix, dpi);
    const session = await openSetup(t, shared.prefix);
    const { harness, page } = session;
    // Clicked on the screen, as everything in this file.
    const click = (selector) => clickInWindow(shared.prefix, harness, page.locator(selector));
    const scenes = [
      { name: "de-1-welcome", pane: "#s1", lang: "de", heading: "VANTORIX installieren" },
      {
        name: "de-2-options",
        pane: "#s2",
        lang: "de",
        heading: "Optionen",
        act: () => click("#s1 .foot .btn:not(.p)"),
      },
      {
        name: "en-1-welcome",
        pane: "#s1",
        lang: "en",
        heading: "Install VANTORIX",
        act: async () => {
          await click("#s2 .foot .btn:not(.p)");
          await page.waitForSelector("#s1.on");
          await click('#langSw b[data-l="en"]');
        },
      },
      {
        name: "en-2-options",
        pane: "#s2",
        lang: "en",
        heading: "Options",
        act: () => click("#s1 .foot .btn:not(.p)"),
      },
    ];
    for (const scene of scenes) {
      await scene.act?.();
      await page.waitForSelector(`${scene.pane}.on`);
      await page.waitForFunction((lang) => document.documentElement.lang === lang, scene.lang);
      await page.locator(".pane.on h1", { hasText: scene.heading }).waitFor();
      // The page's picture has the client area's device pixels and fills it.
      const picture = await captureWindow(harness);
      const { frame, window, shot } = picture;
      writeFileSync(join(outDir, `${names}${scene.name}.png`), shot.png());
      assert.deepEqual({ width: frame.width, height: frame.height }, scaled(scale));
      assert.deepEqual({ width: frame.width, height: frame.height }, window.client);
      checkFrameAroundPage(picture);
      await expectPaneInView(page);
    }
    harness.closeWindow();
    await expectCleanEnd(shared.prefix, session);
  });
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
