// The Node side of the fake WebView2 runtime, driving the setup program's
// host through it. Our EmbeddedBrowserWebView.dll, loaded by the real setup
// program under Wine, connects here over loopback and relays what the host
// asks of the browser control; this harness carries it out in Debian's
// Chromium through playwright-core and reports back. Its jobs, one file each
// in host/: the line to the DLL (wire.mjs, which also lists the
// messages), the page work (page-relay.mjs, with the shared browser of
// browser.mjs), the page's requests (routing.mjs) and the window commands
// (window-commands.mjs). Here: starting programs pointed at the harness, and
// the records of what their host did.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pageRelay } from "./host/page-relay.mjs";
import { routing } from "./host/routing.mjs";
import { windowCommands } from "./host/window-commands.mjs";
import { wire } from "./host/wire.mjs";
import { SETUP_PROGRAM, windowsPath } from "../wine/wine-prefix.mjs";

export { DOCUMENT_URL } from "./host/routing.mjs";
export { SETUP_PROGRAM, buildDir, createTestPrefix, windowsPath } from "../wine/wine-prefix.mjs";

/**
 * Starts a harness: a TCP server on 127.0.0.1 for the fake runtime, and
 * Chromium for its page.
 * @param {object} [options]
 * @param {boolean} [options.headed] show Chromium's window (needs DISPLAY);
 *   default: VX_HEADED=1 with a DISPLAY
 * @param {number} [options.liveFrames] also send the page to the Wine window
 *   every this many milliseconds (0: only after navigations and pushFrame)
 * @param {string} [options.locale] the browser's language (navigator.language);
 *   default "de-DE", a German user's
 * @returns {Promise<RuntimeHarness>}
 */
export async function startRuntimeHarness(options = {}) {
  const harness = new RuntimeHarness(options);
  await harness.listen();
  return harness;
}

export class RuntimeHarness {
  /**
   * @param {object} [options] as startRuntimeHarness's, and ownBrowser: a
   *   Chromium of this harness's own, started with the control (for
   *   measurements that include the browser's start)
   */
  constructor({ headed, liveFrames = 0, locale = "de-DE", ownBrowser = false } = {}) {
    /** Every record the runtime sent, in order: { kind, ...details }. */
    this.records = [];
    /** The playwright Page that shows the host's document, once the control exists. */
    this.page = null;
    /** Addresses of the windows the page opened and the host let open. */
    this.openedWindows = [];
    /** Addresses of the windows the page tried to open and the host refused (closed again). */
    this.refusedWindows = [];
    /** Failures of the harness itself (a relay that threw), for the test to check. */
    this.errors = [];
    this.headed = headed ?? (process.env.VX_HEADED === "1" && Boolean(process.env.DISPLAY));
    this.liveFrames = liveFrames;
    this.locale = locale;
    this.ownBrowser = ownBrowser;
    this.folder = mkdtempSync(join(tmpdir(), "vx-harness-"));
    this.reportPath = join(this.folder, "report.json");
    this.socket = null;
    this.queue = Promise.resolve();
    this.waiters = new Set();
    this.requests = new Map();
    this.nextRequest = 0;
    this.html = "";
    this.closed = false;
  }

  async listen() {
    this.server = createServer((socket) => this.accept(socket));
    await new Promise((resolve) => this.server.listen(0, "127.0.0.1", resolve));
    /** host:port for VX_TEST_RUNTIME. */
    this.address = `127.0.0.1:${this.server.address().port}`;
  }

  /** Variables that point a program's test runtime at this harness. */
  env() {
    return { VX_TEST_RUNTIME: this.address, VX_TEST_RUNTIME_REPORT: windowsPath(this.reportPath) };
  }

  /**
   * Runs the real VANTORIX-Setup.exe of the build in the prefix.
   * @param {import("../wine/wine-prefix.mjs").WinePrefix} prefix
   * @param {RunOptions} [options]
   * @returns {Run} exited resolves with the exit status once the process ended
   */
  runSetup(prefix, options = {}) {
    return this.runProgram(prefix, SETUP_PROGRAM, options);
  }

