// The user's web browser, recorded. Under Wine, ShellExecuteW "open" on an
// http or https address runs winebrowser, which starts the first Unix program
// of HKCU\Software\Wine\WineBrowser "Browsers" with the address; we name a
// shell script of ours there that appends each address it gets to a file.
import { chmodSync, existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const KEY = "HKCU\\Software\\Wine\\WineBrowser";

/**
 * Makes a recording browser the prefix's only browser.
 * @param {import("./wine-prefix.mjs").WinePrefix} prefix
 * @returns {Promise<{ opened: () => string[], forget: () => void }>} the
 *   addresses opened so far, and forgetting them
 */
export async function recordBrowser(prefix) {
  const script = join(prefix.folder, "recorded-browser.sh");
  const record = join(prefix.folder, "opened-addresses.txt");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$*" >> '${record}'\n`);
  chmodSync(script, 0o755);
  await prefix.exec("wine", [
    "reg",
    "add",
    KEY,
    "/v",
    "Browsers",
    "/t",
    "REG_SZ",
    "/d",
    script,
    "/f",
  ]);
  return {
    opened: () =>
      existsSync(record) ? readFileSync(record, "utf8").split("\n").filter(Boolean) : [],
    forget: () => rmSync(record, { force: true }),
  };
}
