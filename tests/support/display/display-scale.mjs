// The display as a user's laptop has it, for the end-to-end tests: the
// prefix's display scale, a screen of a chosen size, the sizes the setup
// window shows at from its first appearance, and clicks on the screen where
// a user would click.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { PROBE, probe } from "../wine/prefix-state.mjs";
import { expectCleanEnd } from "../harness/e2e-session.mjs";

/** The display scales Windows offers a laptop, as Wine takes them (LogPixels). */
export const DISPLAY_SCALES = [
  { dpi: 96, scale: 1 },
  { dpi: 120, scale: 1.25 },
  { dpi: 144, scale: 1.5 },
  { dpi: 192, scale: 2 },
];

/**
 * Sets the prefix's display scale. Wine reads HKCU\Control Panel\Desktop
 * LogPixels when a program starts: programs started afterwards have it,
 * without wineboot or a restart of the prefix's Wine server.
 * @param {import("../wine/wine-prefix.mjs").WinePrefix} prefix
 * @param {number} dpi 96 for 100 %, 120, 144, 192 for 125, 150, 200 %
 */
export async function setDisplayScale(prefix, dpi) {
  const key = "HKCU\\Control Panel\\Desktop";
  await prefix.exec("wine", [
    "reg",
    "add",
    key,
    "/v",
    "LogPixels",
    "/t",
    "REG_DWORD",
    "/d",
    String(dpi),
    "/f",
  ]);
}

/**
 * Sets the user's text size (Settings, Accessibility, Text size; 100 to 225
 * percent) where Windows keeps it, which Wine has no Settings app to write;
 * without a percent, removes it, as on a system where it was never set.
 * Programs read it when they place their windows.
 * @param {import("./wine-prefix.mjs").WinePrefix} prefix
 * @param {number} [percent]
 */
export async function setTextSize(prefix, percent) {
  const key = "HKCU\\Software\\Microsoft\\Accessibility";
  if (percent === undefined) {
    // A value that is not there to remove is as good as removed.
    await prefix
      .exec("wine", ["reg", "delete", key, "/v", "TextScaleFactor", "/f"])
      .catch(() => {});
    return;
  }
  await prefix.exec("wine", [
    "reg",
    "add",
    key,
    "/v",
    "TextScaleFactor",
    "/t",
    "REG_DWORD",
    "/d",
    String(percent),
    "/f",
  ]);
}

/**
 * Removes the key that holds the text size, as on a system where no
 * accessibility setting was ever made.
 * @param {import("./wine-prefix.mjs").WinePrefix} prefix
 */
export async function removeAccessibilityKey(prefix) {
  const key = "HKCU\\Software\\Microsoft\\Accessibility";
  // A key that is not there to remove is as good as removed.
  await prefix.exec("wine", ["reg", "delete", key, "/f"]).catch(() => {});
}

/**
 * The host's window state once `wanted` holds of it: the window reacts to a
 * setting the user changed in its own time. Fails after 30 s.
 * @param {import("./host-harness.mjs").RuntimeHarness} harness
 * @param {(window: object) => boolean} wanted
 */
