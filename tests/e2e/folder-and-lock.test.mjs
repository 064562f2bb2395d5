// The real setup program with a folder the user picks through the folder
// browser (our powershell.exe answers for it) or types as a relative path,
// and an installation that meets a locked program file: the page shows why
// and offers to try again.
import assert from "node:assert/strict";
import {
  appendFileSync,
  existsSync,
  linkSync,
  lstatSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import {
  endPrograms,
  holdFile,
  poll,
  prefixState,
  processesNamed,
  registryKeys,
} from "../support/wine/prefix-state.mjs";
import { RUN_KEY, UNINSTALL_KEY } from "../support/expected/registry-keys.mjs";
import {
  applicationImage,
  checklist,
  createSetupPrefix,
  expectCleanEnd,
  hostEvents,
  openSetup,
} from "../support/harness/e2e-session.mjs";
import { tickedChecklist } from "../support/expected/checklist.mjs";
import { assertUninstallEntry } from "../support/expected/uninstall-entry.mjs";
import { windowsPath } from "../support/wine/wine-prefix.mjs";

await ownDisplay();

let prefix;
const image = applicationImage();
const PICKED = "C:\\Eigene Programme";
const FOLDER = `${PICKED}\\VANTORIX`;
const EXE = `${FOLDER}\\VANTORIX.exe`;

before(async () => {
  prefix = await createSetupPrefix();
});
after(() => prefix?.remove());

const WITH_SHORTCUTS = tickedChecklist({ autostart: false });

async function finishWithoutLaunch(prefix, session) {
  await session.page.uncheck("#launch");
  await session.page.locator("#s4 button", { hasText: "Fertig" }).click();
  await expectCleanEnd(prefix, session);
}

test("a folder picked in the folder browser gets its own VANTORIX folder, and the installation lands there", async (t) => {
  const started = new Date();
  const log = join(prefix.folder, "picker-run.json");
  const session = await openSetup(t, prefix, {
    env: { VX_FAKE_PS_PICK: PICKED, VX_FAKE_PS_LOG: windowsPath(log) },
  });
  const { page } = session;
  await page.locator("#s1 button", { hasText: "Optionen" }).click();
  const offered = await page.inputValue("#dir");
  await page.locator("#s2 button", { hasText: "Ändern" }).click();
  await page.waitForFunction(
    (expected) => document.getElementById("dir").value === expected,
    FOLDER,
  );
  // The picker opened on the folder the field held.
  const run = JSON.parse(readFileSync(log, "utf8"));
  assert.ok(run.environment.includes(`CK_START=${offered}`), run.environment.join("\n"));
  assert.deepEqual(
    hostEvents(session.harness).filter((e) => e.event === "picked"),
    [{ event: "picked", payload: PICKED }],
  );

  await page.locator("#s2 button", { hasText: "Installieren" }).click();
  await page.waitForSelector("#s4.on");
  assert.deepEqual(await checklist(page), WITH_SHORTCUTS);
  assertUninstallEntry((await registryKeys(prefix, UNINSTALL_KEY))[UNINSTALL_KEY], {
    since: started,
    exe: EXE,
    folder: FOLDER,
    site: await page.evaluate(() => info.site),
    kib: Math.floor(image.length / 1024),
  });
  assert.ok(readFileSync(prefix.unixPath(EXE)).equals(image));
  await finishWithoutLaunch(prefix, session);
});

test("closing the window while the folder browser is open ends the folder browser with the setup", async (t) => {
  const log = join(prefix.folder, "open-picker-run.json");
  // The stand-in's folder browser stays open, together with a child of its
  // own, until it is ended: a user who has not answered yet.
  const session = await openSetup(t, prefix, {
    env: { VX_FAKE_PS_HANG: "600000", VX_FAKE_PS_LOG: windowsPath(log) },
  });
  const { page, harness } = session;
  t.after(() => endPrograms(prefix, "powershell.exe"));
  await page.locator("#s1 button", { hasText: "Optionen" }).click();
  await page.locator("#s2 button", { hasText: "Ändern" }).click();
  await poll(async () => existsSync(log), { what: "the folder browser open" });
  const { processId, childId } = JSON.parse(readFileSync(log, "utf8"));
  const running = processesNamed(await prefixState(prefix), "powershell.exe").map((p) => p.pid);
  assert.deepEqual(running.sort(), [processId, childId].sort());

  harness.closeWindow();
  await expectCleanEnd(prefix, session);
  await poll(async () => processesNamed(await prefixState(prefix), "powershell.exe").length === 0, {
    timeout: 15_000,
    what: "no PowerShell left",
  });
  assert.deepEqual(
    hostEvents(harness).filter((e) => e.event === "picked"),
    [],
    "the folder browser never answered",
  );
});

test("a program file held open shows the locked-file message and the retry button; after release the retry succeeds", async (t) => {
  appendFileSync(prefix.unixPath(EXE), "an older build");
  const lock = await holdFile(prefix, EXE);
  t.after(() => lock.release());
  const session = await openSetup(t, prefix);
  const { page, harness } = session;
  assert.equal(await page.textContent("#go1"), "Aktualisieren");

  await page.click("#go1");
  await page.waitForSelector("#retry:visible");
  assert.deepEqual(
    await page.$$eval("#perr .note", (notes) => notes.map((n) => [n.className, n.textContent])),
    [["note err", "Alte Version ist noch gesperrt. Schließ VANTORIX und versuch es nochmal"]],
  );
  assert.equal(await page.textContent("#pmsg"), "Programmdateien werden kopiert …");
  const failed = hostEvents(harness);
  assert.deepEqual(
    failed.filter((e) => e.event !== "progress").map((e) => e.event),
    ["error"],
  );
  // Nothing half-written stays behind, and the locked file is untouched.
  assert.deepEqual(readdirSync(prefix.unixPath(FOLDER)), ["VANTORIX.exe"]);
  assert.ok(!readFileSync(prefix.unixPath(EXE)).equals(image));

  await lock.release();
  await page.click("#retry");
  await page.waitForSelector("#s4.on");
  assert.deepEqual(await checklist(page), WITH_SHORTCUTS);
  assert.equal(hostEvents(harness).at(-1).event, "done");
  assert.ok(readFileSync(prefix.unixPath(EXE)).equals(image));
  await finishWithoutLaunch(prefix, session);
});

test("a relative folder typed on the page goes under the program's current folder and is written in full; the field keeps what was typed", async (t) => {
  const started = new Date();
  const downloads = join(prefix.folder, "Downloads");
  mkdirSync(downloads);
  const folder = `${windowsPath(downloads)}\\Apps\\VANTORIX`;
  const exe = `${folder}\\VANTORIX.exe`;
  const session = await openSetup(t, prefix, { cwd: downloads });
  const { page, harness } = session;
  await page.locator("#s1 button", { hasText: "Optionen" }).click();
  await page.fill("#dir", "Apps");
  await page.check("#auto");
  await page.locator("#s2 button", { hasText: "Installieren" }).click();
  await page.waitForSelector("#s4.on");

  assert.equal(await page.inputValue("#dir"), "Apps");
  assert.deepEqual(hostEvents(harness).at(-1), { event: "done", payload: exe });
  const keys = await registryKeys(prefix, UNINSTALL_KEY, RUN_KEY);
  assertUninstallEntry(keys[UNINSTALL_KEY], {
    since: started,
    exe,
    folder,
    site: await page.evaluate(() => info.site),
    kib: Math.floor(image.length / 1024),
  });
  assert.equal(keys[RUN_KEY].VANTORIX.data, `"${exe}"`);
  assert.ok(readFileSync(join(downloads, "Apps", "VANTORIX", "VANTORIX.exe")).equals(image));
  await finishWithoutLaunch(prefix, session);
});

test("a folder inside the setup's browser data, deleted when the window closes, is refused at the folder stage", async (t) => {
  const session = await openSetup(t, prefix);
  const { page, harness, environment } = session;
  const data = environment.userDataFolder;
  // Typed in other letters, with forward slashes and a detour.
  const typed = `${data.toUpperCase().replaceAll("\\", "/")}/x/../Apps`;
  // Joined with VANTORIX, the folder is cleaned.
  const folder = `${data.toUpperCase()}\\Apps\\VANTORIX`;
  const entryBefore = await registryKeys(prefix, UNINSTALL_KEY);
  await page.locator("#s1 button", { hasText: "Optionen" }).click();
  await page.fill("#dir", typed);
  await page.locator("#s2 button", { hasText: "Installieren" }).click();
  await page.waitForSelector("#retry:visible");
  assert.deepEqual(
    await page.$$eval("#perr .note", (notes) => notes.map((n) => [n.className, n.textContent])),
    [
      [
        "note err",
        `Ordner ${folder} lässt sich nicht anlegen: Er liegt im Ordner der Browserdaten des Setups, der beim Schließen gelöscht wird`,
      ],
    ],
  );
  assert.equal(await page.textContent("#pmsg"), "Ordner wird angelegt …");
  assert.equal(prefix.exists(`${data}\\Apps`), false, "nothing made in there");
  assert.deepEqual(await registryKeys(prefix, UNINSTALL_KEY), entryBefore, "entry untouched");
  harness.closeWindow();
  await expectCleanEnd(prefix, session);
});

test("a link planted under the new image's name is replaced, never written through", async (t) => {
  const cases = [
    { name: "a hard link", plant: (target, name) => linkSync(target, name) },
    { name: "a symbolic link", plant: (target, name) => symlinkSync(target, name) },
  ];
  for (const [index, c] of cases.entries()) {
    await t.test(c.name, async (t) => {
      const picked = `C:\\Planted ${index}`;
      const fresh = prefix.unixPath(`${picked}\\VANTORIX\\VANTORIX.exe.neu`);
      const planted = join(prefix.folder, `another-accounts-${index}.dll`);
      writeFileSync(planted, "another account's library");
      mkdirSync(join(fresh, ".."), { recursive: true });
      c.plant(planted, fresh);
      const session = await openSetup(t, prefix);
      const { page } = session;
      await page.locator("#s1 button", { hasText: "Optionen" }).click();
      await page.fill("#dir", picked);
      await page.locator("#s2 button", { hasText: "Installieren" }).click();
      await page.waitForSelector("#s4.on");

      assert.equal(readFileSync(planted, "utf8"), "another account's library");
      const exe = prefix.unixPath(`${picked}\\VANTORIX\\VANTORIX.exe`);
      assert.ok(readFileSync(exe).equals(image));
      assert.equal(lstatSync(exe).nlink, 1);
      assert.equal(lstatSync(exe).isSymbolicLink(), false);
      assert.deepEqual(readdirSync(prefix.unixPath(`${picked}\\VANTORIX`)), ["VANTORIX.exe"]);
      await finishWithoutLaunch(prefix, session);
    });
  }
});
