// The real setup program on a PC shared with other accounts: a target folder
// that another account made first, or that a link it planted leads to, is
// refused at the folder stage, and nothing is written there or anywhere
// else. Wine shows files of another Unix user as another account's, and a
// Unix symbolic link as a link; making them needs root, as the tests run.
import assert from "node:assert/strict";
import {
  chownSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  statSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import { registryKeys } from "../support/wine/prefix-state.mjs";
import { RUN_KEY, UNINSTALL_KEY } from "../support/expected/registry-keys.mjs";
import { createSetupPrefix, expectCleanEnd, openSetup } from "../support/harness/e2e-session.mjs";

await ownDisplay();

// Debian's unprivileged user, who is not the one Wine runs as.
const NOBODY = 65534;

let prefix;

before(async () => {
  prefix = await createSetupPrefix();
});
after(() => prefix?.remove());

// Another account's folder with a DLL of its own in it.
function othersFolder(path) {
  mkdirSync(path, { recursive: true });
  writeFileSync(join(path, "version.dll"), "another account's library");
  chownSync(path, NOBODY, NOBODY);
  chownSync(join(path, "version.dll"), NOBODY, NOBODY);
}

async function refusedAtFolderStage(t, typed, folder, reason) {
  const before = await registryKeys(prefix, UNINSTALL_KEY, RUN_KEY);
  const session = await openSetup(t, prefix);
  const { page, harness } = session;
  await page.locator("#s1 button", { hasText: "Optionen" }).click();
  await page.fill("#dir", typed);
  await page.check("#auto");
  await page.locator("#s2 button", { hasText: "Installieren" }).click();
  await page.waitForSelector("#retry:visible");
  assert.deepEqual(
    await page.$$eval("#perr .note", (notes) => notes.map((n) => [n.className, n.textContent])),
    [["note err", `Ordner ${folder} lässt sich nicht anlegen: ${reason}`]],
  );
  assert.equal(await page.textContent("#pmsg"), "Ordner wird angelegt …");
  assert.deepEqual(
    await registryKeys(prefix, UNINSTALL_KEY, RUN_KEY),
    before,
    "no entry, no Run value",
  );
  harness.closeWindow();
  await expectCleanEnd(prefix, session);
}

test("a C:\\VANTORIX that another account made first, with a DLL in it, is refused and stays as it was", async (t) => {
  const others = prefix.unixPath("C:\\VANTORIX");
  othersFolder(others);
  await refusedAtFolderStage(
    t,
    "C:\\",
    "C:\\VANTORIX",
    "Er oder etwas darin gehört einem anderen Benutzerkonto",
  );
  assert.deepEqual(readdirSync(others), ["version.dll"]);
  assert.equal(readFileSync(join(others, "version.dll"), "utf8"), "another account's library");
  assert.equal(statSync(others).uid, NOBODY);
});

test("a link planted at the target's name into another account's folder is refused, and nothing goes where it leads", async (t) => {
  const others = prefix.unixPath("C:\\Users-Other\\Stuff");
  othersFolder(others);
  mkdirSync(prefix.unixPath("C:\\Apps"), { recursive: true });
  symlinkSync(others, prefix.unixPath("C:\\Apps\\VANTORIX"));
  await refusedAtFolderStage(
    t,
    "C:\\Apps",
    "C:\\Apps\\VANTORIX",
    "Er oder ein Ordner darüber ist ein Verweis auf einen anderen Ordner",
  );
  assert.deepEqual(readdirSync(others), ["version.dll"]);
});
