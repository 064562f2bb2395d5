// The setup window on its own (tests/support/test_builds/window_host.cpp) with the test
// browser runtime: bound functions as the page sees them, work posted from
// several threads, a close held back, the window's own navigation only, and
// a clean end.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import { poll } from "../support/wine/prefix-state.mjs";
import { expectRuntimeLeftClean } from "../support/harness/e2e-session.mjs";
import { expectWindowAsAsked } from "../support/harness/host-window.mjs";
import {
  buildDir,
  createTestPrefix,
  startRuntimeHarness,
} from "../support/harness/host-harness.mjs";

await ownDisplay();

const host = join(buildDir, "test-programs", "window-host", "window_host.exe");
let prefix;

before(async () => {
  prefix = await createTestPrefix();
});
after(() => prefix?.remove());

async function startHost(t, args = []) {
  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  const run = harness.runProgram(prefix, host, { args });
  const page = await harness.waitForPage();
  return { harness, run, page };
}

// Settles a page promise into a plain record the test can compare; a call
// the host never answers shows as timedOut instead of hanging the test.
function settle(page, expression) {
  return page.evaluate(
    (source) =>
      Promise.race([
        Promise.resolve()
          .then(() => (0, eval)(source))
          .then(
            (value) => ({ resolved: value }),
            (reason) => ({ rejected: reason, type: typeof reason }),
          ),
        new Promise((resolve) => setTimeout(() => resolve({ timedOut: source }), 30_000)),
      ]),
    expression,
  );
}

test("bound functions exist before the page's scripts and settle as the host answers", async (t) => {
  const { harness, run, page } = await startHost(t);
  assert.equal(await page.evaluate(() => window.echoAtStart), "function");
  assert.deepEqual(await settle(page, "binds()"), {
    resolved: [
      { echo: true },
      { add: true },
      { fail: true },
      { throws: true },
      { post: true },
      { hold: true },
      { end: true },
      { echo: false },
    ],
  });

  const hostile = '"); alert(1); //</script>\u2028\\ ä €';
  const cases = [
    ["add(2, 3)", { resolved: 5 }],
    [`echo(${JSON.stringify(hostile)}, {a: [1, null]})`, { resolved: [hostile, { a: [1, null] }] }],
    ["echo(undefined, 1)", { resolved: [null, 1] }],
    ["add(2)", { rejected: "function arguments mismatch", type: "string" }],
    ["add(1, 2, 3)", { rejected: "function arguments mismatch", type: "string" }],
    [
      'add("2", 3)',
      {
        rejected: "[json.exception.type_error.302] type must be number, but is string",
        type: "string",
      },
    ],
    [`fail(${JSON.stringify(hostile)})`, { rejected: hostile, type: "string" }],
    ["throws()", { rejected: "kaputt", type: "string" }],
  ];
  for (const [expression, expected] of cases) {
    assert.deepEqual(await settle(page, expression), expected, expression);
  }

  // Many calls at once: each promise gets its own answer.
  const sums = await page.evaluate(() =>
    Promise.all(Array.from({ length: 40 }, (_, i) => window.add(i, 1000))),
  );
  assert.deepEqual(
    sums,
    Array.from({ length: 40 }, (_, i) => i + 1000),
  );

  // A page cannot replace the bound functions or the bridge behind them.
  const tampered = await page.evaluate(() => {
    const attempts = [
      () => (window.add = () => "replaced"),
      () => Object.defineProperty(window, "add", { value: () => "replaced" }),
      () => delete window.add,
      () => (window.__vxBridge = { settle() {} }),
      () => window.__vxBridge.settle.call(null, 1, true, "forged"),
      () => (window.__vxBridge.call = () => "replaced"),
    ];
    for (const attempt of attempts) {
      try {
        attempt();
      } catch {}
    }
    return window.add(20, 22);
  });
  assert.equal(tampered, 42);

  await settle(page, "end()");
  await expectRuntimeLeftClean(harness, run);
});

test("work posted from several threads runs in each thread's order", async (t) => {
  const { harness, run, page } = await startHost(t);
  const threads = 4;
  const each = 150;
  assert.deepEqual(await settle(page, `post(${threads}, ${each})`), { resolved: null });
  await page.waitForFunction((n) => window.seen.length === n, threads * each);
  const seen = await page.evaluate(() => window.seen);
  for (let thread = 0; thread < threads; thread++) {
    const order = seen.filter(([t]) => t === thread).map(([, i]) => i);
    assert.deepEqual(
      order,
      Array.from({ length: each }, (_, i) => i),
      `thread ${thread}`,
    );
  }
  await settle(page, "end()");
  await expectRuntimeLeftClean(harness, run);
});

test("a close while held waits for the release, then ends the program", async (t) => {
  const { harness, run, page } = await startHost(t);
  assert.deepEqual(await settle(page, "hold(true)"), { resolved: null });
  harness.closeWindow();
  await harness.waitForRecord("closeWindowRequested");
  // The close message was posted to the window's thread before the page's
  // call arrived; an answer means the window handled it and stayed.
  assert.deepEqual(await settle(page, "add(1, 1)"), { resolved: 2 });
  page.evaluate(() => window.hold(false)).catch(() => {});
  await expectRuntimeLeftClean(harness, run);
});

test("navigations and windows the page starts are refused; the host's document stays", async (t) => {
  const { harness, run, page } = await startHost(t);
  const ownStart = harness.recordsOf("navigationStarting");
  assert.equal(ownStart.length, 1);
  assert.equal(ownStart[0].cancel, false);

  for (const selector of ["#away", "#submit"]) {
    const before = harness.recordsOf("navigationStarting").length;
    await page.click(selector);
    await harness.waitForRecord(
      "navigationStarting",
      () => harness.recordsOf("navigationStarting").length > before,
    );
    const [decision] = harness.recordsOf("navigationStarting").slice(-1);
    assert.equal(decision.cancel, true, selector);
    assert.match(decision.uri, /^http:\/\/elsewhere\.test\//);
  }
  // A window the page opens is handled by the host, with nothing opened.
  await page.click("#popup");
  const request = await harness.waitForRecord("newWindowRequested");
  assert.equal(request.uri, "http://popup.test/");
  assert.equal(request.handled, true);
  assert.equal(request.windowGiven, false);
  await poll(() => harness.refusedWindows.length > 0, { interval: 100 });
  assert.deepEqual(harness.openedWindows, []);

  assert.equal(await page.evaluate(() => window.echoAtStart), "function");
  assert.equal(page.url(), "http://webview.test/");
  await settle(page, "end()");
  await expectRuntimeLeftClean(harness, run);
});

// The setup program's window (tests/e2e/window.test.mjs) is checked with the
// same expectations; it is made with its fixed frame, while the window host
// makes a frame that can be resized and fixes it afterwards when asked.
test("the window: centred, its client area as asked, fixed frame only when asked", async (t) => {
  for (const fixed of [false, true]) {
    await t.test(fixed ? "fixed" : "resizable", async (t) => {
      const { harness, run, page } = await startHost(t, fixed ? ["fixed"] : []);
      await expectWindowAsAsked(harness, {
        title: "Window host",
        width: 640,
        height: 400,
        fixed,
        background: { r: 32, g: 64, b: 96 },
      });
      await settle(page, "end()");
      await expectRuntimeLeftClean(harness, run);
      const kinds = harness.records.map((r) => r.kind);
      assert.ok(kinds.indexOf("browserProcessId") < kinds.indexOf("close"));
    });
  }
});
