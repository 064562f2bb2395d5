// Moving between panes and what the stage list shows for each.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { launchBrowser, openPage, stages, visiblePanes } from "../support/page/page-harness.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

const labels = ["Willkommen", "Optionen", "Installieren", "Fertig"];
// The expected list for pane n: earlier stages done with ✓, the current one
// on with its number, later ones plain with their numbers.
function stageList(n) {
  return labels.map((label, i) => {
    if (i < n - 1) return { cls: "done", badge: "✓", label };
    return { cls: i === n - 1 ? "on" : "", badge: String(i + 1), label };
  });
}

const options = (page) => page.locator("#s1").getByRole("button", { name: "Optionen" }).click();
const back = (page) => page.getByRole("button", { name: "Zurück" }).click();
const installFromOptions = (page) =>
  page.locator("#s2").getByRole("button", { name: "Installieren" }).click();
const install = (page) => page.locator("#go1").click();

describe("wizard paths", () => {
  const cases = [
    { name: "at load", steps: [], pane: 1 },
    { name: "Options", steps: [options], pane: 2 },
    { name: "Options, then back", steps: [options, back], pane: 1 },
    { name: "Options, back, Options again", steps: [options, back, options], pane: 2 },
    { name: "install from Welcome", steps: [install], pane: 3 },
    { name: "install from Options", steps: [options, installFromOptions], pane: 3 },
  ];
  for (const c of cases) {
    it(c.name, async (t) => {
      const { page } = await openPage(t, browser);
      for (const step of c.steps) await step(page);
      assert.deepEqual(await visiblePanes(page), [`s${c.pane}`]);
      assert.deepEqual(await stages(page), stageList(c.pane));
    });
  }
});

describe("show(n) directly", () => {
  it("marks stages for every pane, and going back restores the numbers", async (t) => {
    const { page } = await openPage(t, browser);
    for (const n of [3, 4, 2, 1]) {
      await page.evaluate((n) => show(n), n);
      assert.deepEqual(await visiblePanes(page), [`s${n}`], `pane ${n}`);
      assert.deepEqual(await stages(page), stageList(n), `stages for pane ${n}`);
    }
  });

  it("replays the entrance animation each time a pane is shown", async (t) => {
    const { page } = await openPage(t, browser);
    const animationsOf = (id) =>
      page.evaluate(
        (id) =>
          document
            .getElementById(id)
            .getAnimations()
            .map((a) => a.animationName),
        id,
      );
    await page.evaluate(() => show(2));
    assert.deepEqual(await animationsOf("s2"), ["enter"]);
    await page.evaluate(() =>
      document
        .getElementById("s2")
        .getAnimations()
        .forEach((a) => a.finish()),
    );
    assert.deepEqual(await animationsOf("s2"), []);
    await page.evaluate(() => show(1));
    assert.deepEqual(await visiblePanes(page), ["s1"]);
    await page.evaluate(() => show(2));
    assert.deepEqual(await animationsOf("s2"), ["enter"]);
  });
});
