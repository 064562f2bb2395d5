// The test browser runtime itself, driven by a minimal host of our own: the
// behaviours of the real runtime that the end-to-end tests of the setup
// program rely on, so that a stand-in that drifts from them fails here.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { promisify } from "node:util";
import { ownDisplay } from "../support/display/own-display.mjs";
import { poll } from "../support/wine/prefix-state.mjs";
import {
  buildDir,
  createTestPrefix,
  startRuntimeHarness,
} from "../support/harness/host-harness.mjs";

await ownDisplay();

const driver = join(buildDir, "test-programs", "fake-webview2-driver", "fake-webview2-driver.exe");
const folderName = "vx-driver-webview";
let prefix;

before(async () => {
  prefix = await createTestPrefix();
});
after(() => prefix?.remove());

// One run of the driver host; flags change what it does (see runtime_driver.cpp).
async function startDriver(t, flags = []) {
  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  const run = harness.runProgram(prefix, driver, { args: flags });
  return { harness, run };
}

async function closeAndWait(harness, run) {
  harness.closeWindow();
  return (await run.exited).code;
}

test("the document has an opaque origin, init scripts before its own, messages both ways", async (t) => {
  const { harness, run } = await startDriver(t);
  const page = await harness.waitForPage();
  const seen = await page.evaluate(() => ({
    origin: window.origin,
    initScript: window.driverScript,
    storage: (() => {
      try {
        localStorage.getItem("lang");
        return "readable";
      } catch (error) {
        return error.name;
      }
    })(),
  }));
  assert.deepEqual(seen, { origin: "null", initScript: "present", storage: "SecurityError" });

  const answered = page.evaluate(
    () =>
      new Promise((resolve) => chrome.webview.addEventListener("message", (e) => resolve(e.data))),
  );
  await page.click("#send");
  const message = await harness.waitForRecord("webMessage");
  assert.deepEqual(JSON.parse(message.json), { hello: "driver" });
  assert.deepEqual(await answered, { hello: "driver" });
  await harness.waitForRecord("executeScript");
  await page.waitForFunction(() => window.driverEcho?.hello === "driver");

  const order = harness.records.map((r) => r.kind);
  assert.ok(order.indexOf("scriptAdded") < order.indexOf("navigateToString"));
  assert.ok(order.indexOf("navigationStarting") < order.indexOf("navigationCompleted"));
  assert.equal(await closeAndWait(harness, run), 0);
  assert.deepEqual(harness.errors, []);
});

test("a click on the Wine window reaches the page at the same place", async (t) => {
  const { harness, run } = await startDriver(t);
  const page = await harness.waitForPage();
  const window = await harness.windowState();
  const button = await page.locator("#send").boundingBox();
  const [x, y] = [button.x + button.width / 2, button.y + button.height / 2];
  await promisify(execFile)("xdotool", [
    "mousemove",
    String(Math.round(window.clientOrigin.x + x)),
    String(Math.round(window.clientOrigin.y + y)),
    "click",
    "1",
  ]);
  const message = await harness.waitForRecord("webMessage");
  assert.deepEqual(JSON.parse(message.json), { hello: "driver" });
  assert.equal(await closeAndWait(harness, run), 0);
});

test("a navigation the host cancels is not carried out", async (t) => {
  const { harness, run } = await startDriver(t, ["cancel-navigation"]);
  const starting = await harness.waitForRecord("navigationStarting");
  assert.equal(starting.uri, "about:blank");
  assert.equal(starting.cancel, true);
  const completed = await harness.waitForRecord("navigationCompleted");
  assert.equal(completed.success, false);
  assert.equal(harness.page.url(), "about:blank");
  assert.equal(await closeAndWait(harness, run), 0);
});

test("navigations and windows that the page starts go to the host first", async (t) => {
  const cases = [
    { flags: [], click: "#away", uri: "http://elsewhere.test/", carriedOut: true },
    { flags: ["cancel-other"], click: "#away", uri: "http://elsewhere.test/", carriedOut: false },
    { flags: [], click: "#popup", uri: "http://popup.test/", carriedOut: true },
    { flags: ["refuse-windows"], click: "#popup", uri: "http://popup.test/", carriedOut: false },
  ];
  for (const { flags, click, uri, carriedOut } of cases) {
    await t.test(`${click} ${flags.join(" ") || "allowed"}`, async (t) => {
      const { harness, run } = await startDriver(t, flags);
      const page = await harness.waitForPage();
      await page.click(click);
      if (click === "#away") {
        const starting = await harness.waitForRecord("navigationStarting", (r) => r.uri === uri);
        assert.equal(starting.cancel, !carriedOut);
        const completed = await harness.waitForRecord(
          "navigationCompleted",
          (r) => r.navigationId === starting.navigationId,
        );
        assert.equal(completed.success, carriedOut);
        assert.equal(page.url(), carriedOut ? uri : "http://webview.test/");
      } else {
        const request = await harness.waitForRecord("newWindowRequested", (r) => r.uri === uri);
        assert.equal(request.handled, !carriedOut);
        await poll(() => harness.openedWindows.length + harness.refusedWindows.length > 0, {
          interval: 100,
        });
        assert.deepEqual(harness.openedWindows, carriedOut ? [uri] : []);
        // Playwright learns of an opened window a moment after its first request.
        const pages = carriedOut ? 2 : 1;
        await poll(() => page.context().pages().length >= pages, { interval: 100 });
        assert.equal(page.context().pages().length, pages);
      }
      assert.equal(await closeAndWait(harness, run), 0);
    });
  }
});

test("the browser process holds the user-data folder until a moment after Close", async (t) => {
  const cases = [
    { flags: [], status: 0, gone: true },
    { flags: ["no-wait"], status: 1, gone: false },
  ];
  for (const { flags, status, gone } of cases) {
    await t.test(flags.join(" ") || "waiting", async (t) => {
      const { harness, run } = await startDriver(t, flags);
      const environment = await harness.waitForRecord("environment");
      assert.ok(environment.userDataFolder.endsWith(folderName));
      await harness.waitForPage();
      assert.equal(await closeAndWait(harness, run), status);
      assert.equal(!prefix.exists(environment.userDataFolder), gone);
    });
  }
});

test("the report names what the host never released and every broken rule", async (t) => {
  const cases = [
    { flag: "keep-web-view", unreleased: ["webView", "settings"], violations: [] },
    {
      flag: "call-from-thread",
      unreleased: [],
      violations: [{ method: "ExecuteScript", what: "wrongThread" }],
    },
    {
      flag: "call-after-close",
      unreleased: [],
      violations: [{ method: "put_IsVisible", what: "callAfterClose" }],
    },
  ];
  for (const { flag, unreleased, violations } of cases) {
    await t.test(flag, async (t) => {
      const { harness, run } = await startDriver(t, [flag]);
      await harness.waitForPage();
      assert.equal(await closeAndWait(harness, run), 0);
      const report = harness.report();
      assert.deepEqual(
        report.unreleased.map((o) => o.kind),
        unreleased,
      );
      assert.deepEqual(report.violations, violations);
      assert.equal(report.controllersNotClosed, 0);
    });
  }
});
