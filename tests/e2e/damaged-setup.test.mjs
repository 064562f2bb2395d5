// A setup program damaged on its way to the user (one byte of its carried
// application changed, as a broken download leaves it) never installs a
// damaged application: the page says the setup file is damaged, and the
// program an earlier installation left stays exactly as it was.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { ownDisplay } from "../support/own-display.mjs";
import { UNINSTALL_KEY, registryKeys } from "../support/e2e-prefix-state.mjs";
import {
  expectCleanEnd,
  hostEvents,
  openSetup,
  setupPrefixPerFile,
  writeDamagedSetup,
} from "../support/e2e-session.mjs";

await ownDisplay();

const shared = setupPrefixPerFile();
const DAMAGED =
  "VANTORIX.exe lässt sich nicht schreiben: Die Setup-Datei ist beschädigt. Lade sie bitte neu herunter.";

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