export async function windowOnce(harness, wanted) {
  const limit = Date.now() + 30_000;
  for (;;) {
    const window = await harness.windowState();
    if (wanted(window)) {
      // The new viewports came before the answer: the page has them once
      // the steps queued so far are done.
      await harness.queue;
      return window;
    }
    if (Date.now() > limit) throw new Error(`the window stays ${JSON.stringify(window.client)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/**
 * The window at `scale`: the client area the page's size times the scale,
 * centred as the window always was (its top-left corner at half the
 * difference between screen and client area), moved only where that would
 * put part of it off the work area; the page 800 x 560 CSS pixels, drawn at
 * that scale. Gives the window's state.
 * @param {import("./host-harness.mjs").RuntimeHarness} harness
 */
export async function expectWindowAt(harness, page, scale) {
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

/**
 * Watches the visible top-level window of this title from before it first
 * shows: every size and place it is shown at, as Windows reports them
 * ({ rect, client }, device pixels).
 * @returns {Promise<{ stop: () => Promise<Array<{ rect, client }>> }>}
 */
export async function watchWindow(prefix, title) {
  const child = spawn("wine", [PROBE, "watch", title], {
    env: { ...process.env, ...prefix.env },
    stdio: ["pipe", "pipe", "inherit"],
  });
  const lines = [];
  let pending = "";
  let started;
  const watching = new Promise((resolve) => (started = resolve));
  child.stdout.setEncoding("utf8");
  child.stdout.on("data", (text) => {
    pending += text;
    let end;
    while ((end = pending.indexOf("\n")) >= 0) {
      const line = JSON.parse(pending.slice(0, end));
      pending = pending.slice(end + 1);
      if (line.watching) started();
      else lines.push(line);
    }
  });
  const exited = new Promise((resolve) => child.on("exit", resolve));
  await Promise.race([watching, exited.then(() => Promise.reject(new Error("probe watch ended")))]);
  return {
    async stop() {
      child.stdin.end();
      await exited;
      return lines;
    },
  };
}

/** A click of the left mouse button at this point of the screen (device pixels). */
export async function clickScreen(prefix, x, y) {
  const { clicked } = await probe(prefix, "click", String(Math.round(x)), String(Math.round(y)));
  if (!clicked) throw new Error(`no click at ${x},${y}`);
}

/**
 * Clicks the middle of an element of the page as a user would: on the screen,
 * at the device pixel of the setup window that shows it.
 * @param {import("../harness/host-harness.mjs").RuntimeHarness} harness
 * @param {import("playwright-core").Locator} element
 */
export async function clickInWindow(prefix, harness, element) {
  const box = await element.boundingBox();
  if (!box) throw new Error("the element is not shown");
  const { clientOrigin, control } = await harness.windowState();
  const ratio = control.rasterizationScale * control.zoomFactor;
  await clickScreen(
    prefix,
    clientOrigin.x + (box.x + box.width / 2) * ratio,
    clientOrigin.y + (box.y + box.height / 2) * ratio,
  );
}

/**
 * The page's viewport in CSS pixels and its device pixels per CSS pixel
 * (which Chromium holds as a float: four places are the scale's own).
 */
export function viewport(page) {
  return page.evaluate(() => ({
    width: innerWidth,
    height: innerHeight,
    ratio: Math.round(devicePixelRatio * 10_000) / 10_000,
  }));
}

/** The client area for the page's 800 x 560 at this scale. */
export const scaled = (scale) => ({
  width: Math.round(800 * scale),
  height: Math.round(560 * scale),
});

/** Whether a rectangle lies wholly inside an area. */
export function inside(rect, area) {
  return (
    rect.left >= area.left &&
    rect.top >= area.top &&
    rect.right <= area.right &&
    rect.bottom <= area.bottom
  );
}

/**
 * Each button in the footer of the pane shown lies inside the page's
 * viewport, whole, as the pane itself does.
 */
export async function expectPaneInView(page) {
  const view = await viewport(page);
  const pane = page.locator(".pane.on");
  const boxes = [await pane.boundingBox()];
  for (const button of await pane.locator(".foot .btn:visible").all())
    boxes.push(await button.boundingBox());
  for (const box of boxes) {
    const within =
      box.x >= 0 &&
      box.y >= 0 &&
      box.x + box.width <= view.width &&
      box.y + box.height <= view.height;
    assert.ok(within, `${JSON.stringify(box)} inside the ${view.width} x ${view.height} viewport`);
  }
}

/**
 * From Welcome through Options, the installation and the Done pane to
 * Fertig, each footer button clicked on the screen; the program ends.
 */
export async function installByClicking(prefix, session) {
  const { harness, page } = session;
  const click = (selector) => clickInWindow(prefix, harness, page.locator(selector));
  await expectPaneInView(page);
  await click("#s1 .foot .btn:not(.p)");
  await page.waitForSelector("#s2.on");
  await expectPaneInView(page);
  await click("#s2 .foot .btn.p");
  await page.waitForSelector("#s3.on");
  await expectPaneInView(page);
  await page.waitForSelector("#s4.on", { timeout: 120_000 });
  await expectPaneInView(page);
  // Nothing to start: the next run installs over this one.
  await click("label:has(#launch)");
  await page.waitForFunction(() => !document.getElementById("launch").checked);
  await click("#s4 .foot .btn.p");
  await expectCleanEnd(prefix, session);
}
