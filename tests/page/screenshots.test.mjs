// Pictures of every pane in both languages, for a person to look at.
// Written to build/screenshots/page/.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { launchBrowser, openPage, visiblePanes } from "../support/page/page-harness.mjs";
import { PICTURE_DIR, SCENES } from "../support/page/page-scenes.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
  mkdirSync(PICTURE_DIR, { recursive: true });
});
after(() => browser?.close());

describe("screenshots", () => {
  for (const lang of ["de", "en"]) {
    for (const s of SCENES) {
      it(`${s.name} (${lang})`, async (t) => {
        const { page } = await openPage(t, browser, {
          info: s.info,
          stored: lang,
        });
        await s.act(page);
        assert.deepEqual(await visiblePanes(page), [s.pane]);
        await page.screenshot({
          path: join(PICTURE_DIR, `${s.name}-${lang}.png`),
          animations: "disabled",
        });
      });
    }
  }
});
