// Throwaway Wine prefixes for end-to-end tests: each test file gets its own
// (WINEPREFIX and HOME in a temporary folder), with our test browser runtime
// registered the way the WebView2 runtime registers itself per user.
import { execFile, spawn } from "node:child_process";
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readlinkSync,
  rmSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");

/** The build folder: VX_BUILD_DIR, else <repo>/build. */
export const buildDir = resolve(process.env.VX_BUILD_DIR || join(root, "build"));

export const RUNTIME_CLIENT = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
export const RUNTIME_VERSION = "120.0.2210.91";

/** A Unix path as Windows programs under Wine see it (drive Z: is /). */
export function windowsPath(unixPath) {
  return `Z:${resolve(unixPath).replaceAll("/", "\\")}`;
}

/**
 * Creates a fresh prefix and registers the test runtime in it, unless told
 * to leave the prefix without a browser runtime (as a bare Windows 10 may
 * be). Call remove() when done (it stops the prefix's Wine server and
 * deletes everything).
 * @param {{ runtime?: boolean }} [options]
 * @returns {Promise<WinePrefix>}
 */
export async function createTestPrefix({ runtime = true } = {}) {
  const folder = mkdtempSync(join(tmpdir(), "vx-e2e-"));
  const env = {
    WINEPREFIX: join(folder, "wine"),
    HOME: join(folder, "home"),
    WINEDEBUG: "-all",
    WINEDLLOVERRIDES: "mscoree,mshtml=",
  };
  mkdirSync(env.HOME);
  const prefix = new WinePrefix(folder, env);
  await prefix.exec("wine", ["wineboot", "--init"]);
  await prefix.exec("wineserver", ["-w"]);
  await prefix.drawOwnFrames();
  prefix.addWineFonts();
  if (runtime) await prefix.registerRuntime(join(buildDir, "test-runtime"));
  return prefix;
}

export class WinePrefix {
  constructor(folder, env) {
    /** The temporary folder holding the prefix and HOME. */
    this.folder = folder;
    /** Variables that put a program into this prefix. */
    this.env = env;
  }

  /** Runs a command in the prefix to its end; rejects on a non-zero status. */
  async exec(command, args) {
    return promisify(execFile)(command, args, { env: { ...process.env, ...this.env } });
  }

  /**
   * Xvfb has no window manager, so windows would have no caption or border
   * on the screen: Wine draws its own non-client areas when its windows are
   * not left to a window manager, and screenshots then show the real frame.
   */
  async drawOwnFrames() {
    const key = "HKCU\\Software\\Wine\\X11 Driver";
    for (const name of ["Decorated", "Managed"])
      await this.exec("wine", ["reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", "N", "/f"]);
  }

  /**
   * Debian's Wine keeps its own fonts (Marlett, which draws the caption
   * buttons, and Tahoma) in /usr/share/wine/fonts, where Wine 8 does not look
   * for them; in the prefix's Fonts folder it finds them, and window frames
   * on the screen look as they should.
   */
  addWineFonts(source = "/usr/share/wine/fonts") {
    if (!existsSync(source)) return;
    const fonts = join(this.env.WINEPREFIX, "drive_c", "windows", "Fonts");
    mkdirSync(fonts, { recursive: true });
    for (const name of readdirSync(source).filter((n) => n.endsWith(".ttf")))
      copyFileSync(join(source, name), join(fonts, name));
  }

  /** Registers a runtime version folder per user, as the runtime's installer does. */
  async registerRuntime(runtimeFolder) {
    const base = "HKCU\\Software\\Microsoft\\EdgeUpdate";
    const values = [
      [`${base}\\Clients\\${RUNTIME_CLIENT}`, "pv", RUNTIME_VERSION],
      [`${base}\\ClientState\\${RUNTIME_CLIENT}`, "EBWebView", windowsPath(runtimeFolder)],
    ];
    for (const [key, name, data] of values)
      await this.exec("wine", ["reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", data, "/f"]);
  }

  /** The Unix path of a Windows path in this prefix (drive letters through dosdevices). */
  unixPath(path) {
    const match = /^([A-Za-z]):[\\/]?(.*)$/.exec(path);
    if (!match) throw new Error(`not a Windows path: ${path}`);
    const device = join(this.env.WINEPREFIX, "dosdevices", `${match[1].toLowerCase()}:`);
    const target = resolve(dirname(device), readlinkSync(device));
    return join(target, ...match[2].split(/[\\/]+/).filter(Boolean));
  }

  exists(windowsPath) {
    return existsSync(this.unixPath(windowsPath));
  }

  /**
   * Starts a Windows program in the prefix, in the Unix folder cwd (which
   * becomes its current folder) or else in ours.
   * @returns {{ child: import("node:child_process").ChildProcess, output: string[],
   *   exited: Promise<{ code: number | null, signal: string | null }> }}
   */
  start(program, args = [], env = {}, cwd = undefined) {
    const child = spawn("wine", [program, ...args], {
      env: { ...process.env, ...this.env, ...env },
      stdio: ["ignore", "pipe", "pipe"],
      cwd,
    });
    const output = [];
    child.stdout.on("data", (d) => output.push(d.toString()));
    child.stderr.on("data", (d) => output.push(d.toString()));
    const exited = new Promise((resolve) =>
      child.on("exit", (code, signal) => resolve({ code, signal })),
    );
    return { child, output, exited };
  }

  /** Stops the prefix's Wine server and removes the prefix. */
  async remove() {
    await this.exec("wineserver", ["-k"]).catch(() => {});
    // A server still ending would be found by the next prefix if that one
    // got the same inode (servers are keyed by it), and Wine fails to start.
    await this.exec("wineserver", ["-w"]).catch(() => {});
    rmSync(this.folder, { recursive: true, force: true });
  }
}
