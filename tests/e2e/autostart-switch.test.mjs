// Start with Windows once switched off by the user in Task Manager: the
// wizard shows it off, and ticking it again makes Windows really start the
// application, as the checklist then says.
import assert from "node:assert/strict";
import { test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import { registryKeys } from "../support/wine/prefix-state.mjs";
import { RUN_KEY, STARTUP_APPROVED_KEY } from "../support/expected/registry-keys.mjs";
import {
  checklist,
  expectCleanEnd,
  openSetup,
  setupPrefixPerFile,
} from "../support/harness/e2e-session.mjs";
import { tickedChecklist } from "../support/expected/checklist.mjs";

await ownDisplay();

const shared = setupPrefixPerFile();
// As Task Manager leaves it: switched off (first byte odd), then when.
const SWITCHED_OFF = "030000001032547698badc01";

async function regAdd(key, name, type, data) {
  await shared.prefix.exec("wine", [
    "reg",
    "add",
    `HKCU\\${key}`,
    "/v",
    name,
    "/t",
    type,
    "/d",
    data,
    "/f",
  ]);
}

test("an autostart switched off by the user shows unticked; ticking it turns it really on", async (t) => {
  const exe = shared.installedExe();
  await regAdd(RUN_KEY, "VANTORIX", "REG_SZ", `"${exe}"`);
  await regAdd(STARTUP_APPROVED_KEY, "VANTORIX", "REG_BINARY", SWITCHED_OFF);
  const before = await registryKeys(shared.prefix, STARTUP_APPROVED_KEY);
  assert.equal(before[STARTUP_APPROVED_KEY].VANTORIX.type, "other", "written as binary");

  const session = await openSetup(t, shared.prefix);
  const { page, harness } = session;
  await page.locator("#s1 button", { hasText: "Optionen" }).click();
  assert.equal(await page.isChecked("#auto"), false, "shown as off");
  await page.check("#auto");
  await page.locator("#s2 button", { hasText: "Installieren" }).click();
  await page.waitForSelector("#s4.on", { timeout: 120_000 });

  assert.deepEqual((await checklist(page)).at(-1), tickedChecklist().at(-1));
  const keys = await registryKeys(shared.prefix, RUN_KEY, STARTUP_APPROVED_KEY);
  assert.equal(keys[RUN_KEY].VANTORIX.data, `"${exe}"`);
  assert.equal(keys[STARTUP_APPROVED_KEY].VANTORIX, undefined, "the switched-off mark is gone");
  harness.closeWindow();
  await expectCleanEnd(shared.prefix, session);
});
