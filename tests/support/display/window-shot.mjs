// The setup program's window as a person sees it on the X display: the page
// as it is now is painted into the Wine window, the display is captured once
// the window shows exactly that picture, and the window's rectangle (its
// Win32 frame and all) is cut out of the capture.
import { decodePng, encodePng } from "./png.mjs";
import { captureDisplay } from "./x-display.mjs";

// One channel may differ this much: the display has 8 bits a channel, as the
// frame has, so a painted frame matches exactly apart from rounding.
const TOLERANCE = 8;

/**
 * A rectangle of the display capture as a picture of its own.
 * @param {{ width, height, rgb: Buffer }} display
 * @param {{ left, top, right, bottom }} rect screen coordinates, clipped to the display
 */
export function cropDisplay(display, rect) {
  const left = Math.max(0, rect.left);
  const top = Math.max(0, rect.top);
  const width = Math.min(display.width, rect.right) - left;
  const height = Math.min(display.height, rect.bottom) - top;
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    const from = ((top + y) * display.width + left) * 3;
    display.rgb.copy(rgb, y * width * 3, from, from + width * 3);
  }
  const at = (x, y) => (y * width + x) * 3;
  return {
    width,
    height,
    rgb,
    /** Where the picture's (0, 0) lies on the screen. */
    origin: { x: left, y: top },
    pixel: (x, y) => [...rgb.subarray(at(x, y), at(x, y) + 3)],
    png: () => encodePng({ width, height, rgb }),
  };
}

/** A pixel of a decoded page screenshot as [r, g, b]. */
export function framePixel(frame, x, y) {
  const at = (y * frame.width + x) * 4;
  return [frame.bgra[at + 2], frame.bgra[at + 1], frame.bgra[at]];
}

/** Whether two [r, g, b] pixels are the same colour within rounding. */
export function samePixel(a, b) {
  return a.every((c, i) => Math.abs(c - b[i]) <= TOLERANCE);
}

// Pixels of the frame that the display does not show at the client area.
function mismatches(display, origin, frame) {
  let count = 0;
  for (let y = 0; y < frame.height; y++) {
    for (let x = 0; x < frame.width; x++) {
      const sx = origin.x + x;
      const sy = origin.y + y;
      if (sx >= display.width || sy >= display.height) {
        count++;
        continue;
      }
      const s = (sy * display.width + sx) * 3;
      const f = (y * frame.width + x) * 4;
      if (
        Math.abs(display.rgb[s] - frame.bgra[f + 2]) > TOLERANCE ||
        Math.abs(display.rgb[s + 1] - frame.bgra[f + 1]) > TOLERANCE ||
        Math.abs(display.rgb[s + 2] - frame.bgra[f]) > TOLERANCE
      )
        count++;
    }
  }
  return count;
}

/**
 * Takes a screenshot of the page once its pane has settled, paints exactly
 * that picture into the Wine window, and waits until the display shows it in
 * the window's client area.
 * @param {import("../harness/host-harness.mjs").RuntimeHarness} harness
 * @param {{ timeout?: number }} [options] milliseconds to wait for the paint
 * @returns {Promise<{ page: Buffer, frame, window, display, shot }>} page: the
 *   page's PNG; frame: it decoded; window: the window's facts; display: the
 *   whole X display; shot: the window's rectangle cut out of it
 */
export async function captureWindow(harness, { timeout = 15_000 } = {}) {
  const window = await harness.windowState();
  if (!window.exists) throw new Error("the setup window is gone");
  // A pane still fading in is not what a person looks at; endless
  // animations (the floating logo) are taken as they are.
  await harness.page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((a) => a.effect?.getComputedTiming().endTime !== Infinity)
        .map((a) => a.finished.catch(() => {})),
    ),
  );
  const page = await harness.screenshot();
  const frame = decodePng(page);
  harness.send({
    type: "frame",
    width: frame.width,
    height: frame.height,
    bgra: frame.bgra.toString("base64"),
  });
  const limit = Date.now() + timeout;
  let wrong;
  do {
    const display = await captureDisplay();
    wrong = mismatches(display, window.clientOrigin, frame);
    if (wrong === 0)
      return { page, frame, window, display, shot: cropDisplay(display, window.rect) };
    await new Promise((resolve) => setTimeout(resolve, 200));
  } while (Date.now() < limit);
  throw new Error(
    `the window does not show the page within ${timeout} ms: ${wrong} of ` +
      `${frame.width * frame.height} pixels differ`,
  );
}
