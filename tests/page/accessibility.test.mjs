// The page for people who do not see it as drawn or do not use a mouse:
// axe-core's WCAG 2.1 A and AA rules on every pane in both languages, every
// control by keyboard with a visible focus, and no motion when the system
// asks for less.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { decodePng } from "../support/display/png.mjs";
import {
  FRESH,
  emit,
  hostCalls,
  launchBrowser,
  openPage,
  visiblePanes,
} from "../support/page/page-harness.mjs";
import {
  BACKDROP_RULES,
  axeScan,
  contrastScan,
  describeFindings,
  settle,
} from "../support/page/page-access.mjs";
import { SCENES } from "../support/page/page-scenes.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

const ids = (findings) => findings.map((f) => f.id);

describe("axe-core, WCAG 2.1 A and AA", () => {
  for (const lang of ["de", "en"]) {
    for (const s of SCENES) {
      it(`${s.title} (${lang})`, async (t) => {
        const { page } = await openPage(t, browser, {
          info: s.info,
          stored: lang,
        });
        await s.act(page);
        assert.deepEqual(await visiblePanes(page), [s.pane]);

        const drawn = await axeScan(page);
        assert.deepEqual(ids(drawn.violations), [], describeFindings(drawn.violations));
        // Over the glows and gradients axe-core cannot weigh colours; those
        // rules are decided below. Anything else undecided is a finding.
        const open = drawn.incomplete.filter((f) => !BACKDROP_RULES.includes(f.id));
        assert.deepEqual(ids(open), [], describeFindings(open));

        const colours = await contrastScan(page);
        assert.deepEqual(ids(colours.violations), [], describeFindings(colours.violations));
        assert.deepEqual(ids(colours.incomplete), [], describeFindings(colours.incomplete));
        // The scan looked at the pane's text, not at an empty page.
        assert.ok(colours.passes.find((f) => f.id === "color-contrast")?.nodes.length > 10);
      });
    }
  }
});

// The page's controls as a keyboard user meets them: every visible native
// control and everything that acts as a button or link, each named by its id
// or its text.
const CONTROLS = "button, input, a, [role=button], [role=link], [onclick]";

function controls(page) {
  return page.evaluate(
    (selector) =>
      [...document.querySelectorAll(selector)]
        .filter((el) => el.getClientRects().length > 0)
        .map((el) => el.id || el.textContent.trim()),
    CONTROLS,
  );
}

async function focusedName(page) {
  return page.evaluate(() => {
    const el = document.activeElement;
    return el === document.body ? null : el.id || el.textContent.trim();
  });
}

// A picture of the control with a margin wide enough for its ring.
async function picture(page, name) {
  const box = await page.evaluate(
    ([selector, name]) => {
      const el = [...document.querySelectorAll(selector)].find(
        (e) => e.getClientRects().length > 0 && (e.id || e.textContent.trim()) === name,
      );
      const r = el.getBoundingClientRect();
      return { x: r.left - 6, y: r.top - 6, width: r.width + 12, height: r.height + 12 };
    },
    [CONTROLS, name],
  );
  return decodePng(await page.screenshot({ clip: box, animations: "disabled" }));
}

function changedPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.bgra.length; i += 4) {
    if (a.bgra.readUInt32LE(i) !== b.bgra.readUInt32LE(i)) n++;
  }
  return n;
}

