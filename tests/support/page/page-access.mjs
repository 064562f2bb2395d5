// Accessibility checks of the setup page with axe-core, run inside the page
// that the page harness opened.
import { AxeBuilder } from "@axe-core/playwright";
import { decodePng } from "../display/png.mjs";

// The success criteria the page is held to.
export const WCAG_TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];

// Rules whose answer depends on the colours behind the text. Over the page's
// glows and gradients axe-core cannot tell, so these are decided by
// contrastScan instead.
export const BACKDROP_RULES = ["color-contrast", "link-in-text-block"];

// Runs the page's entrance animation and the progress bar's slide to their
// end, so the checks see the settled page rather than a pane still fading in.
export async function settle(page) {
  await page.mouse.move(0, 0);
  await page.evaluate(() => {
    for (const a of document.getAnimations()) {
      if (a.effect.getTiming().iterations !== Infinity) a.finish();
    }
  });
}

// Only violations and undecided findings are looked at; the passing and
// inapplicable ones then carry one node each instead of every node, which
// takes about half the scan's time.
export async function axeScan(page) {
  await settle(page);
  return new AxeBuilder({ page })
    .withTags(WCAG_TAGS)
    .options({ resultTypes: ["violations", "incomplete"] })
    .analyze();
}

// One line per failing node: rule id, element, and axe's reasons.
export function describeFindings(findings) {
  return findings
    .flatMap((f) =>
      f.nodes.map((n) => `${f.id} ${n.target.join(" ")}: ${(n.failureSummary ?? "").trim()}`),
    )
    .join("\n");
}

function channel(c) {
  const s = c / 255;
  return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
}

function luminance([r, g, b]) {
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

/** The contrast ratio of two [r, g, b] colours, as WCAG reckons it (1 to 21). */
export function contrast(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

function over([r, g, b, a], back) {
  return [r, g, b].map((c, i) => c * a + back[i] * (1 - a));
}

// Of the pixels inside the rectangles, the one on which the text colours
// stand out least.
function worstPixel(shot, rects, colours) {
  let worst = null;
  let lowest = Infinity;
  for (const r of rects) {
    const x0 = Math.max(0, Math.floor(r.left));
    const x1 = Math.min(shot.width, Math.ceil(r.right));
    const y0 = Math.max(0, Math.floor(r.top));
    const y1 = Math.min(shot.height, Math.ceil(r.bottom));
    for (let y = y0; y < y1; y++) {
      for (let x = x0; x < x1; x++) {
        const o = (y * shot.width + x) * 4;
        const px = [shot.bgra[o + 2], shot.bgra[o + 1], shot.bgra[o]];
        for (const c of colours) {
          const ratio = contrast(over(c, px), px);
          if (ratio < lowest) [lowest, worst] = [ratio, px];
        }
      }
    }
  }
  return worst;
}

// Gives every piece of text a solid background: the pixel behind that very
// text (in a picture of the page with all text made invisible) on which the
// text is hardest to read. A pane passing axe-core's contrast rules after
// this passes them wherever its text stands over the glows. Text painted
// with a gradient (the brand name) is checked in the gradient's colour that
// is worst on that background.
async function flattenBackdrops(page) {
  const texts = await page.evaluate(() => {
    const parse = (s) => {
      const m = s.match(/rgba?\(([^)]+)\)/);
      const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).map(Number);
      return [r, g, b, a];
    };
    const stops = (image) => (image.match(/rgba?\([^)]+\)/g) ?? []).map(parse);
    const found = new Map();
    const add = (el, rects) => {
      if (!found.has(el)) found.set(el, []);
      found.get(el).push(...rects.filter((r) => r.width > 0 && r.height > 0));
    };
    const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = walk.nextNode(); n; n = walk.nextNode()) {
      const el = n.parentElement;
      if (!n.nodeValue.trim() || el.closest("script, style")) continue;
      const range = document.createRange();
      range.selectNodeContents(n);
      add(el, [...range.getClientRects()]);
    }
    for (const el of document.querySelectorAll("input[type=text]")) {
      add(el, [...el.getClientRects()]);
    }
    const out = [];
    for (const [el, rects] of found) {
      if (rects.length === 0) continue;
      const s = getComputedStyle(el);
      const clipped = s.backgroundClip === "text" || s.webkitBackgroundClip === "text";
      el.dataset.backdrop = String(out.length);
      if (clipped) el.dataset.backdropClip = "";
      out.push({
        text: el.value || el.textContent.trim().slice(0, 40),
        rects: rects.map((r) => ({ left: r.left, right: r.right, top: r.top, bottom: r.bottom })),
        colours: clipped ? stops(s.backgroundImage) : [parse(s.color)],
      });
    }
    return out;
  });

  const hide = await page.addStyleTag({
    content: `* { color: transparent !important; -webkit-text-fill-color: transparent !important;
      text-shadow: none !important; text-decoration-color: transparent !important; }
      [data-backdrop-clip] { background: none !important; }`,
  });
  const shot = decodePng(await page.screenshot({ animations: "disabled" }));
  await hide.evaluate((el) => el.remove());

  const choices = texts.map((t) => {
    const back = worstPixel(shot, t.rects, t.colours);
    // The window never scrolls: text outside it is a fault of its own.
    if (!back) throw new Error(`text outside the window: ${t.text}`);
    const colour = t.colours.reduce((worst, c) =>
      contrast(over(c, back), back) < contrast(over(worst, back), back) ? c : worst,
    );
    return { back, colour };
  });
  await page.evaluate((choices) => {
    const rgb = (c) => `rgb(${c.slice(0, 3).map(Math.round).join(", ")})`;
    for (const el of document.querySelectorAll("[data-backdrop]")) {
      const { back, colour } = choices[Number(el.dataset.backdrop)];
      el.style.setProperty("background", rgb(back), "important");
      if ("backdropClip" in el.dataset) {
        el.style.setProperty("-webkit-background-clip", "border-box", "important");
        el.style.setProperty("background-clip", "border-box", "important");
        el.style.setProperty("color", rgb(colour), "important");
      }
    }
  }, choices);
}

// axe-core's colour rules against the worst backdrop of every text. Leaves
// the page with those backdrops painted in.
export async function contrastScan(page) {
  await settle(page);
  await flattenBackdrops(page);
  return (
    new AxeBuilder({ page })
      // By default axe-core leaves single characters and symbols undecided;
      // here they carry meaning (stage numbers, the ✓ and ! marks), so they
      // are held to the same ratio as any text.
      .options({
        checks: { "color-contrast": { options: { ignoreUnicode: false, ignoreLength: true } } },
      })
      .withRules(BACKDROP_RULES)
      .analyze()
  );
}
