// The Node side of the test browser runtime. Our EmbeddedBrowserWebView.dll,
// loaded by the real setup program under Wine, connects here over loopback
// and relays what the host asks of the browser control; this harness carries
// it out in Debian's Chromium through playwright-core and reports back.
//
// Wire: one JSON object per line.
//   DLL → harness: record {kind, ...} (what the host did), createView,
//     viewport {width, height, deviceScaleFactor} (CSS pixels, and device
//     pixels per CSS pixel), addScript {id, script}, navigate
//     {navigationId, html}, executeScript {id, script}, postWebMessage
//     {json | string}, navigationDecision {requestId, navigationId, cancel},
//     newWindowDecision {requestId, open}, windowState {requestId, window,
//     control}, mouse {action, x, y} (CSS pixels), focus, closed.
//   harness → DLL: scriptAdded {id}, scriptResult {id, json},
//     navigationCompleted {navigationId, success, status}, navigationRequest
//     {requestId, uri}, newWindowRequest {requestId, uri}, webMessage {json},
//     frame {width, height, bgra (base64, rows top first)}, closeWindow,
//     inspectWindow {requestId}, moveWindow {requestId, dx, dy},
//     activateOtherWindow {requestId}, activateWindow {requestId},
//     changeDpi {requestId, dpi, left?, top?}.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { BROWSER_FLAGS } from "./page-harness.mjs";
import { decodePng } from "./png.mjs";
import { buildDir, windowsPath } from "./wine-prefix.mjs";

export { buildDir, createTestPrefix, windowsPath } from "./wine-prefix.mjs";

/** Where the document of NavigateToString is served. */
export const DOCUMENT_URL = "http://webview.test/";
// The real runtime's string documents are about:blank with an opaque origin,
// so local storage throws there; a sandboxed document (no allow-same-origin)
// has an opaque origin too.
const DOCUMENT_POLICY = "sandbox allow-scripts allow-forms allow-modals allow-popups";
const BINDING = "__vxWebviewPost";
const DELIVER = "__vxWebviewDeliver";

// window.chrome.webview as the real runtime provides it: postMessage to the
// host, and "message" events for what the host posts.
const WEBVIEW_SCRIPT = `(() => {
  const target = new EventTarget();
  const webview = {
    postMessage(value) { window.${BINDING}(JSON.stringify(value) ?? "null"); },
    addEventListener: (...a) => target.addEventListener(...a),
    removeEventListener: (...a) => target.removeEventListener(...a),
  };
  if (!window.chrome) window.chrome = {};
  Object.defineProperty(window.chrome, "webview", { value: webview, enumerable: true });
  Object.defineProperty(window, "${DELIVER}", {
    value: (data) => target.dispatchEvent(new MessageEvent("message", { data })),
  });
})();`;

