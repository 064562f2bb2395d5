// The page: what the host asks of the browser control, carried out in
// Chromium one step at a time, in the order the host asked for it, and
// pictures of it for the Wine window and for the tests.
import { decodePng } from "../../display/png.mjs";
import { leaseBrowser, ownBrowser } from "./browser.mjs";
import { DOCUMENT_URL } from "./routing.mjs";

const BINDING = "__vxWebviewPost";
const NO_FRAME_ATTEMPTS = 20;
const NO_FRAME_PAUSE_MS = 100;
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

// Methods of the harness (host-harness.mjs), which owns queue, page,
// context, devtools and browserLease.
export const pageRelay = {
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
  },

  // Never two at a time, nor beside other page work (the device metrics):
  // seen here at a device scale, pictures taken while the harness worked
  // left Chromium taking every later click at its point divided by the
  // scale, while the page's layout stayed right.
  //
  // Chromium answers "Unable to capture screenshot" while the page has no
  // frame to give yet: right after a navigation, on a machine busy enough
  // that its compositor lags. One such answer after a navigation failed a
  // whole end-to-end case, so the picture is asked for again, a little
  // later, for up to two seconds.
  async capture() {
    for (let attempt = 1; ; attempt++) {
      try {
        const { data } = await this.devtools.send("Page.captureScreenshot", { format: "png" });
        return Buffer.from(data, "base64");
      } catch (error) {
        if (attempt >= NO_FRAME_ATTEMPTS || !/Unable to capture screenshot/.test(error.message)) {
          throw error;
        }
        await new Promise((resolve) => setTimeout(resolve, NO_FRAME_PAUSE_MS));
      }
    }
  },

  /** Sends a screenshot of the page to the Wine window, which paints it. */
  pushFrame() {
    return this.enqueue(async () => {
      if (!this.page || this.closed) return;
      const { width, height, bgra } = decodePng(await this.capture());
      this.send({ type: "frame", width, height, bgra: bgra.toString("base64") });
    });
  },

  // Page work runs one step at a time, in the order the host asked for it.
  enqueue(step) {
    const run = this.queue.then(step).catch((error) => {
      this.errors.push(error);
    });
    this.queue = run;
    return run;
  },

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
  },

  // A page screenshot then has the control's device pixels.
  async resize({ width, height, deviceScaleFactor = 1 }) {
    if (!this.devtools || width <= 0 || height <= 0) return;
    await this.devtools.send("Emulation.setDeviceMetricsOverride", {
      width,
      height,
      deviceScaleFactor,
      mobile: false,
    });
  },

  async addScript({ id, script }) {
    await this.page.addInitScript({ content: script });
    this.send({ type: "scriptAdded", id });
  },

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
  },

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
  },

  async postWebMessage({ json, string }) {
    await this.page.evaluate(
      ([name, json, string]) => window[name](json === undefined ? string : JSON.parse(json)),
      [DELIVER, json, string],
    );
  },

  async mouse({ action, x, y }) {
    await this.page.mouse.move(x, y);
    await (action === "down" ? this.page.mouse.down() : this.page.mouse.up());
  },
};
