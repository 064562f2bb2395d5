// What a run of the setup program left in a Wine prefix, as text for a
// person: the uninstall entry's values, the files in the install folder, the
// shortcuts, the autostart value, and whether the application runs.
import { existsSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { join } from "node:path";
import { RUN_KEY, UNINSTALL_KEY } from "../tests/support/expected/registry-keys.mjs";
import { windowsPath } from "../tests/support/wine/wine-prefix.mjs";

const HKCU = "HKEY_CURRENT_USER";
const SHELL_FOLDERS = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Text values of a .reg export: "…" with backslash escapes.
function unescape(text) {
  return text.replace(/\\(.)/g, (_, c) => ({ n: "\n", r: "\r", 0: "\0" })[c] ?? c);
}

// hex(2): (REG_EXPAND_SZ) and hex(7): (REG_MULTI_SZ) hold UTF-16 text.
function hexValue(type, bytes) {
  const data = Buffer.from(
    bytes
      .split(",")
      .filter(Boolean)
      .map((b) => parseInt(b, 16)),
  );
  if (type === "2" || type === "7") {
    const parts = data.toString("utf16le").split("\0");
    return type === "2" ? parts[0] : parts.filter(Boolean).join(" | ");
  }
  return data.toString("hex");
}

/** Parses the values of one key from a .reg export (UTF-16, as reg.exe writes it). */
export function parseRegExport(text) {
  const values = new Map();
  const lines = text
    .replace(/^\uFEFF/, "")
    .replace(/\\\r?\n\s*/g, "")
    .split(/\r?\n/);
  for (const line of lines) {
    const match = /^("(?:[^"\\]|\\.)*"|@)=(.*)$/.exec(line);
    if (!match) continue;
    const name = match[1] === "@" ? "(default)" : unescape(match[1].slice(1, -1));
    const data = match[2];
    let value;
    if (data.startsWith('"')) value = unescape(data.slice(1, -1));
    else if (data.startsWith("dword:")) value = parseInt(data.slice(6), 16);
    else {
      const hex = /^hex(?:\((\w+)\))?:(.*)$/.exec(data);
      value = hex ? hexValue(hex[1], hex[2]) : data;
    }
    values.set(name, value);
  }
  return values;
}

/** The values of an HKCU key in the prefix, or null when there is no such key. */
export async function readKey(prefix, key) {
  const file = join(prefix.folder, "export.reg");
  try {
    await prefix.exec("wine", ["reg", "export", `${HKCU}\\${key}`, windowsPath(file), "/y"]);
  } catch {
    return null;
  }
  const values = parseRegExport(readFileSync(file).toString("utf16le"));
  rmSync(file, { force: true });
  return values;
}

function utf16z(buffer, at) {
  let end = at;
  while (end + 1 < buffer.length && buffer.readUInt16LE(end) !== 0) end += 2;
  return buffer.toString("utf16le", at, end);
}

function ansiz(buffer, at) {
  const end = buffer.indexOf(0, at);
  return buffer.toString("latin1", at, end < 0 ? buffer.length : end);
}

/**
 * What a shell link (.lnk) points at: the local path from its link
 * information, and its argument text, as far as the file holds them.
 */
export function readShortcut(buffer) {
  const flags = buffer.readUInt32LE(0x14);
  let at = 0x4c;
  if (flags & 0x1) at += 2 + buffer.readUInt16LE(at); // the item id list
  let target = "";
  if (flags & 0x2) {
    const info = at;
    const headerSize = buffer.readUInt32LE(info + 4);
    const infoFlags = buffer.readUInt32LE(info + 8);
    if (infoFlags & 0x1) {
      target =
        headerSize >= 0x24
          ? utf16z(buffer, info + buffer.readUInt32LE(info + 0x1c))
          : ansiz(buffer, info + buffer.readUInt32LE(info + 0x10));
    }
    at += buffer.readUInt32LE(info);
  }
  const unicode = (flags & 0x80) !== 0;
  const strings = {};
  for (const [bit, name] of [
    [0x4, "name"],
    [0x8, "relativePath"],
    [0x10, "workingFolder"],
    [0x20, "arguments"],
    [0x40, "icon"],
  ]) {
    if (!(flags & bit)) continue;
    const count = buffer.readUInt16LE(at);
    const size = unicode ? count * 2 : count;
    strings[name] = buffer.toString(unicode ? "utf16le" : "latin1", at + 2, at + 2 + size);
    at += 2 + size;
  }
  return { target: target || strings.relativePath || "", ...strings };
}

// Whether a Windows program of this path runs in the prefix now: Wine's
// processes show their Windows path on their command line.
function running(prefix, exePath) {
  const wanted = exePath.toLowerCase();
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const commandLine = readFileSync(`/proc/${pid}/cmdline`, "utf8").toLowerCase();
      if (!commandLine.includes(wanted)) continue;
      const environment = readFileSync(`/proc/${pid}/environ`, "utf8").split("\0");
      if (environment.includes(`WINEPREFIX=${prefix.env.WINEPREFIX}`)) return true;
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  return false;
}

function show(value) {
  return typeof value === "number" ? `${value} (0x${value.toString(16)})` : value;
}

/**
 * The report's lines for what the setup program installed in the prefix.
 * @param {import("../tests/support/wine/wine-prefix.mjs").WinePrefix} prefix
 * @returns {Promise<string[]>}
 */
export async function installedReport(prefix) {
  const lines = [];
  const entry = await readKey(prefix, UNINSTALL_KEY);
  lines.push(`Uninstall entry (HKCU\\${UNINSTALL_KEY}):`);
  if (!entry) lines.push("  (none)");
  for (const [name, value] of entry ?? []) lines.push(`  ${name} = ${show(value)}`);

  const folders = (await readKey(prefix, SHELL_FOLDERS)) ?? new Map();
  const installFolder =
    entry?.get("InstallLocation") ||
    `${folders.get("Local AppData") ?? ""}\\Programs\\VANTORIX`.replace(/^\\/, "");
  lines.push(`Install folder ${installFolder}:`);
  const unixFolder = installFolder ? prefix.unixPath(installFolder) : "";
  if (!unixFolder || !existsSync(unixFolder)) lines.push("  (missing)");
  else {
    const names = readdirSync(unixFolder).sort();
    if (names.length === 0) lines.push("  (empty)");
    for (const name of names) {
      const stat = statSync(join(unixFolder, name));
      lines.push(`  ${name}  ${stat.isDirectory() ? "(folder)" : `${stat.size} bytes`}`);
    }
  }

  lines.push("Shortcuts:");
  for (const [label, folder] of [
    ["Desktop", folders.get("Desktop")],
    ["Start menu", folders.get("Programs")],
  ]) {
    const path = folder ? `${folder}\\VANTORIX.lnk` : "";
    const unix = path ? prefix.unixPath(path) : "";
    if (!unix || !existsSync(unix)) {
      lines.push(`  ${label}: (none)`);
      continue;
    }
    const link = readShortcut(readFileSync(unix));
    const args = link.arguments ? ` ${link.arguments}` : "";
    lines.push(`  ${label}: ${path} → ${link.target || "(target not recorded)"}${args}`);
  }

  const run = await readKey(prefix, RUN_KEY);
  const autostart = run?.get("VANTORIX");
  lines.push(`Autostart (HKCU\\${RUN_KEY}, VANTORIX): ${autostart ?? "(not set)"}`);

  const exe = `${installFolder}\\VANTORIX.exe`;
  lines.push(`Application running now: ${running(prefix, exe) ? "yes" : "no"} (${exe})`);
  return lines;
}
