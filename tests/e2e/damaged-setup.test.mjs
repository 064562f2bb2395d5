// A setup program damaged on its way to the user (one byte of its carried
// application changed, as a broken download leaves it) never installs a
// damaged application: the page says the setup file is damaged, and the
// program an earlier installation left stays exactly as it was. One whose
// carried page is damaged says so in a box before it asks for anything.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import { DEBUGGER_OUTPUT, debuggerLines } from "../support/wine/debugger-output.mjs";
import { knownFolders, messageBoxes, probe, registryKeys } from "../support/wine/prefix-state.mjs";
import { UNINSTALL_KEY } from "../support/expected/registry-keys.mjs";
import { startRuntimeHarness } from "../support/harness/host-harness.mjs";
import {
  CARRIED_PAGE_FILE,
  endsWithin,
  expectCleanEnd,
  hostEvents,
  openSetup,
  setupPrefixPerFile,
  writeDamagedSetup,
} from "../support/harness/e2e-session.mjs";

await ownDisplay();

const shared = setupPrefixPerFile();
const DAMAGED_FILE = "Die Setup-Datei ist beschädigt. Lade sie bitte neu herunter.";
const DAMAGED = `VANTORIX.exe lässt sich nicht schreiben: ${DAMAGED_FILE}`;

test("a damaged setup program stops at copying with the damaged-file message and leaves the earlier program byte for byte", async (t) => {
  const exe = shared.prefix.unixPath(shared.installedExe());
  const earlier = Buffer.from("an earlier VANTORIX, byte for byte\r\n\u0000\u00ff");
  mkdirSync(dirname(exe), { recursive: true });
  writeFileSync(exe, earlier);
  const program = join(shared.prefix.folder, "Downloads", "VANTORIX-Setup.exe");
  mkdirSync(dirname(program), { recursive: true });
  writeDamagedSetup(program);

  const session = await openSetup(t, shared.prefix, { program });
  const { page, harness } = session;
  await page.click("#go1");
  await page.waitForSelector("#retry:visible");

  assert.deepEqual(
    await page.$$eval("#perr .note", (notes) => notes.map((n) => [n.className, n.textContent])),
    [["note err", DAMAGED]],
  );
  assert.equal(await page.textContent("#pmsg"), "Programmdateien werden kopiert …");
  const events = hostEvents(harness);
  assert.deepEqual(
    events.filter((e) => e.event !== "progress"),
    [{ event: "error", payload: DAMAGED }],
  );
  assert.equal(events.filter((e) => e.event === "progress").at(-1).payload.pct, 30);
  // Nothing unpacked stays behind, and the earlier program is untouched.
  assert.deepEqual(readdirSync(dirname(exe)), ["VANTORIX.exe"]);
  assert.ok(readFileSync(exe).equals(earlier));
  assert.deepEqual(await registryKeys(shared.prefix, UNINSTALL_KEY), { [UNINSTALL_KEY]: null });

  harness.closeWindow();
  await expectCleanEnd(shared.prefix, session);
});

test("a setup program whose carried page is damaged says so in a box, asks for no runtime and ends", async (t) => {
  const program = join(shared.prefix.folder, "Downloads", "VANTORIX-Setup-page.exe");
  mkdirSync(dirname(program), { recursive: true });
  writeDamagedSetup(program, CARRIED_PAGE_FILE);
  const { temp } = await knownFolders(shared.prefix);
  const dataFolder = `${temp}VANTORIX-Setup-webview`;

  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  const run = harness.runProgram(shared.prefix, program, { env: DEBUGGER_OUTPUT });
  const boxes = await messageBoxes(shared.prefix, "VANTORIX-Setup-page.exe");
  assert.equal(boxes.length, 1);
  const [box] = boxes;
  assert.equal(box.title, "VANTORIX Setup");
  const texts = box.controls.filter((c) => c.className.toLowerCase() === "static");
  assert.ok(
    texts.some((c) => c.text === DAMAGED_FILE),
    JSON.stringify(box.controls),
  );
  assert.equal(await endsWithin(run, 0), false, "waits for the user");

  // OK, pressed through the box's own window: a key sent to an X window found
  // by its name may reach a window of an earlier run that is going away.
  assert.deepEqual(await probe(shared.prefix, "press", String(box.handle), "1"), {
    posted: true,
  });
  assert.deepEqual(await run.exited, { code: 0, signal: null });
  assert.deepEqual(debuggerLines(run.output), [
    `VANTORIX Setup: the setup page could not be unpacked: ${DAMAGED_FILE}`,
  ]);
  // Neither the runtime nor its browser-data folder was asked for.
  assert.deepEqual(harness.records, []);
  assert.equal(shared.prefix.exists(dataFolder), false);
});
