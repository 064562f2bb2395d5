// One run of the real setup program as the end-to-end tests drive it: a
// prefix kept warm for the whole file, our powershell.exe first on the
// program's PATH, its page ready in Chromium, the events the host sent, and
// the checks every way out of the program has to pass.
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before } from "node:test";
import { knownFolders } from "../wine/prefix-state.mjs";
import {
  SETUP_PROGRAM,
  buildDir,
  createTestPrefix,
  startRuntimeHarness,
  windowsPath,
} from "./host-harness.mjs";

/** The application image the setup program carries, as built. */
export const IMAGE_FILE = join(buildDir, "setup", "image", "VANTORIX.exe");

export function applicationImage() {
  return readFileSync(IMAGE_FILE);
}

/** The setup page as the setup program carries it, packed as the image is. */
export const CARRIED_PAGE_FILE = join(buildDir, "setup", "page", "setup.html.carried");

/**
 * A copy of the build's setup program, written to `file`, whose carried image
 * (or the carried document named) has one byte flipped in the middle of its
 * stream, as a damaged download would have it.
 */
export function writeDamagedSetup(file, carriedFile = `${IMAGE_FILE}.carried`) {
  const program = readFileSync(SETUP_PROGRAM);
  const carried = readFileSync(carriedFile);
  const at = program.indexOf(carried);
  assert.ok(at > 0, `${carriedFile} lies in the setup program as the build packed it`);
  assert.equal(program.indexOf(carried, at + 1), -1);
  program[at + Math.floor(carried.length / 2)] ^= 0x20;
  writeFileSync(file, program);
}

/**
 * A fresh prefix for one test file, its Wine server kept running until remove().
 * @param {{ userName?: string }} [options] the name of the prefix's user profile
 */
export function createSetupPrefix(options = {}) {
  return createTestPrefix(options);
}

/**
 * The prefix the tests of one file share: made before the first test and
 * removed after the last. Its members are there once the tests run: prefix,
 * the user's known folders, and where an installation goes by default.
 * @param {{ userName?: string }} [options] the name of the prefix's user profile
 */
export function setupPrefixPerFile(options = {}) {
  const shared = {
    installFolder: () => `${shared.folders.localAppData}\\Programs\\VANTORIX`,
    installedExe: () => `${shared.installFolder()}\\VANTORIX.exe`,
  };
  before(async () => {
    shared.prefix = await createSetupPrefix(options);
    shared.folders = await knownFolders(shared.prefix);
  });
  after(() => shared.prefix?.remove());
  return shared;
}

/**
 * Variables that put our powershell.exe first on a Windows program's PATH:
 * Wine puts WINEPATH in front of the PATH from the prefix's registry.
 */
export function fakePowerShell(variables = {}) {
  return {
    WINEPATH: windowsPath(join(buildDir, "test-programs", "fake-powershell")),
    ...variables,
  };
}

/**
 * Starts the setup program with a harness of its own (closed after the test)
 * and waits until its page has loaded and shows the host's setup information.
 * @param {import("node:test").TestContext} t
 * @param {import("../wine/wine-prefix.mjs").WinePrefix} prefix
 * @param {{ env?: object, args?: string[], fail?: string, cwd?: string, program?: string }} [options]
 *   env comes on top of fakePowerShell(); cwd is the program's current folder;
 *   program (a Unix path) runs in place of the build's setup program
 */
export async function openSetup(t, prefix, { env = {}, args, fail, cwd, program } = {}) {
  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  const options = { args, fail, cwd, env: { ...fakePowerShell(), ...env } };
  const run = program
    ? harness.runProgram(prefix, program, options)
    : harness.runSetup(prefix, options);
  const page = await harness.waitForPage();
  page.setDefaultTimeout(60_000);
  await page.waitForFunction(() => document.getElementById("ver").textContent !== "");
  const environment = await harness.waitForRecord("environment");
  return { harness, run, page, environment };
}

/**
 * The events the host delivered to the page, in order: each evaluated
 * "window.__ev(name, payload)" script as { event, payload }.
 */
export function hostEvents(harness) {
  const events = [];
  for (const { script } of harness.recordsOf("executeScript")) {
    const match = /^window\.__ev\("(\w+)",([\s\S]*)\)$/.exec(script);
    if (match) events.push({ event: match[1], payload: JSON.parse(match[2]) });
  }
  return events;
}

/** The lines of the Done pane's checklist: { mark, name, failed }. */
export function checklist(page) {
  return page.$$eval("#checks li", (items) =>
    items.map((li) => ({
      mark: li.querySelector("b").textContent,
      name: li.lastChild.textContent,
      failed: li.classList.contains("no"),
    })),
  );
}

/**
 * Every way out of the program ends alike: exit status 0, the window and its
 * browser control closed with nothing left unreleased, the browser-data
 * folder gone.
 */
export async function expectCleanEnd(prefix, { harness, run, environment }) {
  await expectRuntimeLeftClean(harness, run);
  assert.ok(harness.recordsOf("close").length >= 1, "the host closed its browser control");
  assert.equal(prefix.exists(environment.userDataFolder), false, "browser-data folder removed");
}

/**
 * What any program over the test runtime must leave: exit status 0, every
 * controller closed and every reference released by the time the process
 * ends, no call from a wrong thread or after Close, no error in the page.
 */
export async function expectRuntimeLeftClean(harness, run) {
  assert.deepEqual(await run.exited, { code: 0, signal: null });
  assert.deepEqual(harness.report(), {
    processEnding: true,
    unreleased: [],
    controllersNotClosed: 0,
    violations: [],
  });
  assert.deepEqual(harness.errors, []);
}

/** Resolves with true once the program has ended, false while it runs after ms. */
export function endsWithin(run, ms) {
  return Promise.race([
    run.exited.then(() => true),
    new Promise((resolve) => setTimeout(() => resolve(false), ms)),
  ]);
}
