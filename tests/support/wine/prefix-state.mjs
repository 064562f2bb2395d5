// What a Wine prefix holds and runs, as the end-to-end tests check it: our
// probe program (tests/support/probes/e2e.cpp) answers from inside the prefix
// in JSON, so registry types, process image paths and window texts arrive
// exactly as Windows programs see them.
import { spawn } from "node:child_process";
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { UNINSTALL_KEY } from "../expected/registry-keys.mjs";
import { buildDir } from "./wine-prefix.mjs";

export const PROBE = join(buildDir, "test-programs", "e2e-probe", "e2e-probe.exe");

/**
 * Runs the probe in the prefix and gives its JSON answer. The answer, and
 * what Wine or the probe says on standard error, go to files, not pipes:
 * Wine's services, started by the first program of a session, inherit the
 * program's output and would keep a pipe open.
 */
export async function probe(prefix, ...args) {
  const folder = mkdtempSync(join(tmpdir(), "vx-probe-"));
  const file = join(folder, "answer.json");
  const errors = join(folder, "errors.txt");
  const out = openSync(file, "w");
  const err = openSync(errors, "w");
  try {
    const child = spawn("wine", [PROBE, ...args], {
      env: { ...process.env, ...prefix.env },
      stdio: ["ignore", out, err],
    });
    const code = await new Promise((resolve, reject) => {
      child.on("error", reject);
      child.on("exit", resolve);
    });
    if (code !== 0) {
      // What Wine or the probe said is the only clue to a failure here.
      const said = readFileSync(errors, "utf8").trim().slice(-2000);
      throw new Error(
        `probe ${args.join(" ")} ended with status ${code}: ${said || "nothing said"}`,
      );
    }
    return JSON.parse(readFileSync(file, "utf8"));
  } finally {
    closeSync(out);
    closeSync(err);
    rmSync(folder, { recursive: true, force: true });
  }
}

/**
 * An installation as an earlier setup registered it in `folder`, with only
 * what the uninstall call and the silent update read: the version and the
 * location.
 */
export async function recordInstallation(prefix, folder) {
  for (const [name, data] of [
    ["DisplayVersion", "2.1.0"],
    ["InstallLocation", folder],
  ])
    await prefix.exec("wine", [
      "reg",
      "add",
      `HKCU\\${UNINSTALL_KEY}`,
      "/v",
      name,
      "/t",
      "REG_SZ",
      "/d",
      data,
      "/f",
    ]);
}

/**
 * Running processes ({pid, name, path}) and visible top-level windows
 * ({pid, handle, title, className, controls: [{className, text}]}).
 */
export function prefixState(prefix) {
  return probe(prefix, "state");
}

/**
 * The values of HKCU keys: for each key null (no such key) or
 * { name: { type: "REG_SZ" | "REG_DWORD" | …, data } }.
 */
export function registryKeys(prefix, ...keys) {
  return probe(prefix, "registry", ...keys);
}

/** Desktop, Programs (Start menu), LocalAppData and the temporary folder, as Windows paths. */
export function knownFolders(prefix) {
  return probe(prefix, "folders");
}

/** Ends every process of this image name in the prefix; gives their ids. */
export function endPrograms(prefix, imageName) {
  return probe(prefix, "end", imageName);
}

/** Processes of this image name (letter case ignored). */
export function processesNamed(state, imageName) {
  return state.processes.filter((p) => p.name.toLowerCase() === imageName.toLowerCase());
}

/** Visible windows of these processes, each with the text of its controls joined. */
export function windowsOf(state, pids) {
  return state.windows
    .filter((w) => pids.includes(w.pid))
    .map((w) => ({ ...w, text: w.controls.map((c) => c.text).join("\n") }));
}

/**
 * The message boxes (dialog class #32770) of the running processes of this
 * image name, as soon as there is one.
 * @param {{ timeout?: number }} [options] how long to wait, as poll() takes it
 */
export function messageBoxes(prefix, imageName, { timeout } = {}) {
  return poll(
    async () => {
      const state = await prefixState(prefix);
      const pids = processesNamed(state, imageName).map((p) => p.pid);
      const found = windowsOf(state, pids).filter((w) => w.className === "#32770");
      return found.length > 0 && found;
    },
    { what: `a message box of ${imageName}`, timeout },
  );
}

/**
 * The running copies of the installed application, each with the text of
 * its window: the stand-in application says there how it was started.
 */
export async function applicationWindows(prefix) {
  const state = await prefixState(prefix);
  return processesNamed(state, "VANTORIX.exe").map((app) => ({
    ...app,
    text: windowsOf(state, [app.pid])
      .map((w) => w.text)
      .join("\n"),
  }));
}

/**
 * Holds a file open without any sharing, as a program that keeps its file
 * locked does: it can then be neither replaced, deleted nor renamed.
 * @returns {Promise<{ release: () => Promise<void> }>}
 */
export async function holdFile(prefix, windowsPath) {
  const child = spawn("wine", [PROBE, "hold", windowsPath], {
    env: { ...process.env, ...prefix.env },
    stdio: ["pipe", "pipe", "inherit"],
  });
  child.stdout.setEncoding("utf8");
  const exited = new Promise((resolve) => child.on("exit", resolve));
  const answer = await new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (d) => {
      text += d;
      if (text.includes("\n")) resolve(JSON.parse(text));
    });
    child.on("exit", () => reject(new Error(`probe could not hold ${windowsPath}`)));
  });
  if (!answer.held) throw new Error(`probe could not hold ${windowsPath}: error ${answer.error}`);
  return {
    async release() {
      child.stdin.end();
      await exited;
    },
  };
}

/**
 * Polls until check gives a value other than undefined/false; gives it.
 * @param {() => Promise<any>} check
 */
export async function poll(check, { timeout = 30_000, interval = 250, what = "condition" } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value !== undefined && value !== false) return value;
    if (Date.now() > end) throw new Error(`${what}: not reached within ${timeout} ms`);
    await new Promise((resolve) => setTimeout(resolve, interval));
  }
}
