// The values the "Apps & Features" entry holds after an installation, as
// registryKeys() reads them: { name: { type, data } }. The table itself is
// uninstall-entry.json beside this file, which the C++ tests read as well; a
// test fills in what differs from run to run.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";

const TABLE = JSON.parse(readFileSync(new URL("./uninstall-entry.json", import.meta.url), "utf8"));

/** A day as the entry's InstallDate writes it: eight digits, local time. */
export function localDate(date) {
  const two = (n) => String(n).padStart(2, "0");
  return `${date.getFullYear()}${two(date.getMonth() + 1)}${two(date.getDate())}`;
}

/**
 * @param {{ exe: string, folder: string, site: string, date: string, kib: number }} facts
 *   the installed program, its folder, the product site, the install date
 *   (eight digits) and the estimated size in KiB
 */
export function expectedUninstallEntry(facts) {
  const fill = (text) =>
    text.replace(/\{(\w+)\}/g, (field, name) => {
      if (typeof facts[name] !== "string") throw new Error(`no value for ${field}`);
      return facts[name];
    });
  return Object.fromEntries(
    TABLE.map(({ name, type, data }) => [
      name,
      { type, data: type === "REG_DWORD" ? (data === "{kib}" ? facts.kib : data) : fill(data) },
    ]),
  );
}

/**
 * Asserts that `entry` holds the table's values and nothing else, dated a day
 * from `since` (when the test began) to now.
 * @param {object} entry the key as registryKeys() read it
 * @param {{ since: Date, exe: string, folder: string, site: string, kib: number }} facts
 */
export function assertUninstallEntry(entry, { since, ...facts }) {
  const date = entry?.InstallDate?.data;
  assert.ok([localDate(since), localDate(new Date())].includes(date), `InstallDate ${date}`);
  assert.deepEqual(entry, expectedUninstallEntry({ ...facts, date }));
}
