// A user whose account name has a space and umlauts, as many have: every
// path the setup works with (its browser data under TEMP, the default folder
// under LocalAppData, a folder typed under the profile, the autostart
// command, the shortcuts) carries the name, and the setup must neither
// mistake one folder for another nor split a command at the space.
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import {
  applicationWindows,
  endPrograms,
  poll,
  registryKeys,
} from "../support/wine/prefix-state.mjs";
import { RUN_KEY, UNINSTALL_KEY } from "../support/expected/registry-keys.mjs";
import {
  applicationImage,
  checklist,
  expectCleanEnd,
  fakePowerShell,
  openSetup,
  setupPrefixPerFile,
} from "../support/harness/e2e-session.mjs";
import { SETUP_PROGRAM as SETUP } from "../support/harness/host-harness.mjs";
import { assertUninstallEntry } from "../support/expected/uninstall-entry.mjs";

await ownDisplay();

const USER_NAME = "Jörg Ünal";
const shared = setupPrefixPerFile({ userName: USER_NAME });
const image = applicationImage();

const profile = () => shared.folders.localAppData.replace(/\\AppData\\Local$/, "");
// Typed by the user: under the profile, with a space and an umlaut of its own.
const typedFolder = () => `${profile()}\\Programme für Jörg\\VANTORIX`;
const typedExe = () => `${typedFolder()}\\VANTORIX.exe`;

test("the prefix's profile carries the user's name", () => {
  assert.equal(profile(), `C:\\users\\${USER_NAME}`);
  assert.ok(shared.folders.temp.startsWith(`${profile()}\\`), shared.folders.temp);
});

test("an installation through the page into a folder typed under the profile: every step done, the program started from it", async (t) => {
  t.after(() => endPrograms(shared.prefix, "VANTORIX.exe"));
  const started = new Date();
  const session = await openSetup(t, shared.prefix);
  const { page, environment } = session;
  assert.ok(
    environment.userDataFolder.startsWith(`${profile()}\\`),
    `browser data in the profile: ${environment.userDataFolder}`,
  );

  await page.locator("#s1 button", { hasText: "Optionen" }).click();
  await page.waitForSelector("#s2.on");
  assert.equal(await page.inputValue("#dir"), shared.installFolder(), "offered under LocalAppData");
  await page.fill("#dir", typedFolder());
  await page.check("#auto");
  await page.locator("#s2 button", { hasText: "Installieren" }).click();
  await page.waitForSelector("#s4.on");
  assert.deepEqual(
    (await checklist(page)).filter((line) => line.mark !== "✓" || line.failed),
    [],
    "every line ticked",
  );

  assert.ok(readFileSync(shared.prefix.unixPath(typedExe())).equals(image), "the carried image");
  const keys = await registryKeys(shared.prefix, UNINSTALL_KEY, RUN_KEY);
  assertUninstallEntry(keys[UNINSTALL_KEY], {
    since: started,
    exe: typedExe(),
    folder: typedFolder(),
    site: await page.evaluate(() => info.site),
    kib: Math.floor(image.length / 1024),
  });
  assert.deepEqual(keys[RUN_KEY].VANTORIX, { type: "REG_SZ", data: `"${typedExe()}"` });
  for (const folder of [shared.folders.programs, shared.folders.desktop])
    assert.ok(shared.prefix.exists(`${folder}\\VANTORIX.lnk`), `shortcut in ${folder}`);

  assert.equal(await page.isChecked("#launch"), true);
  await page.locator("#s4 button", { hasText: "Fertig" }).click();
  await expectCleanEnd(shared.prefix, session);
  const [app] = await poll(
    async () => {
      const apps = await applicationWindows(shared.prefix);
      return apps.length === 1 && apps[0].text !== "" && apps;
    },
    { what: "the installed program showing its window" },
  );
  assert.equal(app.path.toLowerCase(), typedExe().toLowerCase());
  assert.match(app.text, /gestartet$/);
});

test("the silent update finds the copy in the typed folder and replaces it there", async () => {
  const before = readFileSync(shared.prefix.unixPath(typedExe()));
  const marked = Buffer.concat([before, Buffer.from("an older build")]);
  writeFileSync(shared.prefix.unixPath(typedExe()), marked);

  const silent = shared.prefix.start(SETUP, ["--silent"], fakePowerShell());
  assert.deepEqual(await silent.exited, { code: 0, signal: null });
  assert.ok(readFileSync(shared.prefix.unixPath(typedExe())).equals(image), "the new image");
  assert.equal(shared.prefix.exists(`${typedExe()}.neu`), false);
  assert.equal(shared.prefix.exists(shared.installedExe()), false, "nothing in the default folder");
});
