// The folder picker: what is sent, and what a picked folder does to the field.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { FRESH, emit, hostCalls, launchBrowser, openPage } from "../support/page/page-harness.mjs";

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser?.close());

describe("a picked folder sets the field", () => {
  const cases = [
    { picked: "D:\\", want: "D:\\VANTORIX" },
    { picked: "D:\\Apps", want: "D:\\Apps\\VANTORIX" },
    { picked: "D:\\Apps\\", want: "D:\\Apps\\VANTORIX" },
    { picked: "D:\\Apps\\VANTORIX", want: "D:\\Apps\\VANTORIX" },
    { picked: "D:\\Apps\\Vantorix", want: "D:\\Apps\\Vantorix" },
    { picked: "d:\\apps\\vantorix", want: "d:\\apps\\vantorix" },
    { picked: "D:\\MyVantorix", want: "D:\\MyVantorix\\VANTORIX" },
    { picked: "D:\\VANTORIX\\", want: "D:\\VANTORIX\\VANTORIX" },
    { picked: "\\\\server\\share", want: "\\\\server\\share\\VANTORIX" },
    { picked: "", want: FRESH.dir },
  ];
  for (const c of cases) {
    it(JSON.stringify(c.picked), async (t) => {
      const { page } = await openPage(t, browser);
      await emit(page, "picked", c.picked);
      assert.equal(await page.locator("#dir").inputValue(), c.want);
    });
  }
});

describe("Change …", () => {
  it("hands the field's current text to the picker", async (t) => {
    const { page } = await openPage(t, browser);
    await page.locator("#s1").getByRole("button", { name: "Optionen" }).click();
    await page.locator("#dir").fill(" E:\\Halb getippt");
    await page.getByRole("button", { name: "Ändern …" }).click();
    const calls = (await hostCalls(page)).map((c) => [c.name, c.args]);
    assert.deepEqual(calls, [
      ["setupInfo", []],
      ["setupPick", [" E:\\Halb getippt"]],
    ]);
  });

  it("a cancelled picker leaves what the user typed", async (t) => {
    const { page } = await openPage(t, browser);
    await page.locator("#s1").getByRole("button", { name: "Optionen" }).click();
    await page.locator("#dir").fill("E:\\Eigener Ordner");
    await page.getByRole("button", { name: "Ändern …" }).click();
    await emit(page, "picked", "");
    assert.equal(await page.locator("#dir").inputValue(), "E:\\Eigener Ordner");
  });
});
