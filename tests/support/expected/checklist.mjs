// The checklist an installation reports on the Done pane, line by line in
// the order shown: checklist.json beside this file, which the C++ tests read
// as well. A line with an option shows only when that option was chosen.
import { readFileSync } from "node:fs";

const TABLE = JSON.parse(readFileSync(new URL("./checklist.json", import.meta.url), "utf8"));

/**
 * The lines of a successful installation with these options, every one
 * ticked, as checklist() of e2e-session.mjs reads them: { mark, name, failed }.
 * @param {{ startMenu?: boolean, desktop?: boolean, autostart?: boolean }} [options]
 *   what the user chose; each option is on unless given as false
 */
export function tickedChecklist(options = {}) {
  return TABLE.filter(({ option }) => !option || options[option] !== false).map(({ name }) => ({
    mark: "✓",
    name,
    failed: false,
  }));
}
