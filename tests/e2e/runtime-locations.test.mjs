// The real setup program in a prefix whose browser runtime (our test runtime)
// is registered at only one of the less usual places that the runtime gate
// accepts: machine-wide in the native registry tree, or per user in the
// 32-bit tree. What lets the gate through must open the window too.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { ownDisplay } from "../support/own-display.mjs";
import { expectCleanEnd, openSetup } from "../support/e2e-session.mjs";
import {
  RUNTIME_CLIENT,
  RUNTIME_VERSION,
  buildDir,
  createTestPrefix,
  windowsPath,
} from "../support/wine-prefix.mjs";

await ownDisplay();

const LOCATIONS = [
  { name: "machine-wide, native tree", edgeUpdate: "HKLM\\SOFTWARE\\Microsoft\\EdgeUpdate" },
  {
    name: "per user, 32-bit tree",
    edgeUpdate: "HKCU\\Software\\WOW6432Node\\Microsoft\\EdgeUpdate",
  },
];

let prefix;

before(async () => {
  prefix = await createTestPrefix({ runtime: false });
});
after(() => prefix?.remove());

/** Registers the test runtime at one place, as the runtime's installer would there. */
async function register(t, edgeUpdate) {
  const reg = (...args) => prefix.exec("wine", ["reg", ...args]);
  const folder = windowsPath(join(buildDir, "test-programs", "fake-webview2-runtime"));
  await reg("add", `${edgeUpdate}\\Clients\\${RUNTIME_CLIENT}`, "/v", "pv", "/d", RUNTIME_VERSION);
  await reg(
    "add",
    `${edgeUpdate}\\ClientState\\${RUNTIME_CLIENT}`,
    "/v",
    "EBWebView",
    "/d",
    folder,
  );
  t.after(async () => {
    await reg("delete", `${edgeUpdate}\\Clients\\${RUNTIME_CLIENT}`, "/f");
    await reg("delete", `${edgeUpdate}\\ClientState\\${RUNTIME_CLIENT}`, "/f");
  });
}

for (const location of LOCATIONS) {
  test(`a runtime registered only ${location.name} opens the setup window`, async (t) => {
    await register(t, location.edgeUpdate);
    const session = await openSetup(t, prefix);
    const { page, harness } = session;
    assert.equal(await page.textContent("#go1"), "Installieren");
    assert.equal((await harness.windowState()).title, "VANTORIX Setup");
    harness.closeWindow();
    await expectCleanEnd(prefix, session);
  });
}
