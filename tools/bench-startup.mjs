// Start-up benchmark of the interactive setup under Wine with our test
// browser runtime (builds nothing; tools/bench_startup.sh runs it). Prints
// key=value lines: median and max over the runs, in milliseconds.
//
// The clocks: the fake runtime DLL stamps what the host asks of it with the
// performance counter and the system clock, and gives the process's creation
// time (GetProcessTimes); spans inside the process come from the counter,
// spans from process start from the system clock. The page's first script is
// an init script of this benchmark, the first script of the new document
// (before the page's own): it notes the browser's wall clock
// (performance.timeOrigin + now()), the same system clock the DLL reads.
//
//   startup_to_first_script: process created → the document's first script
//   startup_to_first_message: process created → the page's first bound call
//     (setupInfo) delivered to the host by the runtime
//   own_code_before_environment: process created → the host calls the
//     runtime's CreateWebViewEnvironmentWithOptionsInternal. Includes Wine's
//     process start-up, its COM apartment and the window's creation, which
//     wine_* measure with a program that does only those (startup_probe.exe);
//     own_code_before_environment_beyond_wine is the difference of the medians.
//   own_code_controller_to_navigation: the controller-completed handler is
//     delivered → the host calls NavigateToString.
//     *_to_first_init_script: the part until the first init script is added
//     (the control's settings and handlers, caption, icon, size).
//     *_waiting_for_first_init_script / *_waiting_for_other_init_scripts: the
//     host waiting for the runtime to confirm its init scripts, each a round
//     trip to the browser; the first waits for the harness's Chromium to start,
//     because the fake runtime completes the controller at once.
//     *_without_waits: the span less all the waits.
//   runtime_environment_to_controller: the fake runtime's own time.
//   navigation_to_first_script: the harness loading the document.
//
// Every step has a time limit (STEP_LIMITS): one that does not end in time
// ends the benchmark with a message that names it, as an interruption
// (Ctrl+C, SIGTERM) does; either way no further Wine program is started and
// the prefix is removed once, at the end.
//
//   node tools/bench-startup.mjs [runs]    (default 7; needs DISPLAY)
import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";
import {
  buildDir,
  createTestPrefix,
  RuntimeHarness,
} from "../tests/support/harness/host-harness.mjs";

const DOCUMENT_START = "__vxDocumentStart";

// Seconds. Making the prefix the first time in a build folder includes making
// the template prefix, which takes Wine about half a minute.
const STEP_LIMITS = { prefix: 300, setupRun: 120, setupEnd: 30, probeRun: 60, remove: 60 };

// Set once a step failed or the benchmark was interrupted; its reason is the
// failure that stopped it. A Wine program started after that would bring the
// prefix's server back while the prefix is being removed: the first program
// of a new server boots the prefix again (wineboot --init), writing into the
// folder as it goes away.
const stop = new AbortController();

// A failure whose message begins with the step it happened in.
class StepFailure extends Error {}

// The work of the last step begun, settled or not: a step ended by its limit
// or an interruption still cleans up after itself (its harness) once the
// prefix's server is gone.
let lastWork = Promise.resolve();

// Settles as `work` does, or fails naming the step once `seconds` are over.
async function withinLimit(name, seconds, work) {
  let timer;
  const late = new Promise((_, reject) => {
    const failure = new StepFailure(`${name}: no end within ${seconds} s`);
    timer = setTimeout(() => reject(failure), seconds * 1000);
  });
  try {
    return await Promise.race([work, late]);
  } finally {
    clearTimeout(timer);
  }
}

