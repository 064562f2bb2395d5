// Opens the real assembled setup page in Debian's Chromium, with the fake
// host bound before the page's scripts run.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "..");
const pageDir = join(root, "setup", "page");

// The tests' own website, assembled into the page as the build assembles its
// setting; unlike the build's default, so a page showing any other site fails.
export const SITE = "https://guide.website.test";
// Made-up origins answered from memory: the page gets working local storage,
// and any request it makes beyond its own document is caught and refused.
// Each page gets an origin of its own, so no stored language leaks between
// tests that share a browser context.
let pages = 0;
function nextOrigin() {
  pages += 1;
  return `http://setup-${pages}.test/`;
}

export const FRESH = {
  version: "2.2.0",
  dir: "C:\\Users\\Ana\\AppData\\Local\\VANTORIX",
  installed: "",
  running: false,
  autostart: false,
  site: SITE,
};

let assembled;

// The page exactly as the build makes it: the same CMake script, into a
// temporary folder of this test process.
export function assembledPage() {
  if (!assembled) {
    const out = join(mkdtempSync(join(tmpdir(), "vantorix-page-")), "setup.html");
    execFileSync("cmake", [
      `-DPAGE_DIR=${pageDir}`,
      `-DOUT=${out}`,
      `-DSITE_URL=${SITE}`,
      "-P",
      join(pageDir, "assemble.cmake"),
    ]);
    assembled = readFileSync(out, "utf8");
  }
  return assembled;
}

export function pageSource(name) {
  return readFileSync(join(pageDir, name), "utf8");
}

// Features Playwright turns off with a --disable-features of its own (among
// them the HTTPS upgrade of our made-up http origins). Chromium heeds only
// the last --disable-features it is given, so ours names them again, and
// every launch checks that none went missing.
const PLAYWRIGHT_DISABLED = [
  "AvoidUnnecessaryBeforeUnloadCheckSync",
  "DestroyProfileOnBrowserClose",
  "HttpsUpgrades",
  "HttpsFirstBalancedModeAutoEnable",
  "LensOverlay",
  "MediaRouter",
  "PaintHolding",
  "SuppressFullscreenFromUnfocusedView",
  "ThirdPartyStoragePartitioning",
  "AvoidCorsURLLoaderRestartOnRedirect",
  "TcpPortRandomizationWin",
  "OptimizationHints",
  "NetworkTimeServiceQuerying",
  "AimEnabled",
  "PreconnectToSearch",
  "msForceBrowserSignIn",
  "msEdgeUpdateLaunchServicesPreferredVersion",
];
// The address bar's pop-ups, which Chromium builds as pages of its own and
// keeps loaded, and busy, in every window, headless ones too. Unseen, they
// took a third of the page tests' processor time.
const UNSEEN_DISABLED = ["WebUIOmniboxPopup", "WebUIOmniboxAimPopup"];

// Debian's Chromium, kept off the network: this machine reaches no browser
// service, and nothing may be downloaded.
export const BROWSER_FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-quic",
  `--disable-features=${[...PLAYWRIGHT_DISABLED, ...UNSEEN_DISABLED].join(",")}`,
];

// The features that the command line of each Chromium this process started
// asks to turn off but its last --disable-features leaves on.
function droppedFeatures() {
  const dropped = new Set();
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    let stat;
    let args;
    try {
      stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      args = readFileSync(`/proc/${pid}/cmdline`, "utf8").split(/[\0 ]/);
    } catch {
      continue; // ended meanwhile
    }
    const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    if (parent !== process.pid || !args.some((a) => a.includes("chromium"))) continue;
    const lists = args
      .filter((a) => a.startsWith("--disable-features="))
      .map((a) => a.slice("--disable-features=".length).split(","));
    const heeded = new Set(lists.at(-1));
    for (const feature of lists.flat()) if (!heeded.has(feature)) dropped.add(feature);
  }
  return [...dropped];
}

