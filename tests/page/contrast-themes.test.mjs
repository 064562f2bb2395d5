// The wizard under Windows' contrast themes, which the browser shows as
// forced colours: it draws in the theme's system colours and drops
// backgrounds, gradients and shadows. Each pane, dark and light, is judged
// from its screenshot as a user would see it: every button framed and the
// primary one standing apart; the progress track visible and filled as far
// as the progress goes; the current stage marked at least as strongly as
// any other and the finished ones apart from those to come; the current
// language apart from the other; notes framed; every label legible on its
// own fill, the checklist's marks too; and a visible focus on every control
// that Tab reaches. Pictures:
// build/screenshots/page/contrast-<scheme>-<pane>.png.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { launchBrowser, openPage, visiblePanes } from "../support/page/page-harness.mjs";
import { PICTURE_DIR, SCENES } from "../support/page/page-scenes.mjs";
import { contrast } from "../support/page/page-access.mjs";
import {
  CONTRAST_SCHEMES,
  STANDS_OUT,
  takePicture,
  useContrastTheme,
} from "../support/page/contrast-picture.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
  mkdirSync(PICTURE_DIR, { recursive: true });
});
after(() => browser?.close());

// Boxes of the elements shown, with a name for the messages.
async function shown(page, selector) {
  const boxes = [];
  for (const element of await page.locator(selector).all()) {
    if (!(await element.isVisible())) continue;
    const name = (await element.textContent()).trim() || selector;
    boxes.push({ name, box: await element.boundingBox() });
  }
  return boxes;
}

async function stageBadges(page) {
  const stages = await page.$$eval("#steps li", (items) =>
    items.map((li) => (li.classList.contains("on") ? "current" : li.className || "to come")),
  );
  const boxes = await shown(page, "#steps li i");
  return stages.map((state, i) => ({ state, ...boxes[i], name: `stage ${i + 1}` }));
}

// Presses Tab until focus comes round again; each stop with its picture.
async function* tabStops(page) {
  const seen = new Set();
  for (let i = 0; i < 30; i++) {
    await page.keyboard.press("Tab");
    const focused = await page.evaluateHandle(() => document.activeElement);
    const name = await focused.evaluate((el) =>
      el === document.body ? null : el.id || el.textContent.trim(),
    );
    if (name === null) continue;
    if (seen.has(name)) return;
    seen.add(name);
    yield { name, box: await focused.asElement().boundingBox(), picture: await takePicture(page) };
  }
}

