// Debian's Chromium for the harnesses' pages.
import { launchBrowser } from "../../page/page-harness.mjs";

// Starting Chromium costs more than three seconds of processor time: the
// harnesses of one process (one test file) take turns with one browser,
// each in a context of its own, so no page, storage or window is shared.
// Once the last harness has let it go and no other takes it up soon, the
// browser ends, and with it the process's hold on the event loop.
const browsers = new Map();
const IDLE_BROWSER_MS = 1500;

/**
 * The process's shared Chromium, started on first use.
 * @param {boolean} headed
 * @returns {Promise<{ browser, release: () => void }>}
 */
export async function leaseBrowser(headed) {
  let shared = browsers.get(headed);
  if (!shared) {
    shared = {
      users: 0,
      idle: null,
      browser: launchBrowser({ headless: !headed }),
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

/**
 * A Chromium of the caller's own, for measurements that include its start.
 * Its end is the caller's too: Playwright's own signal handlers would end the
 * whole process on Ctrl+C once the browser closed, before the caller has
 * cleaned up; the browser still ends when the process does.
 * @param {boolean} headed
 * @returns {Promise<{ browser, release: () => void }>}
 */
export async function ownBrowser(headed) {
  const browser = await launchBrowser({
    headless: !headed,
    handleSIGINT: false,
    handleSIGTERM: false,
    handleSIGHUP: false,
  });
  return { browser, release: () => browser.close().catch(() => {}) };
}