describe("keyboard", () => {
  const panes = [
    { name: "Welcome", info: {}, show: 1 },
    { name: "Welcome, update variant", info: { installed: "2.1.0" }, show: 1 },
    { name: "Options", info: {}, show: 2 },
    { name: "Installing, failed", info: {}, show: 3, error: true },
    { name: "Done", info: {}, show: 4 },
  ];
  for (const p of panes) {
    it(`${p.name}: Tab and Shift+Tab reach every control, each with a visible focus`, async (t) => {
      const { page } = await openPage(t, browser, { info: { ...FRESH, ...p.info } });
      await page.evaluate((n) => show(n), p.show);
      if (p.error) await emit(page, "error", "Fehler");
      await settle(page);
      const all = await controls(page);
      const unfocused = new Map();
      for (const name of all) unfocused.set(name, await picture(page, name));

      const forward = [];
      for (let i = 0; i < 30; i++) {
        await page.keyboard.press("Tab");
        const name = await focusedName(page);
        if (name === null) continue;
        if (forward.includes(name)) break;
        forward.push(name);
        const changed = changedPixels(unfocused.get(name), await picture(page, name));
        assert.ok(changed >= 40, `${name}: focus changes only ${changed} pixels`);
      }
      assert.deepEqual([...forward].sort(), [...all].sort());

      // Focus is back on the first stop; Shift+Tab walks the same way back.
      const backward = [];
      for (let i = 0; i < 30; i++) {
        await page.keyboard.press("Shift+Tab");
        const name = await focusedName(page);
        if (name === null) continue;
        if (name === forward[0]) break;
        backward.push(name);
      }
      assert.deepEqual(backward, forward.slice(1).reverse());
    });
  }

  // Enter and Space on the controls that keyboard.test.mjs does not press
  // (it covers the install button, both links and the language switch).
  // Checkboxes answer Space only, as everywhere.
  const checked = (id) => (page) => page.locator(`#${id}`).isChecked();
  const calls = (page) => hostCalls(page).then((c) => c.slice(1).map((x) => x.name));
  const actions = [
    {
      control: "#s1 .foot .btn:not(.p)",
      pane: 1,
      keys: ["Enter", "Space"],
      read: visiblePanes,
      want: ["s2"],
    },
    {
      control: "#s2 .row .btn",
      pane: 2,
      keys: ["Enter", "Space"],
      read: calls,
      want: ["setupPick"],
    },
    { control: "#desk", pane: 2, keys: ["Space"], read: checked("desk"), want: false },
    { control: "#start", pane: 2, keys: ["Space"], read: checked("start"), want: false },
    { control: "#auto", pane: 2, keys: ["Space"], read: checked("auto"), want: true },
    {
      control: "#s2 .foot .btn:not(.p)",
      pane: 2,
      keys: ["Enter", "Space"],
      read: visiblePanes,
      want: ["s1"],
    },
    {
      control: "#s2 .btn.p",
      pane: 2,
      keys: ["Enter", "Space"],
      read: calls,
      want: ["setupInstall"],
    },
    {
      control: "#retry",
      pane: 3,
      error: true,
      keys: ["Enter", "Space"],
      read: calls,
      want: ["setupInstall"],
    },
    { control: "#launch", pane: 4, keys: ["Space"], read: checked("launch"), want: false },
    {
      control: "#s4 .btn.p",
      pane: 4,
      keys: ["Enter", "Space"],
      read: async (page) => {
        await page.waitForFunction(() => window.__host.calls.length >= 3);
        return calls(page);
      },
      want: ["setupLaunch", "setupClose"],
    },
  ];
  for (const a of actions) {
    for (const key of a.keys) {
      it(`${key} on ${a.control}`, async (t) => {
        const { page } = await openPage(t, browser);
        await page.evaluate((n) => show(n), a.pane);
        if (a.error) await emit(page, "error", "Fehler");
        await page.locator(a.control).focus();
        await page.keyboard.press(key);
        assert.deepEqual(await a.read(page), a.want);
      });
    }
  }

  it("the folder field takes typing and keeps it for the installation", async (t) => {
    const { page } = await openPage(t, browser, { info: { ...FRESH, dir: "" } });
    await page.evaluate(() => show(2));
    await page.locator("#dir").focus();
    await page.keyboard.type("D:\\Spiele");
    await page.locator("#s2 .btn.p").focus();
    await page.keyboard.press("Enter");
    const install = (await hostCalls(page)).find((c) => c.name === "setupInstall");
    assert.equal(install.args[0].dir, "D:\\Spiele");
  });
});

describe("reduced motion", () => {
  // Everything that moves: the floating logo, a pane's entrance, the
  // progress bar's slide. Started in one step, so none can end unseen.
  function motion(page) {
    return page.evaluate(() => {
      show(3);
      // The bar slides only from a width it already had on screen.
      void document.getElementById("pbar").offsetWidth;
      window.__host.emit("progress", { pct: 40, msg: "Ordner wird angelegt …" });
      const running = document
        .getAnimations()
        .map((a) => a.animationName ?? a.transitionProperty)
        .sort();
      const styled = [...document.querySelectorAll("*")]
        .filter((el) => {
          const s = getComputedStyle(el);
          const long = (v) => v.split(",").some((d) => parseFloat(d) > 0);
          return (
            (s.animationName !== "none" && long(s.animationDuration)) || long(s.transitionDuration)
          );
        })
        .map((el) => el.id || el.className);
      return { running, styled };
    });
  }

  const cases = [
    {
      reducedMotion: "no-preference",
      want: { running: ["enter", "float", "width"], styled: ["logo", "s3", "pbar"] },
    },
    { reducedMotion: "reduce", want: { running: [], styled: [] } },
  ];
  for (const c of cases) {
    it(`${c.reducedMotion}: ${c.want.running.join(", ") || "nothing moves"}`, async (t) => {
      const { page } = await openPage(t, browser);
      await page.emulateMedia({ reducedMotion: c.reducedMotion });
      await page.reload();
      assert.deepEqual(await motion(page), c.want);
    });
  }
});

describe("what a screen reader is told", () => {
  const current = (page) =>
    page.$$eval("#steps [aria-current=step]", (items) => items.map((li) => li.textContent));

  it("the current stage, the progress, the error and the chosen language", async (t) => {
    const { page } = await openPage(t, browser, { stored: "en" });
    assert.deepEqual(await current(page), ["1Welcome"]);
    await page.locator("#go1").click();
    await emit(page, "progress", { pct: 40, msg: "Ordner wird angelegt …" });
    await emit(page, "error", "Ordner lässt sich nicht anlegen");
    assert.deepEqual(await current(page), ["3Install"]);
    assert.equal(await page.locator("#s3 [role=progressbar]").getAttribute("aria-valuenow"), "40");
    assert.equal(
      await page.locator("#s3").ariaSnapshot(),
      [
        '- heading "Installing …" [level=1]',
        "- status: Creating folder …",
        '- progressbar "Creating folder …"',
        "- alert: Ordner lässt sich nicht anlegen",
        '- button "Try again"',
      ].join("\n"),
    );
    assert.equal(
      await page.locator("#langSw").ariaSnapshot(),
      '- button "DE"\n- button "EN" [pressed]',
    );
    await page.evaluate(() => show(1));
    assert.deepEqual(await current(page), ["1Welcome"]);
  });
});
