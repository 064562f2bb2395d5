// The page's calls into the real setup program: wrong arguments are refused
// with the binding's or the JSON decoder's message and do nothing, and the
// help link opens the product site through the shell, where no other
// address may go.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { ownDisplay } from "../support/display/own-display.mjs";
import { poll, registryKeys } from "../support/wine/prefix-state.mjs";
import { UNINSTALL_KEY } from "../support/expected/registry-keys.mjs";
import { recordBrowser } from "../support/wine/web-browser.mjs";
import { windowsPath } from "../support/wine/wine-prefix.mjs";
import {
  createSetupPrefix,
  endsWithin,
  expectCleanEnd,
  hostEvents,
  openSetup,
} from "../support/harness/e2e-session.mjs";

await ownDisplay();

let prefix;

before(async () => {
  prefix = await createSetupPrefix();
});
after(() => prefix?.remove());

// How a call of the page settles: { resolved: value } or { rejected: reason }.
function settle(page, call) {
  return page.evaluate(
    `(${call}).then((value) => ({ resolved: value }), (reason) => ({ rejected: reason }))`,
  );
}

// The same, where a call that is never answered would keep its promise
// waiting for ever.
function answered(page, call) {
  return Promise.race([
    settle(page, call),
    new Promise((resolve) => setTimeout(() => resolve("no answer within 10 s"), 10_000)),
  ]);
}

test("calls with wrong arguments are rejected with the binding's or the decoder's message and start nothing", async (t) => {
  const session = await openSetup(t, prefix);
  const { page, harness, run } = session;
  const mismatch = { rejected: "function arguments mismatch" };
  const calls = [
    ["setupInfo(1)", mismatch],
    ["setupInstall()", mismatch],
    ["setupInstall({}, {})", mismatch],
    ["setupClose(true)", mismatch],
    [
      'setupInstall("x")',
      { rejected: "[json.exception.type_error.302] type must be object, but is string" },
    ],
    [
      "setupInstall({ dir: 5 })",
      { rejected: "[json.exception.type_error.302] type must be string, but is number" },
    ],
    [
      'setupInstall({ dir: "", desktop: "ja" })',
      { rejected: "[json.exception.type_error.302] type must be boolean, but is string" },
    ],
    [
      "setupOpen(5)",
      { rejected: "[json.exception.type_error.302] type must be string, but is number" },
    ],
  ];
  for (const [call, expected] of calls) assert.deepEqual(await settle(page, call), expected, call);
  // The bridge still answers well-formed calls.
  assert.equal((await settle(page, "setupInfo()")).resolved.version, "2.2.0");

  // No installation started: no event, no entry, and the window stays.
  assert.equal(await endsWithin(run, 1500), false);
  assert.deepEqual(hostEvents(harness), []);
  assert.deepEqual(await registryKeys(prefix, UNINSTALL_KEY), { [UNINSTALL_KEY]: null });
  assert.ok(await page.isVisible("#s1"));
  harness.closeWindow();
  await expectCleanEnd(prefix, session);
});

test("every call whose text holds a lone surrogate is answered and does nothing", async (t) => {
  const session = await openSetup(t, prefix);
  const { page, harness, run } = session;
  const malformed = { rejected: "function argument holds malformed text" };
  // Texts that no Windows call takes as the page meant them: a lone high or
  // low surrogate, or a pair in the wrong order.
  const calls = [
    String.raw`setupInfo("\ud800")`,
    String.raw`setupPick("C:\\Gew\ud800hlt")`,
    String.raw`setupInstall({ dir: "C:\\Apps\udc00", desktop: true })`,
    String.raw`setupInstall({ ["dir\ud83d"]: "C:\\Apps" })`,
    String.raw`setupLaunch("\ude00\ud83d")`,
    String.raw`setupOpen(info.site + "/\ud800")`,
    String.raw`setupClose("\udbff")`,
    String.raw`setupUninstall("\udfff")`,
  ];
  for (const call of calls) assert.deepEqual(await answered(page, call), malformed, call);
  // A proper pair is text like any other.
  assert.deepEqual(await settle(page, String.raw`setupOpen("\ud83d\ude00")`), { resolved: null });

  assert.equal(await endsWithin(run, 1500), false);
  assert.deepEqual(hostEvents(harness), []);
  assert.deepEqual(await registryKeys(prefix, UNINSTALL_KEY), { [UNINSTALL_KEY]: null });
  assert.ok(await page.isVisible("#s1"));
  harness.closeWindow();
  await expectCleanEnd(prefix, session);
});

