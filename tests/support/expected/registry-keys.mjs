// The keys under HKEY_CURRENT_USER that the program writes, as the tests spell
// them: registry-keys.json beside this file, which the C++ tests read as well.
// Spelled out for the tests, never taken from the program: a key mistyped in
// the program then fails a test instead of agreeing with itself.
import { readFileSync } from "node:fs";

const KEYS = JSON.parse(readFileSync(new URL("./registry-keys.json", import.meta.url), "utf8"));

/** The "Apps & Features" entry. */
export const UNINSTALL_KEY = KEYS.uninstall;
/** The entry of the product's former name, which the installation removes. */
export const FORMER_UNINSTALL_KEY = KEYS.formerUninstall;
/** Where the autostart value goes. */
export const RUN_KEY = KEYS.run;
/** Where Windows marks an autostart value the user switched off. */
export const STARTUP_APPROVED_KEY = KEYS.startupApproved;