  /**
   * Runs any Windows program of the build in the prefix, pointed at this harness.
   * @typedef {{ args?: string[], fail?: string, env?: object, cwd?: string }} RunOptions
   *   fail: a failure of the test runtime (VX_TEST_RUNTIME_FAIL: environment,
   *   environment-once, environment-completion, environment-completion-once,
   *   controller, navigation: NavigateToString refused); cwd: the Unix
   *   folder that becomes the program's current folder; env may hold
   *   VX_TEST_RUNTIME_OLD: "1" for a runtime with the base interfaces only
   * @typedef {{ child, output: string[], exited: Promise<{ code, signal }> }} Run
   * @returns {Run}
   */
  runProgram(prefix, program, { args = [], fail, env = {}, cwd } = {}) {
    const extra = { ...this.env(), ...(fail ? { VX_TEST_RUNTIME_FAIL: fail } : {}), ...env };
    const run = prefix.start(program, args, extra, cwd);
    run.exited.then(({ code }) => {
      // A program that never reached the harness failed before the runtime
      // was loaded (Wine, the prefix, its registration), not in the runtime.
      const where = this.socket ? "" : ", before its runtime connected";
      this.fail(new Error(`program ended (status ${code}${where})`));
    });
    this.run = run;
    return run;
  }

  /**
   * Waits for a record of this kind (already received or still to come).
   * @param {string} kind
   * @param {(record: object) => boolean} [match]
   * @param {number} [timeout] milliseconds
   * @returns {Promise<object>} the first matching record
   */
  waitForRecord(kind, match = () => true, timeout = 60_000) {
    const test = (r) => r.kind === kind && match(r);
    const found = this.records.find(test);
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const waiter = { test, resolve, reject };
      waiter.timer = setTimeout(() => {
        this.waiters.delete(waiter);
        reject(new Error(`no "${kind}" record within ${timeout} ms${this.outputText()}`));
      }, timeout);
      this.waiters.add(waiter);
    });
  }

  /** Records of one kind, in order. */
  recordsOf(kind) {
    return this.records.filter((r) => r.kind === kind);
  }

  /** Waits until the host's document has loaded in the page; gives the Page. */
  async waitForPage() {
    await this.waitForRecord("navigationCompleted", (r) => r.success);
    return this.page;
  }

  /**
   * The report the runtime wrote when the host process ended: unreleased
   * objects, controllers never closed, violations. Null when none was written.
   */
  report() {
    try {
      return JSON.parse(readFileSync(this.reportPath, "utf8"));
    } catch {
      return null;
    }
  }

  async close() {
    clearInterval(this.frameTimer);
    this.run?.child.kill();
    this.socket?.destroy();
    await new Promise((resolve) => this.server.close(resolve));
    await this.context?.close().catch(() => {});
    this.browserLease?.release();
    rmSync(this.folder, { recursive: true, force: true });
  }

  // What a message from the DLL asks for: a record of the host's doing, page
  // work, an answer to a question of ours, or the control's end.
  receive(message) {
    const { type, ...body } = message;
    const relays = {
      record: () => this.addRecord(body),
      createView: () => this.enqueue(() => this.createView()),
      viewport: () => this.enqueue(() => this.resize(body)),
      addScript: () => this.enqueue(() => this.addScript(body)),
      navigate: () => this.enqueue(() => this.navigate(body)),
      executeScript: () => this.enqueue(() => this.executeScript(body)),
      postWebMessage: () => this.enqueue(() => this.postWebMessage(body)),
      mouse: () => this.enqueue(() => this.mouse(body)),
      navigationDecision: () => this.answer(message),
      newWindowDecision: () => this.answer(message),
      windowState: () => this.answer(message),
      closed: () => {
        this.closed = true;
      },
      focus: () => {},
    };
    relays[type]?.();
  }

  addRecord(record) {
    this.records.push(record);
    for (const waiter of [...this.waiters]) {
      if (waiter.test(record)) {
        clearTimeout(waiter.timer);
        this.waiters.delete(waiter);
        waiter.resolve(record);
      }
    }
  }

  // The process ended: whoever still waits for a record waits in vain.
  fail(error) {
    setTimeout(() => {
      for (const waiter of this.waiters) {
        clearTimeout(waiter.timer);
        waiter.reject(new Error(`${error.message}${this.outputText()}`));
      }
      this.waiters.clear();
    }, 500);
  }

  outputText() {
    const text = this.run?.output.join("").trim();
    return text ? `\nprogram output:\n${text}` : "";
  }
}

Object.assign(RuntimeHarness.prototype, wire, pageRelay, routing, windowCommands);