test("a text holding NUL is refused before PowerShell or an installation starts", async (t) => {
  const log = join(prefix.folder, "nul-powershell-run.json");
  const session = await openSetup(t, prefix, {
    env: { VX_FAKE_PS_PICK: "C:\\Gewählt", VX_FAKE_PS_LOG: windowsPath(log) },
  });
  const { page, harness, run } = session;
  // Past the NUL, PowerShell's environment would hold a PSModulePath of the page's choosing.
  const split = "C:\\x\u0000PSModulePath=C:\\evil";
  const refused = { rejected: "function argument holds a NUL character" };
  const calls = [
    `setupPick(${JSON.stringify(split)})`,
    `setupInstall(${JSON.stringify({ dir: split, desktop: true, startMenu: true })})`,
    `setupInstall(${JSON.stringify({ dir: "C:\\Apps\u0000", autostart: true })})`,
  ];
  for (const call of calls) assert.deepEqual(await settle(page, call), refused, call);

  // Whatever they would have started has had its time.
  assert.equal(await endsWithin(run, 3000), false);
  assert.equal(existsSync(log), false, "no PowerShell ran");
  assert.deepEqual(hostEvents(harness), []);
  assert.deepEqual(await registryKeys(prefix, UNINSTALL_KEY), { [UNINSTALL_KEY]: null });
  assert.ok(await page.isVisible("#s1"));
  // The same calls without the NUL still work: the picker answers.
  await settle(page, `setupPick("C:\\\\x")`);
  await poll(async () => hostEvents(harness).length > 0, { what: "the picker's answer" });
  assert.deepEqual(hostEvents(harness), [{ event: "picked", payload: "C:\\Gewählt" }]);
  harness.closeWindow();
  await expectCleanEnd(prefix, session);
});

test("the help link opens the product site in the user's browser; other addresses open nothing", async (t) => {
  const browser = await recordBrowser(prefix);
  const session = await openSetup(t, prefix);
  const { page, harness } = session;
  const site = await page.evaluate(() => info.site);
  assert.match(site, /^https:\/\//);
  const refused = [
    `${site}.evil.example`,
    `${site}@evil.example/#anleitung`,
    "https://other.example",
    `https://other.example/?next=${site}`,
    site.toUpperCase(),
    `${site.replace("https://", "HTTPS://")}/#anleitung`,
    site.slice(0, -1),
    "",
  ];
  for (const url of refused)
    assert.deepEqual(await settle(page, `setupOpen(${JSON.stringify(url)})`), { resolved: null });

  await page.click("#go1");
  await page.waitForSelector("#s4.on");
  await page.locator("#s4 a", { hasText: new URL(site).host }).click();
  const help = `${site}/#anleitung`;
  await poll(async () => browser.opened().includes(help), { what: "the help page opened" });
  // Whatever the refused addresses would have started has had its time too.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.deepEqual(browser.opened(), [help]);

  harness.closeWindow();
  await expectCleanEnd(prefix, session);
});

test("a call nested 20,000 levels deep is refused, and the installation under way goes on to its end", async (t) => {
  const session = await openSetup(t, prefix);
  const { page, harness } = session;
  await page.click("#go1");
  await page.waitForSelector("#s3.on");
  // Overflowed the window thread's stack, which ended the setup program.
  const deep = `(() => {
    let nested = [];
    for (let i = 0; i < 20000; i++) nested = [nested];
    return setupInfo(nested);
  })()`;
  assert.deepEqual(await answered(page, deep), {
    rejected: "function arguments nested too deeply",
  });
  await page.waitForSelector("#s4.on");
  const events = hostEvents(harness).map((e) => e.event);
  assert.equal(events.at(-1), "done");
  assert.ok(!events.includes("error"), events.join(", "));
  assert.equal((await settle(page, "setupInfo()")).resolved.installed, "2.2.0");
  harness.closeWindow();
  await expectCleanEnd(prefix, session);
});
