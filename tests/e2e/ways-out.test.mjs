// How the real setup program ends: closed by the user in the middle of an
// installation, handing over to the application's uninstaller, refusing the
// uninstaller when there is none, and a browser runtime that cannot start.
import assert from "node:assert/strict";
import { copyFileSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { ownDisplay } from "../support/own-display.mjs";
import {
  RUN_KEY,
  UNINSTALL_KEY,
  endPrograms,
  poll,
  prefixState,
  probe,
  processesNamed,
  registryKeys,
  windowsOf,
} from "../support/e2e-prefix-state.mjs";
import {
  IMAGE_FILE,
  checklist,
  setupPrefixPerFile,
  endsWithin,
  expectCleanEnd,
  fakePowerShell,
  hostEvents,
  openSetup,
} from "../support/e2e-session.mjs";
import { startRuntimeHarness } from "../support/host-harness.mjs";

await ownDisplay();

const shared = setupPrefixPerFile();

// An installation as an earlier setup left it, with only what the uninstall
// call reads: the version and the location.
async function recordInstallation(folder) {
  const key = `HKCU\\${UNINSTALL_KEY}`;
  for (const [name, data] of [
    ["DisplayVersion", "2.1.0"],
    ["InstallLocation", folder],
  ])
    await shared.prefix.exec("wine", [
      "reg",
      "add",
      key,
      "/v",
      name,
      "/t",
      "REG_SZ",
      "/d",
      data,
      "/f",
    ]);
}

test("closed while it installs, the setup finishes the installation and then ends by itself", async (t) => {
  // Each shortcut takes PowerShell 1.5 s, long enough to press close during one.
  const session = await openSetup(t, shared.prefix, {
    env: fakePowerShell({ VX_FAKE_PS_DELAY: "1500" }),
  });
  const { page, harness } = session;
  const desktopLink = `${shared.folders.desktop}\\VANTORIX.lnk`;
  await page.locator("#s1 button", { hasText: "Optionen" }).click();
  await page.check("#auto");
  await page.locator("#s2 button", { hasText: "Installieren" }).click();
  await page.waitForFunction(
    () => document.getElementById("pmsg").textContent === "Verknüpfungen werden erstellt …",
  );
  harness.closeWindow();
  assert.equal(shared.prefix.exists(desktopLink), false, "closed before the shortcuts were made");

  await expectCleanEnd(shared.prefix, session);
  const events = hostEvents(harness);
  assert.deepEqual(
    events.slice(-3).map((e) => e.event),
    ["checks", "progress", "done"],
  );
  // Asked to close before the outcome, the window closed only after the page had it.
  const at = (test) => harness.records.findIndex(test);
  const askedAt = at((r) => r.kind === "closeWindowRequested");
  const doneAt = at((r) => r.kind === "executeScript" && r.script.startsWith('window.__ev("done"'));
  assert.ok(askedAt >= 0 && askedAt < doneAt && doneAt < at((r) => r.kind === "close"));
  assert.equal(await page.$eval("#pbar", (bar) => bar.style.width), "100%");
  assert.equal((await checklist(page)).length, 5);

  const exe = shared.installedExe();
  const keys = await registryKeys(shared.prefix, UNINSTALL_KEY, RUN_KEY);
  assert.equal(keys[UNINSTALL_KEY].DisplayVersion.data, "2.2.0");
  assert.equal(keys[RUN_KEY].VANTORIX.data, `"${exe}"`);
  assert.ok(shared.prefix.exists(exe));
  assert.ok(shared.prefix.exists(desktopLink));
});

const OLD_FOLDER = "C:\\Alt\\VANTORIX";

test("removing without an installed program is refused: the window stays and the page is unchanged until closed", async (t) => {
  mkdirSync(shared.prefix.unixPath(OLD_FOLDER), { recursive: true });
  await recordInstallation(OLD_FOLDER);
  const session = await openSetup(t, shared.prefix);
  const { page, harness, run } = session;
  const before = await page.$eval("#s1", (pane) => pane.innerHTML);
  assert.equal(await page.textContent("#footL"), "VANTORIX stattdessen entfernen");

  await page.click("#footL .link");
  await harness.waitForRecord(
    "executeScript",
    (r) => r.script.includes("settle(") && r.script.includes("VANTORIX wurde nicht gefunden"),
  );
  assert.equal(
    await page.evaluate(() =>
      setupUninstall().then(
        () => "resolved",
        (message) => message,
      ),
    ),
    "VANTORIX wurde nicht gefunden",
  );
  assert.equal(await endsWithin(run, 1500), false, "the setup still runs");
  assert.equal(await page.$eval("#s1", (pane) => pane.innerHTML), before);
  assert.ok(await page.isVisible("#s1"));
  assert.deepEqual(await applicationsRunning(), []);

  harness.closeWindow();
  await expectCleanEnd(shared.prefix, session);
});

async function applicationsRunning() {
  const state = await prefixState(shared.prefix);
  return processesNamed(state, "VANTORIX.exe").map((app) => ({
    path: app.path,
    text: windowsOf(state, [app.pid])
      .map((w) => w.text)
      .join("\n"),
  }));
}

test("removing hands over to the installed program with --uninstall and ends the setup", async (t) => {
  t.after(() => endPrograms(shared.prefix, "VANTORIX.exe"));
  copyFileSync(IMAGE_FILE, shared.prefix.unixPath(`${OLD_FOLDER}\\VANTORIX.exe`));
  const session = await openSetup(t, shared.prefix);
  await session.page.click("#footL .link");
  await expectCleanEnd(shared.prefix, session);

  const [app] = await poll(
    async () => {
      const apps = await applicationsRunning();
      return apps.length === 1 && apps[0].text !== "" && apps;
    },
    { what: "the uninstaller's window" },
  );
  assert.equal(app.path.toLowerCase(), `${OLD_FOLDER}\\VANTORIX.exe`.toLowerCase());
  assert.match(app.text, /\nDeinstallation angefordert \(--uninstall\)$/);
});

test("a runtime that cannot make its environment gives one message box, then the setup ends and removes its browser data", async (t) => {
  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  // A leftover of an earlier run, which this run removes as well.
  const dataFolder = `${shared.folders.temp}VANTORIX-Setup-webview`;
  mkdirSync(join(shared.prefix.unixPath(dataFolder), "Default"), { recursive: true });
  writeFileSync(join(shared.prefix.unixPath(dataFolder), "Default", "Preferences"), "{}");

  const run = harness.runSetup(shared.prefix, { fail: "environment", env: fakePowerShell() });
  const environment = await harness.waitForRecord("environment");
  assert.equal(environment.userDataFolder, dataFolder);
  const boxes = await poll(
    async () => {
      const state = await prefixState(shared.prefix);
      const setup = processesNamed(state, "VANTORIX-Setup.exe").map((p) => p.pid);
      const found = windowsOf(state, setup).filter((w) => w.className === "#32770");
      return found.length > 0 && found;
    },
    { what: "the message box" },
  );
  assert.equal(boxes.length, 1);
  const [box] = boxes;
  assert.equal(box.title, "VANTORIX Setup");
  const texts = box.controls.filter((c) => c.className.toLowerCase() === "static");
  assert.ok(
    texts.some((c) => c.text === "Setup konnte nicht starten (WebView2)."),
    JSON.stringify(box.controls),
  );
  assert.equal(await endsWithin(run, 0), false, "waits for the user");
  assert.ok(shared.prefix.exists(dataFolder));

  assert.deepEqual(await probe(shared.prefix, "press", String(box.handle), "1"), { posted: true });
  assert.deepEqual(await run.exited, { code: 0, signal: null });
  assert.equal(shared.prefix.exists(dataFolder), false);
  assert.equal(harness.recordsOf("controllerCreated").length, 0);
});
