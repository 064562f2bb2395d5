// Runs the real VANTORIX-Setup.exe of the build under Wine in a throwaway
// prefix, with our fake WebView2 runtime showing its page in Chromium, and
// prints what it installed. Wine has no PowerShell, so our stand-in
// powershell.exe of the build is first on the program's PATH: it writes the
// shortcuts as the real scripts would.
//
//   node tools/try-setup.mjs interactive
//     Chromium is headed on DISPLAY: a person clicks through the page; the
//     Wine window mirrors the page and forwards clicks. Waits until the setup
//     program ends.
//   node tools/try-setup.mjs walk <screenshot folder>
//     Walks the wizard as a user would (Welcome, Options with every option
//     ticked, Install, Done, Finish) and writes two pictures of each pane:
//     the page, and the X display's picture of the real window with its
//     Win32 frame (DISPLAY must be a virtual display of depth 24).
//
// Uses the build in VX_BUILD_DIR (default build/).
import { mkdirSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import {
  buildDir,
  createTestPrefix,
  startRuntimeHarness,
  windowsPath,
} from "../tests/support/harness/host-harness.mjs";
import { captureWindow } from "../tests/support/display/window-shot.mjs";
import { installedReport } from "./installed-report.mjs";

const PANE_TIME_LIMIT = 120_000;

function say(text) {
  process.stdout.write(`${text}\n`);
}

// With a window manager on a real display, Wine's windows are best left to
// it; the test prefix draws its own frames for Xvfb, which has none.
async function leaveFramesToWindowManager(prefix) {
  const key = "HKCU\\Software\\Wine\\X11 Driver";
  for (const name of ["Decorated", "Managed"])
    await prefix.exec("wine", ["reg", "delete", key, "/v", name, "/f"]);
}

async function interactive(harness, run) {
  const page = await harness.waitForPage();
  say("The setup window is open: click through the page in the Chromium window");
  say("(the Wine window “VANTORIX Setup” mirrors it and takes clicks too).");
  say("Closing either window ends the setup program.");
  // Closing Chromium's window is like closing the setup window.
  page.on("close", () => harness.closeWindow());
  return run.exited;
}

async function walk(harness, run, folder) {
  const page = await harness.waitForPage();
  let shot = 0;
  const picture = async (name) => {
    const { page: pagePng, shot: window } = await captureWindow(harness);
    const base = `${++shot}-${name}`;
    writeFileSync(join(folder, `${base}-page.png`), pagePng);
    writeFileSync(join(folder, `${base}-window.png`), window.png());
    say(`  ${base}: ${base}-page.png, ${base}-window.png (${window.width}×${window.height})`);
  };
  const pane = (id) =>
    page.waitForSelector(`#${id}.on`, { state: "visible", timeout: PANE_TIME_LIMIT });

  // Welcome, once setupInfo has filled it.
  await page.waitForFunction(() => /\d/.test(document.getElementById("ver").textContent));
  await picture("welcome");
  await page.click("#s1 .foot .btn:not(.p)"); // Optionen
  await pane("s2");
  for (const box of ["#desk", "#start", "#auto"]) await page.check(box);
  await picture("options");
  await page.click("#s2 .foot .btn.p"); // Installieren
  await pane("s3");
  await picture("installing");
  await pane("s4");
  await page.waitForFunction(() => document.querySelectorAll("#checks li").length > 0);
  await picture("done");
  const checks = await page.$$eval("#checks li", (items) =>
    items.map((li) => `${li.className === "no" ? "!" : "✓"} ${li.textContent.slice(1)}`),
  );
  say("Checklist on the Done pane:");
  for (const line of checks) say(`  ${line}`);
  await page.click("#s4 .foot .btn.p"); // Fertig (launch ticked: starts VANTORIX)
  return run.exited;
}

async function main() {
  const [mode, shotsArgument] = process.argv.slice(2);
  if (mode !== "interactive" && mode !== "walk") {
    say("usage: node tools/try-setup.mjs interactive | walk <screenshot folder>");
    return 2;
  }
  const folder =
    mode === "walk" ? resolve(shotsArgument ?? join(buildDir, "screenshots", "try")) : "";
  if (folder) {
    mkdirSync(folder, { recursive: true });
    for (const old of readdirSync(folder)) if (old.endsWith(".png")) rmSync(join(folder, old));
  }
  say("Preparing a throwaway Wine prefix with the fake WebView2 runtime…");
  const prefix = await createTestPrefix();
  let harness;
  let cleaning;
  const cleanUp = () =>
    (cleaning ??= (async () => {
      await harness?.close().catch(() => {});
      await prefix.remove();
    })());
  for (const [signal, status] of [
    ["SIGINT", 130],
    ["SIGTERM", 143],
  ])
    process.once(signal, () => {
      say("Interrupted: removing the prefix…");
      cleanUp().finally(() => process.exit(status));
    });
  try {
    if (mode === "interactive") await leaveFramesToWindowManager(prefix);
    harness = await startRuntimeHarness(
      mode === "interactive" ? { headed: true, liveFrames: 200 } : { headed: false },
    );
    const powershell = windowsPath(join(buildDir, "test-programs", "fake-powershell"));
    say(`Running ${join(buildDir, "VANTORIX-Setup.exe")} (${mode})…`);
    const run = harness.runSetup(prefix, { env: { WINEPATH: powershell } });
    if (folder) say(`Screenshots of each pane go to ${folder}/`);
    const { code, signal } =
      mode === "interactive" ? await interactive(harness, run) : await walk(harness, run, folder);
    if (cleaning) return new Promise(() => {}); // interrupted: the handler ends the process
    say(`VANTORIX-Setup.exe ended with exit status ${code ?? signal}`);
    for (const line of await installedReport(prefix)) say(line);
    const problems = harness.errors.map((e) => e.message);
    if (problems.length) say(`Harness problems: ${problems.join("; ")}`);
    return code === 0 ? 0 : 1;
  } finally {
    await cleanUp();
  }
}

main().then(
  (status) => process.exit(status),
  (error) => {
    process.stderr.write(`${error.stack ?? error}\n`);
    process.exit(1);
  },
);
