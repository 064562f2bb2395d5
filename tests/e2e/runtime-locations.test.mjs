// The real setup program in a prefix whose browser runtime (our test runtime)
// is registered at only one of the less usual places that the runtime gate
// accepts: machine-wide in the native registry tree, or per user in the
// 32-bit tree. What lets the gate through must open the window too. And on a
// managed PC whose administrator chose the runtime by policy: a runtime
// folder named for every program, or for the setup program by its file name,
// is the runtime, registered or not, and no installation is offered; a
// policy folder without a runtime is no runtime, to the gate as to the
// loader, although one is registered.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import { messageBoxes, probe } from "../support/wine/prefix-state.mjs";
import { expectCleanEnd, openSetup } from "../support/harness/e2e-session.mjs";
import { startRuntimeHarness } from "../support/harness/host-harness.mjs";
import {
  RUNTIME_CLIENT,
  RUNTIME_VERSION,
  buildDir,
  createTestPrefix,
  windowsPath,
} from "../support/wine/wine-prefix.mjs";

await ownDisplay();

const RUNTIME_FOLDER = windowsPath(join(buildDir, "test-programs", "fake-webview2-runtime"));
const POLICY = "HKLM\\Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder";
const QUESTION =
  "VANTORIX braucht die Microsoft Edge WebView2-Runtime (kostenlos von Microsoft, bei Windows 11 meistens schon dabei).\n\nSoll das Setup sie jetzt automatisch installieren? Das dauert etwa eine Minute.";
const IDNO = 7;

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

const reg = (...args) => prefix.exec("wine", ["reg", ...args]);

/** Registers the test runtime at one place, as the runtime's installer would there. */
async function register(t, edgeUpdate) {
  await reg("add", `${edgeUpdate}\\Clients\\${RUNTIME_CLIENT}`, "/v", "pv", "/d", RUNTIME_VERSION);
  await reg(
    "add",
    `${edgeUpdate}\\ClientState\\${RUNTIME_CLIENT}`,
    "/v",
    "EBWebView",
    "/d",
    RUNTIME_FOLDER,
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

/** The administrator's policy: the runtime folder for programs of this value name. */
async function namePolicyFolder(t, name, folder) {
  await reg("add", POLICY, "/v", name, "/d", folder, "/f");
  t.after(() => reg("delete", POLICY, "/f"));
}

for (const name of ["*", "VANTORIX-Setup.exe"]) {
  test(`a runtime folder named by policy for "${name}" opens the window, with nothing registered`, async (t) => {
    await namePolicyFolder(t, name, RUNTIME_FOLDER);
    // openSetup waits for the page: a question box instead would end the test here.
    const session = await openSetup(t, prefix);
    const { page, harness, environment } = session;
    assert.equal(await page.textContent("#go1"), "Installieren");
    assert.equal(environment.runtimeType, 1, "started as a runtime of its own folder");
    assert.equal(harness.recordsOf("environment").length, 1);
    harness.closeWindow();
    await expectCleanEnd(prefix, session);
  });
}

test("a policy folder without a runtime: the gate asks, and the registered runtime is not used", async (t) => {
  await register(t, "HKCU\\Software\\Microsoft\\EdgeUpdate");
  await namePolicyFolder(t, "*", "C:\\Program Files\\WebView2 Fixed 120.0.2210.91");
  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  const run = harness.runSetup(prefix);

  const boxes = await messageBoxes(prefix, "VANTORIX-Setup.exe", { timeout: 60_000 });
  assert.equal(boxes.length, 1);
  const [box] = boxes;
  const text = box.controls
    .filter((c) => c.visible && c.className.toLowerCase() === "static" && c.text !== "")
    .map((c) => c.text)
    .join("\n");
  assert.equal(box.title, "VANTORIX Setup");
  assert.equal(text, QUESTION);
  assert.deepEqual(await probe(prefix, "press", String(box.handle), String(IDNO)), {
    posted: true,
  });
  assert.deepEqual(await run.exited, { code: 0, signal: null });
  assert.deepEqual(harness.recordsOf("environment"), [], "the runtime was never started");
});