// Debian's Chromium with our flags; `headless: false` shows its windows.
export async function launchBrowser(options = {}) {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: BROWSER_FLAGS,
    ...options,
  });
  const dropped = droppedFeatures();
  if (dropped.length > 0) {
    await browser.close();
    throw new Error(`Playwright turns off features our --disable-features leaves on: ${dropped}`);
  }
  return browser;
}

const hostScript = readFileSync(join(root, "tests", "support", "page", "page-host.js"), "utf8");

function environmentScript({ lang, stored, storage }) {
  const lines = [
    `Object.defineProperty(Navigator.prototype, "language", { get: () => ${JSON.stringify(lang)} });`,
  ];
  if (!storage) {
    lines.push(
      'Object.defineProperty(window, "localStorage", { get() { throw new DOMException("refused", "SecurityError"); } });',
    );
  } else if (stored !== undefined) {
    lines.push(`localStorage.setItem("lang", ${JSON.stringify(stored)});`);
  }
  return lines.join("\n");
}

const sharedContexts = new WeakMap();

function newContext(browser) {
  return browser.newContext({ viewport: { width: 800, height: 560 } });
}

// A new page for one test, in a context shared by the test file (opening a
// context costs far more than a page) unless the test asks for its own, as
// it must when it takes over the clock, which belongs to the context.
async function newPage(t, browser, ownContext) {
  if (ownContext) {
    const context = await newContext(browser);
    t.after(() => context.close());
    return context.newPage();
  }
  if (!sharedContexts.has(browser)) sharedContexts.set(browser, newContext(browser));
  const page = await (await sharedContexts.get(browser)).newPage();
  t.after(() => page.close());
  return page;
}

// Options: info (the setupInfo answer; null makes setupInfo fail), answers
// for the other calls, lang (the browser's language), stored (a saved
// language), storage (false: the browser refuses local storage), ownContext
// (true for tests that use freezeClock).
export async function openPage(t, browser, options = {}) {
  const {
    info = FRESH,
    answers = {},
    lang = "de-DE",
    stored,
    storage = true,
    ownContext = false,
  } = options;
  const page = await newPage(t, browser, ownContext);
  const origin = nextOrigin();
  const requests = [];
  const errors = [];
  page.on("request", (r) => requests.push(r.url()));
  page.on("pageerror", (e) => errors.push(e.message));
  await page.route("**/*", (route) =>
    route.request().url() === origin
      ? route.fulfill({ contentType: "text/html; charset=utf-8", body: assembledPage() })
      : route.abort(),
  );
  const setupInfo = info === null ? { reject: "Registry nicht lesbar" } : { resolve: info };
  const config = { answers: { setupInfo, ...answers } };
  await page.addInitScript({ content: environmentScript({ lang, stored, storage }) });
  await page.addInitScript({
    content: `${hostScript}\ninstallFakeHost(${JSON.stringify(config)});`,
  });
  await page.goto(origin);
  return { page, origin, requests, errors };
}

export function hostCalls(page) {
  return page.evaluate(() => window.__host.calls);
}

export function emit(page, t, d) {
  return page.evaluate(([t, d]) => window.__host.emit(t, d), [t, d]);
}

export function settle(page, name, outcome) {
  return page.evaluate(([name, outcome]) => window.__host.settle(name, outcome), [name, outcome]);
}

// Ids of the panes that are actually rendered.
export function visiblePanes(page) {
  return page.$$eval(".pane", (panes) =>
    panes.filter((p) => getComputedStyle(p).display !== "none").map((p) => p.id),
  );
}

// The stage list as a user sees it: class, badge text, label.
export function stages(page) {
  return page.$$eval("#steps li", (items) =>
    items.map((li) => ({
      cls: li.className,
      badge: li.querySelector("i").textContent,
      label: li.lastChild.textContent,
    })),
  );
}

export function text(page, selector) {
  return page.locator(selector).evaluate((el) => el.textContent);
}

// Fake timers that stand still until the test moves them, so the page's one
// delay is checked by stepping through it, not by waiting.
export async function freezeClock(page) {
  await page.clock.install();
  await page.clock.pauseAt(Date.now() + 60_000);
}
