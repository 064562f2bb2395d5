// What every window the host opens shows, whichever program opens it: the
// setup program's window and the window host's are checked alike, each with
// its own title, size, frame and background.
import assert from "node:assert/strict";

/**
 * The browser control's settings as the host sets them, each before its page
 * loads. The last needs ICoreWebView2Settings3; a runtime without it gets the
 * others.
 */
export const CONTROL_SETTINGS = {
  AreDevToolsEnabled: false,
  AreDefaultContextMenusEnabled: false,
  IsStatusBarEnabled: false,
  IsZoomControlEnabled: false,
  AreBrowserAcceleratorKeysEnabled: false,
};

/**
 * Asserts the window's place, size, frame and icons, and the browser
 * control's settings, focus, drop rule and background, as the host set them
 * up before its page was shown.
 * @param {import("./host-harness.mjs").RuntimeHarness} harness
 * @param {{ title: string, width: number, height: number, fixed: boolean,
 *   background: { r: number, g: number, b: number } }} asked
 *   what the program asked for: its title, its client area, a frame of fixed
 *   size, the control's background until its page paints
 * @returns the window as windowState() gave it
 */
export async function expectWindowAsAsked(harness, { title, width, height, fixed, background }) {
  const window = await harness.windowState();
  assert.equal(window.title, title);
  assert.deepEqual(window.client, { width, height });
  assert.deepEqual(
    { left: window.rect.left, top: window.rect.top },
    { left: (window.screen.width - width) / 2, top: (window.screen.height - height) / 2 },
  );
  assert.equal(window.style.thickFrame, !fixed);
  assert.equal(window.style.maximizeBox, !fixed);
  assert.equal(window.style.visible, true);
  assert.deepEqual(window.icons, { big: true, small: true });
  const [bounds] = harness.recordsOf("bounds").slice(-1);
  assert.deepEqual(bounds, { kind: "bounds", left: 0, top: 0, right: width, bottom: height });

  const settings = harness.recordsOf("setting");
  assert.deepEqual(Object.fromEntries(settings.map((s) => [s.name, s.value])), CONTROL_SETTINGS);
  for (const { name, beforeNavigation } of settings) assert.equal(beforeNavigation, true, name);
  assert.ok(harness.recordsOf("moveFocus").length >= 1, "the page gets the focus");
  assert.equal(harness.recordsOf("allowExternalDrop").at(-1)?.value, false);
  assert.deepEqual(harness.recordsOf("defaultBackgroundColor").at(-1), {
    kind: "defaultBackgroundColor",
    a: 255,
    ...background,
  });
  return window;
}
