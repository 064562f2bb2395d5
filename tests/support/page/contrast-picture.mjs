// The page as a contrast theme shows it (Chromium's forced colours, dark or
// light), judged from its screenshots as a person would look at them: which
// pixels stand out from the theme's background, whether a box has a visible
// frame, what fills it, how far a bar is filled, whether a focus ring shows.
// Boxes are a locator's boundingBox, in the page's CSS pixels, which are the
// screenshot's pixels here.
import { decodePng } from "../display/png.mjs";
import { contrast } from "./page-access.mjs";

/** Chromium's two emulated contrast themes: light text on black, dark on white. */
export const CONTRAST_SCHEMES = ["dark", "light"];

// What a control's edge, a fill or a mark must have against what lies
// around it: WCAG's ratio for the parts of a control (1.4.11).
export const STANDS_OUT = 3;

/** From now on the page is shown as under a contrast theme of this scheme. */
export function useContrastTheme(page, scheme) {
  return page.emulateMedia({ forcedColors: "active", colorScheme: scheme });
}

/**
 * A screenshot with nothing under the pointer (a hover look is not what is
 * judged) and every finite animation at its end; written to `path` if given.
 */
export async function takePicture(page, path) {
  await page.mouse.move(0, 0);
  return new Picture(decodePng(await page.screenshot({ path, animations: "disabled" })));
}

const key = ([r, g, b]) => (r << 16) | (g << 8) | b;
const unkey = (k) => [k >> 16, (k >> 8) & 0xff, k & 0xff];

function commonest(colours) {
  const counts = new Map();
  let best = null;
  for (const colour of colours) {
    const k = key(colour);
    const n = (counts.get(k) ?? 0) + 1;
    counts.set(k, n);
    if (best === null || n > counts.get(best)) best = k;
  }
  return best === null ? null : unkey(best);
}

/** Whole pixels of a boundingBox: { left, top, right, bottom }, right and bottom excluded. */
export function pixelBox({ x, y, width, height }) {
  return {
    left: Math.round(x),
    top: Math.round(y),
    right: Math.round(x + width),
    bottom: Math.round(y + height),
  };
}

export class Picture {
  constructor({ width, height, bgra }) {
    this.width = width;
    this.height = height;
    this.bgra = bgra;
    // The theme's background: what most of the page shows.
    this.canvas = commonest(this.colours({ left: 0, top: 0, right: width, bottom: height }));
  }

  /** [r, g, b] of a pixel. */
  pixel(x, y) {
    const at = (y * this.width + x) * 4;
    return [this.bgra[at + 2], this.bgra[at + 1], this.bgra[at]];
  }

  /** Whether a pixel stands out from `from` (by default the theme's background). */
  standsOut(colour, from = this.canvas) {
    return contrast(colour, from) >= STANDS_OUT;
  }

  *colours(r) {
    for (let y = Math.max(0, r.top); y < Math.min(this.height, r.bottom); y++)
      for (let x = Math.max(0, r.left); x < Math.min(this.width, r.right); x++)
        yield this.pixel(x, y);
  }

  /** The colour most pixels of a box show, `inset` pixels in from its edges. */
  fillOf(box, inset = 0) {
    const r = pixelBox(box);
    return commonest(
      this.colours({
        left: r.left + inset,
        top: r.top + inset,
        right: r.right - inset,
        bottom: r.bottom - inset,
      }),
    );
  }

  /**
   * How many pixels of a box stand out from `from` (by default the theme's
   * background) by at least `ratio`.
   */
  markedPixels(box, from = this.canvas, ratio = STANDS_OUT) {
    let n = 0;
    for (const colour of this.colours(pixelBox(box))) if (contrast(colour, from) >= ratio) n++;
    return n;
  }

  /**
   * The share of one side of a box ("top", "bottom", "left", "right") that
   * shows an edge: its outermost two pixels, one of them standing out;
   * leaving out `corner` pixels at each end, for rounded corners.
   */
  edgeShare(box, side, corner = 12) {
    const r = pixelBox(box);
    const along = (from, to) => Array.from({ length: Math.max(0, to - from) }, (_, i) => from + i);
    const pairs = {
      top: () =>
        along(r.left + corner, r.right - corner).map((x) => [
          [x, r.top],
          [x, r.top + 1],
        ]),
      bottom: () =>
        along(r.left + corner, r.right - corner).map((x) => [
          [x, r.bottom - 1],
          [x, r.bottom - 2],
        ]),
      left: () =>
        along(r.top + corner, r.bottom - corner).map((y) => [
          [r.left, y],
          [r.left + 1, y],
        ]),
      right: () =>
        along(r.top + corner, r.bottom - corner).map((y) => [
          [r.right - 1, y],
          [r.right - 2, y],
        ]),
    }[side]();
    const shown = pairs.filter((pair) => pair.some(([x, y]) => this.standsOut(this.pixel(x, y))));
    return pairs.length === 0 ? 0 : shown.length / pairs.length;
  }

  /** The least edgeShare of a box's four sides: whether it has a frame all round. */
  frameShare(box, corner = 12) {
    return Math.min(
      ...["top", "bottom", "left", "right"].map((side) => this.edgeShare(box, side, corner)),
    );
  }

  /**
   * The outermost two pixels of a round badge: the share of them that stand
   * out, and the colour most of those show.
   */
  ringOf(box) {
    const r = pixelBox(box);
    const cx = (r.left + r.right) / 2;
    const cy = (r.top + r.bottom) / 2;
    const radius = (r.right - r.left) / 2;
    const ring = [];
    for (let y = r.top; y < r.bottom; y++) {
      for (let x = r.left; x < r.right; x++) {
        const d = Math.hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d <= radius && d > radius - 2) ring.push(this.pixel(x, y));
      }
    }
    const marked = ring.filter((colour) => this.standsOut(colour));
    return { share: marked.length / ring.length, colour: commonest(marked) };
  }

  /**
   * How far a bar is filled, in pixels along its middle row: the run of
   * pixels from its start (after its edge) that show the colour of the
   * first one inside, where that stands out from the background; 0 when
   * nothing inside does.
   */
  filledLength(box) {
    const r = pixelBox(box);
    const y = Math.floor((r.top + r.bottom) / 2);
    const start = r.left + 2;
    const fill = this.pixel(start, y);
    if (!this.standsOut(fill)) return 0;
    let x = start;
    while (x < r.right && contrast(this.pixel(x, y), fill) < 1.2) x++;
    return x - r.left;
  }

  /**
   * The pixels around a box, up to `reach` pixels out, that differ from
   * `before` and stand out from the background: what a focus ring adds.
   */
  addedAround(before, box, reach = 6) {
    const r = pixelBox(box);
    let n = 0;
    for (let y = Math.max(0, r.top - reach); y < Math.min(this.height, r.bottom + reach); y++) {
      for (let x = Math.max(0, r.left - reach); x < Math.min(this.width, r.right + reach); x++) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) continue;
        const now = this.pixel(x, y);
        if (this.standsOut(now) && contrast(now, before.pixel(x, y)) >= STANDS_OUT) n++;
      }
    }
    return n;
  }
}
