// Pictures of the real setup window on the X display, its Win32 frame around
// the page, in German (the default) and in English (the page's switch "EN"),
// for a person to look at. Written to <build>/screenshots/window/.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { ownDisplay } from "../support/own-display.mjs";
import { buildDir, createTestPrefix, startRuntimeHarness } from "../support/host-harness.mjs";
import { captureWindow, framePixel, samePixel } from "../support/window-shot.mjs";

await ownDisplay();

const outDir = join(buildDir, "screenshots", "window");

let prefix;

before(async () => {
  mkdirSync(outDir, { recursive: true });
  prefix = await createTestPrefix();
});
after(() => prefix?.remove());

const scenes = [
  { name: "de-1-welcome", heading: "VANTORIX installieren", act: async () => {} },
  {
    name: "de-2-options",
    heading: "Optionen",
    act: (page) => page.click("#s1 .foot .btn:not(.p)"),
  },
  {
    name: "en-1-welcome",
    heading: "Install VANTORIX",
    act: async (page) => {
      await page.click("#s2 .foot .btn:not(.p)"); // back to Welcome
      await page.click('#langSw b[data-l="en"]');
    },
  },
  { name: "en-2-options", heading: "Options", act: (page) => page.click("#s1 .foot .btn:not(.p)") },
];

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

test("pictures of the setup window show its frame around the page, in German and English", async (t) => {
  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  const run = harness.runSetup(prefix);
  const page = await harness.waitForPage();
  await page.waitForFunction(() => document.getElementById("ver").textContent.includes("2.2.0"));

  for (const scene of scenes) {
    await scene.act(page);
    await page.locator(".pane.on h1", { hasText: scene.heading }).waitFor();
    const picture = await captureWindow(harness);
    writeFileSync(join(outDir, `${scene.name}.png`), picture.shot.png());
    checkFrameAroundPage(picture);
  }

  harness.closeWindow();
  assert.deepEqual(await run.exited, { code: 0, signal: null });
  assert.deepEqual(harness.errors, []);
});