// One step of the benchmark: not begun once the benchmark stopped, ended by
// its time limit or an interruption, and stopping the benchmark when it fails.
async function step(name, seconds, work) {
  stop.signal.throwIfAborted();
  let onStop;
  const stopped = new Promise((_, reject) => {
    onStop = () => reject(stop.signal.reason);
    stop.signal.addEventListener("abort", onStop, { once: true });
  });
  try {
    const working = work();
    lastWork = working.catch(() => {});
    return await withinLimit(name, seconds, Promise.race([working, stopped]));
  } catch (error) {
    const failure =
      error instanceof StepFailure
        ? error
        : new StepFailure(`${name}: ${error.message}`, { cause: error });
    if (!stop.signal.aborted) stop.abort(failure);
    throw failure;
  } finally {
    stop.signal.removeEventListener("abort", onStop);
  }
}

// Notes when the document's first script runs, on the wall clock.
class TimedHarness extends RuntimeHarness {
  async createView() {
    await super.createView();
    await this.page.addInitScript({
      content: `Object.defineProperty(window, "${DOCUMENT_START}", {
        value: performance.timeOrigin + performance.now(),
      });`,
    });
  }
}

// Each init script added before the navigation with the host's wait for its
// confirmation, in the order added.
function initScriptWaits(harness, until) {
  const confirmed = new Map(harness.recordsOf("scriptAdded").map((r) => [r.id, r.at.qpcMs]));
  return harness
    .recordsOf("addScript")
    .filter((r) => r.at.qpcMs <= until && confirmed.has(r.id))
    .map((r) => ({ at: r.at.qpcMs, wait: Math.min(confirmed.get(r.id), until) - r.at.qpcMs }));
}

async function measureSetup(prefix) {
  const harness = new TimedHarness({ headed: false, ownBrowser: true });
  await harness.listen();
  try {
    stop.signal.throwIfAborted();
    const launched = performance.timeOrigin + performance.now();
    const run = harness.runSetup(prefix);
    const environment = await harness.waitForRecord("environment");
    const controller = await harness.waitForRecord("controllerCompleted");
    const navigation = await harness.waitForRecord("navigateToString");
    const page = await harness.waitForPage();
    const message = await harness.waitForRecord("webMessage");
    const documentStart = await page.evaluate((name) => window[name], DOCUMENT_START);
    harness.closeWindow();
    const { code } = await withinLimit(
      "the setup program ending once its window was closed",
      STEP_LIMITS.setupEnd,
      run.exited,
    );
    if (code !== 0) throw new Error(`the setup program ended with status ${code}`);

    const start = environment.processStart;
    const toNavigation = navigation.at.qpcMs - controller.at.qpcMs;
    const scripts = initScriptWaits(harness, navigation.at.qpcMs);
    const waits = scripts.reduce((sum, s) => sum + s.wait, 0);
    return {
      wine_launch_to_process_start: start - launched,
      startup_to_first_script: documentStart - start,
      startup_to_first_message: message.at.epochMs - start,
      own_code_before_environment: environment.at.epochMs - start,
      runtime_environment_to_controller: controller.at.qpcMs - environment.at.qpcMs,
      own_code_controller_to_navigation: toNavigation,
      own_code_controller_to_first_init_script: scripts[0].at - controller.at.qpcMs,
      own_code_controller_to_navigation_waiting_for_first_init_script: scripts[0].wait,
      own_code_controller_to_navigation_waiting_for_other_init_scripts: waits - scripts[0].wait,
      own_code_controller_to_navigation_without_waits: toNavigation - waits,
      init_scripts: scripts.length,
      navigation_to_first_script: documentStart - navigation.at.epochMs,
    };
  } finally {
    await harness.close();
  }
}

async function measureWine(prefix) {
  const probe = join(buildDir, "test-programs", "startup-probe", "startup_probe.exe");
  stop.signal.throwIfAborted();
  const { stdout } = await promisify(execFile)("wine", [probe], {
    env: { ...process.env, ...prefix.env },
    signal: stop.signal,
  });
  const { entry, apartment, windowShown } = JSON.parse(stdout);
  return {
    wine_process_start_to_entry: entry,
    wine_process_start_to_com_apartment: apartment,
    wine_process_start_to_window_shown: windowShown,
  };
}