// Each check looks at the picture of a pane; `t.skip` where the pane has
// nothing of its kind.
const CHECKS = [
  [
    "every button has a frame",
    async (t, { page, picture }) => {
      for (const { name, box } of await shown(page, ".pane.on .btn")) {
        assert.ok(picture.frameShare(box) >= 0.9, `${name}: ${picture.frameShare(box)}`);
      }
    },
  ],
  [
    "the primary button stands apart from the other buttons",
    async (t, { page, picture }) => {
      const [primary] = await shown(page, ".pane.on .btn.p");
      const others = await shown(page, ".pane.on .btn:not(.p)");
      if (!primary || others.length === 0) return t.skip("no primary beside other buttons");
      const inside = picture.fillOf(primary.box, 3);
      for (const { name, box } of others) {
        const ratio = contrast(inside, picture.fillOf(box, 3));
        assert.ok(ratio >= STANDS_OUT, `${primary.name} ${inside} beside ${name}: ${ratio}`);
      }
    },
  ],
  [
    "the progress track shows and is filled as far as the progress goes",
    async (t, { page, picture, scene }) => {
      if (scene.pct === undefined) return t.skip("no progress on this pane");
      const [{ box }] = await shown(page, ".pane.on .bar");
      const filled = picture.filledLength(box);
      const wanted = (box.width * scene.pct) / 100;
      assert.ok(Math.abs(filled - wanted) <= 4, `filled ${filled} px of ${box.width}, ${wanted}`);
      const rest = { ...box, x: box.x + filled, width: box.width - filled };
      for (const side of ["top", "bottom"]) {
        const share = picture.edgeShare(rest, side, 8);
        assert.ok(share >= 0.9, `the track's ${side} edge past the fill: ${share}`);
      }
    },
  ],
  [
    "the current stage is marked at least as strongly as every other",
    async (t, { page, picture }) => {
      const badges = await stageBadges(page);
      const current = badges.find((b) => b.state === "current");
      const marked = picture.markedPixels(current.box);
      for (const other of badges.filter((b) => b !== current)) {
        const theirs = picture.markedPixels(other.box);
        assert.ok(marked >= theirs, `${current.name}: ${marked} px, ${other.name}: ${theirs} px`);
      }
    },
  ],
  [
    "the finished stages stand apart from those to come",
    async (t, { page, picture }) => {
      const badges = await stageBadges(page);
      const done = badges.filter((b) => b.state === "done");
      const coming = badges.filter((b) => b.state === "to come");
      if (done.length === 0 || coming.length === 0) return t.skip("not both kinds of stage");
      for (const d of done) {
        for (const c of coming) {
          const [a, b] = [picture.ringOf(d.box), picture.ringOf(c.box)];
          const apart =
            Math.abs(a.share - b.share) >= 0.2 ||
            (a.colour && b.colour && contrast(a.colour, b.colour) >= STANDS_OUT);
          assert.ok(apart, `${d.name} ${JSON.stringify(a)}, ${c.name} ${JSON.stringify(b)}`);
        }
      }
    },
  ],
  [
    "the current language stands apart from the other",
    async (t, { page, picture }) => {
      const [current] = await shown(page, "#langSw b.on");
      const [other] = await shown(page, "#langSw b:not(.on)");
      const ratio = contrast(picture.fillOf(current.box, 2), picture.fillOf(other.box, 2));
      assert.ok(ratio >= STANDS_OUT, `${current.name} beside ${other.name}: ${ratio}`);
    },
  ],
  [
    "every note has a frame",
    async (t, { page, picture }) => {
      const notes = await shown(page, ".pane.on .note");
      if (notes.length === 0) return t.skip("no note on this pane");
      for (const { name, box } of notes) {
        assert.ok(picture.frameShare(box) >= 0.9, `${name}: ${picture.frameShare(box)}`);
      }
    },
  ],
  [
    "every label on a fill of its own can be read: buttons, stage numbers, languages, marks",
    async (t, { page, picture }) => {
      const labels = page.locator(".pane.on .btn, #steps li i, #langSw b, .pane.on #checks b");
      for (const label of await labels.all()) {
        if (!(await label.isVisible())) continue;
        const { name, box } = await label.evaluate((el) => {
          const range = document.createRange();
          range.selectNodeContents(el);
          const { x, y, width, height } = range.getBoundingClientRect();
          return { name: el.textContent.trim(), box: { x, y, width, height } };
        });
        // The glyphs, as text, against what lies right behind them (WCAG
        // 1.4.3): a plate the browser lays behind text counts as that.
        const ground = picture.fillOf(box);
        const ink = picture.markedPixels(box, ground, 4.5);
        assert.ok(ink >= 6, `${name}: ${ink} px stand out from ${ground} behind it`);
      }
    },
  ],
  [
    "focus shows on every control Tab reaches",
    async (t, { page, picture }) => {
      const stops = [];
      for await (const stop of tabStops(page)) {
        const added = stop.picture.addedAround(picture, stop.box);
        const around = 2 * (stop.box.width + stop.box.height);
        stops.push(stop.name);
        assert.ok(added >= around, `${stop.name}: ${added} px added around, ${around} wanted`);
      }
      assert.ok(stops.length >= 2, `Tab reached ${stops}`);
    },
  ],
];

describe("under a contrast theme", () => {
  for (const scheme of CONTRAST_SCHEMES) {
    for (const scene of SCENES) {
      it(`${scene.title}, ${scheme}`, async (t) => {
        const { page } = await openPage(t, browser, { info: scene.info });
        await useContrastTheme(page, scheme);
        await scene.act(page);
        assert.deepEqual(await visiblePanes(page), [scene.pane]);
        // The picture as the pane first shows, before any key is pressed.
        await page.evaluate(() => document.activeElement?.blur());
        const path = join(PICTURE_DIR, `contrast-${scheme}-${scene.name}.png`);
        const looked = { page, scene, picture: await takePicture(page, path) };
        for (const [name, check] of CHECKS) await t.test(name, (sub) => check(sub, looked));
      });
    }
  }
});
