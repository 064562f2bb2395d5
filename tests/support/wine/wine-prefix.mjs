// Throwaway Wine prefixes for end-to-end tests: each test file gets its own
// (WINEPREFIX and HOME in a temporary folder), with our test browser runtime
// registered the way the WebView2 runtime registers itself per user.
import { execFile, spawn } from "node:child_process";
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  readlinkSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "..");

/** The build folder: VX_BUILD_DIR, else <repo>/build. */
export const buildDir = resolve(process.env.VX_BUILD_DIR || join(root, "build"));

/** The build's setup program, the one file a user runs. */
export const SETUP_PROGRAM = join(buildDir, "VANTORIX-Setup.exe");

export const RUNTIME_CLIENT = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
export const RUNTIME_VERSION = "120.0.2210.91";

/** A Unix path as Windows programs under Wine see it (drive Z: is /). */
export function windowsPath(unixPath) {
  return `Z:${resolve(unixPath).replaceAll("/", "\\")}`;
}

/** Makes and removes every test prefix, for the tools as well. */
const PREFIX_SCRIPT = join(root, "tests", "support", "wine", "test-prefix.sh");

/**
 * Creates a fresh prefix, a copy of the build's template prefix, with its Wine
 * server started and kept running until remove(), and registers the test
 * runtime in it, unless told to leave the prefix without a browser runtime
 * (as a bare Windows 10 may be). With a user name, the prefix's profile
 * carries that name (C:\users\<name>): Wine names the profile after USER
 * when it makes the prefix and keeps that name after, so each name has a
 * template of its own.
 * @param {{ runtime?: boolean, userName?: string }} [options]
 * @returns {Promise<WinePrefix>}
 */
export async function createTestPrefix({ runtime = true, userName } = {}) {
  requireFixedLayout();
  const folder = mkdtempSync(join(tmpdir(), "vx-e2e-"));
  const template = userName
    ? join(buildDir, `wine-template-user-${Buffer.from(userName).toString("hex")}`)
    : join(buildDir, "wine-template");
  const user = userName ? { USER: userName, LOGNAME: userName } : {};
  // With its server kept running and its services started: each program
  // would otherwise start a server of its own and wait for it to wind down.
  await promisify(execFile)(PREFIX_SCRIPT, ["copy", template, folder], {
    env: { ...process.env, ...user },
  });
  const env = {
    WINEPREFIX: join(folder, "wine"),
    HOME: join(folder, "home"),
    WINEDEBUG: "-all",
    WINEDLLOVERRIDES: "mscoree,mshtml=",
    ...user,
  };
  const prefix = new WinePrefix(folder, env);
  const values = [...OWN_FRAMES];
  if (runtime)
    values.push(...runtimeRegistration(join(buildDir, "test-programs", "fake-webview2-runtime")));
  await prefix.setUserValues(values);
  prefix.addWineFonts();
  return prefix;
}

/** The personality flag that turns address-space randomisation off. */
const ADDR_NO_RANDOMIZE = 0x0040000;

/**
 * Every Wine program of the tests starts from a process laid out without
 * randomisation, which it inherits: with it, about one Wine start in two
 * thousand fails (tools/fixed_layout.sh says why). The npm scripts
 * and tools/test.sh run the tests so; a file run by hand needs `setarch -R`.
 */
function requireFixedLayout() {
  const personality = parseInt(readFileSync("/proc/self/personality", "utf8"), 16);
  if (!(personality & ADDR_NO_RANDOMIZE))
    throw new Error(
      "Wine needs an address space laid out without randomisation: run the tests " +
        "with npm run test:e2e / test:gate, or the file with setarch -R node --test FILE",
    );
}

/**
 * Xvfb has no window manager, so windows would have no caption or border
 * on the screen: Wine draws its own non-client areas when its windows are
 * not left to a window manager, and screenshots then show the real frame.
 */
const OWN_FRAMES = ["Decorated", "Managed"].map((name) => ({
  key: "Software\\Wine\\X11 Driver",
  name,
  data: "N",
}));

/** A runtime version folder registered per user, as the runtime's installer does. */
function runtimeRegistration(runtimeFolder) {
  const base = "Software\\Microsoft\\EdgeUpdate";
  return [
    { key: `${base}\\Clients\\${RUNTIME_CLIENT}`, name: "pv", data: RUNTIME_VERSION },
    {
      key: `${base}\\ClientState\\${RUNTIME_CLIENT}`,
      name: "EBWebView",
      data: windowsPath(runtimeFolder),
    },
  ];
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
   * Writes REG_SZ values under HKEY_CURRENT_USER, all with one program.
   * @param {{ key: string, name: string, data: string }[]} values
   */
  async setUserValues(values) {
    const quoted = (text) => `"${text.replaceAll("\\", "\\\\").replaceAll('"', '\\"')}"`;
    const lines = ["Windows Registry Editor Version 5.00", ""];
    for (const key of new Set(values.map((v) => v.key))) {
      lines.push(`[HKEY_CURRENT_USER\\${key}]`);
      for (const v of values.filter((v) => v.key === key))
        lines.push(`${quoted(v.name)}=${quoted(v.data)}`);
      lines.push("");
    }
    const file = join(this.folder, "values.reg");
    writeFileSync(file, `\ufeff${lines.join("\r\n")}\r\n`, "utf16le");
    await this.exec("wine", ["reg", "import", windowsPath(file)]);
    rmSync(file);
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
    await promisify(execFile)(PREFIX_SCRIPT, ["remove", this.folder]);
  }
}