const FIRST_RUN_KEYS = [
  "startup_to_first_script",
  "own_code_before_environment",
  "own_code_controller_to_navigation",
  "own_code_controller_to_navigation_without_waits",
];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const round = (value) => Math.round(value * 10) / 10;

function summary(samples) {
  const lines = [];
  for (const key of Object.keys(samples[0])) {
    const values = samples.map((s) => s[key]);
    if (key === "init_scripts") {
      lines.push(`${key}=${median(values)}`);
      continue;
    }
    lines.push(`${key}_ms_median=${round(median(values))}`);
    lines.push(`${key}_ms_max=${round(Math.max(...values))}`);
  }
  return lines;
}

// The test prefix. One made after its step failed is removed again: its
// Wine server is kept running.
async function makePrefix() {
  const making = createTestPrefix();
  try {
    return await step("making the test prefix", STEP_LIMITS.prefix, () => making);
  } catch (failure) {
    const removed = making.then(
      (prefix) => prefix.remove(),
      () => {},
    );
    await withinLimit("removing the test prefix", STEP_LIMITS.remove, removed).catch(() => {});
    throw failure;
  }
}

async function main() {
  const runs = Number(process.argv[2] ?? 7);
  if (!Number.isInteger(runs) || runs < 1) throw new Error("runs: a positive whole number");
  for (const [signal, status] of [
    ["SIGINT", 130],
    ["SIGTERM", 143],
  ])
    process.once(signal, () => {
      process.exitCode = status;
      stop.abort(new Error(`interrupted (${signal})`));
    });
  const prefix = await makePrefix();
  try {
    // The first run fills the caches of Wine, Chromium and the system. The
    // prefix's Wine server has been kept running since the prefix was made,
    // as a running system's services are.
    const first = await step("the first start-up run", STEP_LIMITS.setupRun, () =>
      measureSetup(prefix),
    );
    const setupRuns = [];
    const wineRuns = [];
    for (let i = 1; i <= runs; i++) {
      const of = `${i} of ${runs}`;
      setupRuns.push(
        await step(`start-up run ${of}`, STEP_LIMITS.setupRun, () => measureSetup(prefix)),
      );
      wineRuns.push(
        await step(`Wine probe run ${of}`, STEP_LIMITS.probeRun, () => measureWine(prefix)),
      );
    }
    const beyondWine =
      median(setupRuns.map((s) => s.own_code_before_environment)) -
      median(wineRuns.map((s) => s.wine_process_start_to_window_shown));
    const { stdout: wine } = await step("asking Wine for its version", STEP_LIMITS.probeRun, () =>
      promisify(execFile)("wine", ["--version"], { signal: stop.signal }),
    );
    const lines = [
      `runs=${runs}`,
      `wine=${wine.trim()}`,
      ...summary(setupRuns),
      `own_code_before_environment_beyond_wine_ms_median=${round(beyondWine)}`,
      ...summary(wineRuns),
      ...FIRST_RUN_KEYS.map((key) => `first_run_${key}_ms=${round(first[key])}`),
    ];
    process.stdout.write(`${lines.join("\n")}\n`);
  } finally {
    // Also after a failed or interrupted step: its Wine programs end with
    // the prefix's server.
    await withinLimit("removing the test prefix", STEP_LIMITS.remove, prefix.remove());
    await withinLimit("the stopped step ending", STEP_LIMITS.setupEnd, lastWork);
  }
}

main().then(
  () => process.exit(process.exitCode ?? 0),
  (error) => {
    process.stderr.write(`bench_startup: ${error.message}\n`);
    // Where a step's own work failed, other than by an interruption.
    if (error.cause?.stack && process.exitCode === undefined)
      process.stderr.write(`${error.cause.stack}\n`);
    process.exit(process.exitCode || 1);
  },
);
