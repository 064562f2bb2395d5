// A silent update that fails tells support why in the debugger output: how
// the installation ended, its own message and the code of the call that
// failed, where a call failed. The user's box shows the message alone, as
// it always did.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { DEBUGGER_OUTPUT, soleReason } from "../support/wine/debugger-output.mjs";
import {
  holdFile,
  poll,
  prefixState,
  probe,
  processesNamed,
  recordInstallation,
  windowsOf,
} from "../support/wine/prefix-state.mjs";
import { fakePowerShell, setupPrefixPerFile } from "../support/harness/e2e-session.mjs";
import { ownDisplay } from "../support/display/own-display.mjs";
import { SETUP_PROGRAM as SETUP } from "../support/wine/wine-prefix.mjs";

await ownDisplay();

const shared = setupPrefixPerFile();
const BOX = "VANTORIX Update";

test("a failed silent update says why in the debugger output, with the failing call's code", async (t) => {
  const cases = [
    {
      name: "a file where the install folder should be",
      folder: () => `${shared.folders.localAppData}\\Blocked\\VANTORIX`,
      arrange: async (folder) => {
        const file = shared.prefix.unixPath(folder);
        mkdirSync(join(file, ".."), { recursive: true });
        writeFileSync(file, "a file, not a folder");
      },
      ending: "the folder could not be made",
      box: /^Ordner .+\\Blocked\\VANTORIX l.+sst sich nicht anlegen: .+$/,
      reason: /^Ordner .+\\Blocked\\VANTORIX l.+sst sich nicht anlegen: .+ \[Windows error 183\]$/,
    },
    {
      // The system refuses the folder's access list: the user reads why in
      // German, support reads the refusal's code. An immutable folder refuses
      // every change, as a folder whose rights are not the user's does.
      name: "an install folder whose access list the system refuses",
      folder: () => `${shared.folders.localAppData}\\Refused\\VANTORIX`,
      arrange: async (folder, t) => {
        const unixFolder = shared.prefix.unixPath(folder);
        mkdirSync(unixFolder, { recursive: true });
        try {
          execFileSync("chattr", ["+i", unixFolder]);
        } catch (error) {
          return `this file system keeps no immutable folders (${error.message})`;
        }
        t.after(() => execFileSync("chattr", ["-i", unixFolder]));
      },
      ending: "the folder could not be made",
      box: /^Ordner .+\\Refused\\VANTORIX l.+sst sich nicht anlegen: Er geh.+rt einem anderen Benutzerkonto, das dir nicht erlaubt, seine Zugriffsrechte festzulegen$/,
      reason:
        /^Ordner .+\\Refused\\VANTORIX l.+sst sich nicht anlegen: Er geh.+rt einem anderen Benutzerkonto, das dir nicht erlaubt, seine Zugriffsrechte festzulegen \[Windows error 5\]$/,
    },
    {
      // The likeliest failure in the field: a running copy or a scanner
      // holds the executable. Support reads what the last move was refused.
      name: "an earlier version locked for every attempt",
      folder: () => `${shared.folders.localAppData}\\Locked\\VANTORIX`,
      arrange: async (folder) => {
        const unixFolder = shared.prefix.unixPath(folder);
        mkdirSync(unixFolder, { recursive: true });
        writeFileSync(join(unixFolder, "VANTORIX.exe"), "locked version");
        const held = await holdFile(shared.prefix, `${folder}\\VANTORIX.exe`);
        t.after(() => held.release());
      },
      ending: "the old version stayed locked",
      box: /^Alte Version ist noch gesperrt\. Schlie.+ VANTORIX und versuch es nochmal$/,
      reason:
        /^Alte Version ist noch gesperrt\. Schlie.+ VANTORIX und versuch es nochmal \[Windows error 5\]$/,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async (t) => {
      const folder = c.folder();
      const cannot = await c.arrange(folder, t);
      if (cannot) {
        t.skip(cannot);
        return;
      }
      await recordInstallation(shared.prefix, folder);

      const run = shared.prefix.start(SETUP, ["--silent"], {
        ...fakePowerShell(),
        ...DEBUGGER_OUTPUT,
      });
      const box = await poll(
        async () => {
          const state = await prefixState(shared.prefix);
          const setup = processesNamed(state, "VANTORIX-Setup.exe").map((p) => p.pid);
          return windowsOf(state, setup).find((w) => w.title === BOX);
        },
        { what: "the failure box" },
      );
      // The box's text: the update failed, the message, where to get the
      // setup anew; never a code.
      const message = box.text.split(/\r?\n\r?\n/)[1];
      assert.match(message, c.box, box.text);
      assert.doesNotMatch(box.text, /\[(Windows error|HRESULT)/);
      await probe(shared.prefix, "press", String(box.handle), "1");
      assert.deepEqual(await run.exited, { code: 0, signal: null });

      assert.match(
        soleReason(run.output, `VANTORIX Setup: the silent update failed: ${c.ending}: `),
        c.reason,
      );
    });
  }
});