/**
 * Starts a harness: a TCP server on 127.0.0.1 for the test runtime, and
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

// Starting Chromium costs more than three seconds of processor time: the
// harnesses of one process (one test file) take turns with one browser,
// each in a context of its own, so no page, storage or window is shared.
// Once the last harness has let it go and no other takes it up soon, the
// browser ends, and with it the process's hold on the event loop.
const browsers = new Map();
const IDLE_BROWSER_MS = 1500;

async function leaseBrowser(headed) {
  let shared = browsers.get(headed);
  if (!shared) {
    shared = {
      users: 0,
      idle: null,
      browser: chromium.launch({
        executablePath: "/usr/bin/chromium",
        headless: !headed,
        args: BROWSER_FLAGS,
      }),
    };
    browsers.set(headed, shared);
    shared.browser.catch(() => browsers.delete(headed));
  }
  clearTimeout(shared.idle);
  shared.users += 1;
  let released = false;
  const release = () => {
    if (released) return;
    released = true;
    shared.users -= 1;
    if (shared.users > 0) return;
    shared.idle = setTimeout(() => {
      browsers.delete(headed);
      shared.browser.then((b) => b.close()).catch(() => {});
    }, IDLE_BROWSER_MS);
  };
  try {
    return { browser: await shared.browser, release };
  } catch (error) {
    release();
    throw error;
  }
}

async function ownBrowser(headed) {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: !headed,
    args: BROWSER_FLAGS,
  });
  return { browser, release: () => browser.close().catch(() => {}) };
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
   * @param {import("./wine-prefix.mjs").WinePrefix} prefix
   * @param {RunOptions} [options]
   * @returns {Run} exited resolves with the exit status once the process ended
   */
  runSetup(prefix, options = {}) {
    return this.runProgram(prefix, join(buildDir, "VANTORIX-Setup.exe"), options);
  }

  /**
   * Runs any Windows program of the build in the prefix, pointed at this harness.
   * @typedef {{ args?: string[], fail?: string, env?: object, cwd?: string }} RunOptions
   *   fail: a failure of the test runtime (VX_TEST_RUNTIME_FAIL: environment,
   *   environment-once, environment-completion, controller); cwd: the Unix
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
   * The host's window as Windows reports it now (title, client, style, dpi,
   * …), with the control's scale as the runtime holds it (control:
   * rasterizationScale, shouldDetectMonitorScaleChanges, boundsMode,
   * zoomFactor, monitorDpi, bounds).
   */
  async windowState() {
    return withControl(await this.request({ type: "inspectWindow" }));
  }

  /**
   * The monitor's DPI changes under the window, as when it is dragged to a
   * monitor of another scale or the user changes the scale: the window gets
   * WM_DPICHANGED with a rectangle scaled for the new DPI at its own top-left
   * corner or at the one given, and the control follows where it detects
   * changes. Gives the window's state afterwards.
   * @param {number} dpi
   * @param {{ left: number, top: number }} [corner]
   */
  async changeDpi(dpi, corner = {}) {
    const answer = await this.request({ type: "changeDpi", dpi, ...corner });
    // The new viewports came before the answer: the page has them once
    // the steps queued so far are done.
    await this.queue;
    return withControl(answer);
  }

  /** Moves the host's window by dx, dy pixels; gives its state afterwards. */
  async moveWindow(dx, dy) {
    const { window } = await this.request({ type: "moveWindow", dx, dy });
    return window;
  }

  /**
   * Activates another top-level window, as when the user turns to another
   * program; gives the host's window's state afterwards.
   */
  async activateOtherWindow() {
    const { window } = await this.request({ type: "activateOtherWindow" });
    return window;
  }

  /** Activates the host's window again (SetForegroundWindow); gives its state. */
  async activateWindow() {
    const { window } = await this.request({ type: "activateWindow" });
    return window;
  }

  /** Asks the runtime to close the host's window, as its close button does. */
  closeWindow() {
    this.send({ type: "closeWindow" });
  }

  /**
   * A PNG picture of the page as the control shows it, in its device pixels
   * (playwright's own screenshot gives CSS pixels here). Taken in turn with
   * the page work the host asked for.
   * @returns {Promise<Buffer>}
   */
  screenshot() {
    const shot = this.queue.then(() => this.capture());
    this.queue = shot.catch(() => {});
    return shot;
  }

  // Never two at a time, nor beside other page work (the device metrics):
  // seen here at a device scale, pictures taken while the harness worked
  // left Chromium taking every later click at its point divided by the
  // scale, while the page's layout stayed right.
  async capture() {
    const { data } = await this.devtools.send("Page.captureScreenshot", { format: "png" });
    return Buffer.from(data, "base64");
  }

  /** Sends a screenshot of the page to the Wine window, which paints it. */
  pushFrame() {
    return this.enqueue(async () => {
      if (!this.page || this.closed) return;
      const { width, height, bgra } = decodePng(await this.capture());
      this.send({ type: "frame", width, height, bgra: bgra.toString("base64") });
    });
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

  // ---- the line to the DLL ----

  accept(socket) {
    this.socket = socket;
    let pending = "";
    socket.setEncoding("utf8");
    socket.on("data", (text) => {
      pending += text;
      let end;
      while ((end = pending.indexOf("\n")) >= 0) {
        const line = pending.slice(0, end);
        pending = pending.slice(end + 1);
        this.receive(JSON.parse(line));
      }
    });
    socket.on("error", () => {});
  }

  send(message) {
    this.socket?.write(`${JSON.stringify(message)}\n`);
  }

  // A question to the runtime; rejected when no answer comes (the program ended).
  request(message, timeout = 30_000) {
    const requestId = ++this.nextRequest;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.requests.delete(requestId);
        reject(new Error(`no answer to ${message.type} within ${timeout} ms`));
      }, timeout);
      this.requests.set(requestId, (answer) => {
        clearTimeout(timer);
        resolve(answer);
      });
      this.send({ ...message, requestId });
    });
  }

  answer(message) {
    const resolve = this.requests.get(message.requestId);
    this.requests.delete(message.requestId);
    resolve?.(message);
  }

  // Page work runs one step at a time, in the order the host asked for it.
  enqueue(step) {
    const run = this.queue.then(step).catch((error) => {
      this.errors.push(error);
    });
    this.queue = run;
    return run;
  }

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

  // ---- the page ----

  async createView() {
    this.browserLease = await (this.ownBrowser ? ownBrowser : leaseBrowser)(this.headed);
    // The viewport and its device scale follow the control, which the
    // context's fixed ones cannot: they are set through the DevTools
    // protocol instead.
    const context = await this.browserLease.browser.newContext({
      viewport: null,
      locale: this.locale,
    });
    this.context = context;
    const page = await context.newPage();
    this.devtools = await context.newCDPSession(page);
    await this.resize({ width: 800, height: 560, deviceScaleFactor: 1 });
    await page.exposeBinding(BINDING, (_source, json) =>
      this.send({ type: "webMessage", json: String(json) }),
    );
    await page.addInitScript({ content: WEBVIEW_SCRIPT });
    await context.route("**/*", (route) => this.route(route));
    this.page = page;
    // The runtime reads its line in order, so a frame it has not painted yet
    // holds up everything sent after it (the page's messages, confirmations).
    // A live frame is sent only once the last one is through: the runtime
    // answers a question only after it.
    if (this.liveFrames)
      this.frameTimer = setInterval(() => {
        if (this.liveFrame || this.closed) return;
        this.liveFrame = this.pushFrame()
          .then(() => this.request({ type: "inspectWindow" }))
          .catch(() => {})
          .finally(() => (this.liveFrame = null));
      }, this.liveFrames);
  }

  // A page screenshot then has the control's device pixels.
  async resize({ width, height, deviceScaleFactor = 1 }) {
    if (!this.devtools || width <= 0 || height <= 0) return;
    await this.devtools.send("Emulation.setDeviceMetricsOverride", {
      width,
      height,
      deviceScaleFactor,
      mobile: false,
    });
  }

  async addScript({ id, script }) {
    await this.page.addInitScript({ content: script });
    this.send({ type: "scriptAdded", id });
  }

  async navigate({ navigationId, html }) {
    this.html = html;
    this.expectingDocument = true;
    let success = true;
    try {
      await this.page.goto(DOCUMENT_URL, { waitUntil: "load" });
    } catch (error) {
      this.errors.push(error);
      success = false;
    }
    this.send({ type: "navigationCompleted", navigationId, success, status: success ? 0 : 16 });
    if (success) this.pushFrame();
  }

  // ExecuteScript runs the text as a script of the document; its result is
  // JSON, "null" when it is undefined or the script throws.
  async executeScript({ id, script }) {
    const json = await this.page
      .evaluate((text) => {
        try {
          return JSON.stringify((0, eval)(text)) ?? "null";
        } catch {
          return "null";
        }
      }, script)
      .catch(() => "null");
    this.send({ type: "scriptResult", id, json });
  }

  async postWebMessage({ json, string }) {
    await this.page.evaluate(
      ([name, json, string]) => window[name](json === undefined ? string : JSON.parse(json)),
      [DELIVER, json, string],
    );
  }

  async mouse({ action, x, y }) {
    await this.page.mouse.move(x, y);
    await (action === "down" ? this.page.mouse.down() : this.page.mouse.up());
  }

  // The host's own document is served from memory; a navigation the page
  // starts goes to the host first (NavigationStarting) and happens only if
  // the host lets it; a window the page opens goes to the host first too
  // (NewWindowRequested); nothing reaches the network.
  async route(route) {
    const request = route.request();
    const page = pageOf(request);
    if (page === this.page && request.url() === DOCUMENT_URL && this.expectingDocument) {
      this.expectingDocument = false;
      return route.fulfill({
        status: 200,
        headers: {
          "Content-Type": "text/html; charset=utf-8",
          "Content-Security-Policy": DOCUMENT_POLICY,
        },
        body: this.html,
      });
    }
    if (!request.isNavigationRequest()) return route.abort();
    if (page !== this.page) return this.routeNewWindow(route);
    if (request.frame() !== page.mainFrame()) return route.abort();
    const decision = await this.request({ type: "navigationRequest", uri: request.url() }).catch(
      () => ({ cancel: true }),
    );
    if (decision.cancel) return route.abort("aborted");
    page.once("load", () =>
      this.send({
        type: "navigationCompleted",
        navigationId: decision.navigationId,
        success: true,
      }),
    );
    return route.fulfill({ status: 200, contentType: "text/html", body: "<!doctype html>" });
  }

  async routeNewWindow(route) {
    const uri = route.request().url();
    const { open } = await this.request({ type: "newWindowRequest", uri }).catch(() => ({
      open: false,
    }));
    if (open) {
      this.openedWindows.push(uri);
      return route.fulfill({ status: 200, contentType: "text/html", body: "<!doctype html>" });
    }
    await route.abort("aborted");
    // Chromium made the window already; the host's answer closes it again.
    await (await this.newestWindow())?.close();
    this.refusedWindows.push(uri);
  }

  // The window Chromium just opened for the page, once playwright has it.
  newestWindow() {
    const context = this.page.context();
    const known = context.pages().filter((p) => p !== this.page);
    if (known.length > this.openedWindows.length) return Promise.resolve(known.at(-1));
    return context.waitForEvent("page", { timeout: 5000 }).catch(() => null);
  }
}

function withControl({ window, control }) {
  return window.exists ? { ...window, control } : window;
}

// The page a request belongs to; null for a new window's first navigation,
// which Chromium issues before the window's frame exists.
function pageOf(request) {
  try {
    return request.frame().page();
  } catch {
    return null;
  }
}
