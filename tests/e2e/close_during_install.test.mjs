// The real VANTORIX-Setup.exe under Wine with the test browser runtime: a
// user who closes the window while the installation runs gets a complete
// installation; the window closes once it has ended.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { ownDisplay } from "../support/own-display.mjs";
import { createTestPrefix, startRuntimeHarness } from "../support/runtime-harness.mjs";

await ownDisplay();

let prefix;

before(async () => {
  prefix = await createTestPrefix();
});
after(() => prefix?.remove());

// The events the page received, in order, from the scripts the host ran.
function events(harness) {
  return harness
    .recordsOf("executeScript")
    .map((r) => /^window\.__ev\("(\w+)",(.*)\)$/s.exec(r.script))
    .filter(Boolean)
    .map(([, name, payload]) => ({ name, payload: JSON.parse(payload) }));
}

test("closing the window during the installation ends the program after it", async (t) => {
  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  const run = harness.runSetup(prefix);
  const page = await harness.waitForPage();
  await page.waitForFunction(() => document.getElementById("ver").textContent.includes("2.2.0"));

  await page.click("#go1");
  await harness.waitForRecord("executeScript", (r) =>
    r.script.startsWith('window.__ev("progress"'),
  );
  harness.closeWindow();

  assert.deepEqual(await run.exited, { code: 0, signal: null });
  const received = events(harness);
  const done = received.filter((e) => e.name === "done");
  assert.equal(done.length, 1, JSON.stringify(received));
  assert.equal(received.at(-1).name, "done");
  assert.deepEqual(received.filter((e) => e.name === "progress").at(-1).payload, {
    pct: 100,
    msg: "Fertig!",
  });
  // The installation went on after the close was asked for, to its end.
  const closeAt = harness.records.findIndex((r) => r.kind === "closeWindowRequested");
  const doneAt = harness.records.findIndex(
    (r) => r.kind === "executeScript" && r.script.startsWith('window.__ev("done"'),
  );
  assert.ok(closeAt >= 0 && doneAt > closeAt, "done came after the close was asked for");
  assert.match(done[0].payload, /\\Programs\\VANTORIX\\VANTORIX\.exe$/);
  assert.ok(prefix.exists(done[0].payload), "the installed program is in place");
  assert.deepEqual(harness.report()?.violations, []);
});
