// The runtime gate as a user meets it: the test build of the setup program
// (the same sources, its gate's two hosts on loopback) in a prefix without a
// browser runtime, Microsoft's link answered by a local HTTPS server whose
// test authority the prefix trusts, and the gate's boxes answered as a user
// would. Stalling servers are tried through the gate on its own with a time
// limit of seconds (tests/support/probes/gate.cpp).
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import {
  existsSync,
  linkSync,
  lstatSync,
  mkdirSync,
  readFileSync,
  rmSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { knownFolders, messageBoxes, poll, probe } from "../support/wine/prefix-state.mjs";
import { recordBrowser } from "../support/wine/web-browser.mjs";
import { startHttpsServer } from "../support/servers/https-test-server.mjs";
import { DEBUGGER_OUTPUT, debuggerLines, soleReason } from "../support/wine/debugger-output.mjs";
import { startRuntimeHarness } from "../support/harness/host-harness.mjs";
import { openBuildAuthority, trustAuthority } from "../support/servers/test-authority.mjs";
import { buildDir, createTestPrefix, windowsPath } from "../support/wine/wine-prefix.mjs";

const PROGRAMS = join(buildDir, "test-programs");
const LOOPBACK = join(PROGRAMS, "setup-loopback");
const SETUP = join(LOOPBACK, "VANTORIX-Setup-loopback.exe");
// The same with the program's own trust: Microsoft's root alone.
const SHIPPED_TRUST = join(
  PROGRAMS,
  "setup-loopback-microsoft-root",
  "VANTORIX-Setup-loopback-microsoft-root.exe",
);
const PROBE_GATE = join(PROGRAMS, "probe-gate", "probe-gate.exe");
const { port: PORT, signerRoot: SIGNER_ROOT } = JSON.parse(
  readFileSync(join(LOOPBACK, "loopback.json"), "utf8"),
);
const LINK = "/fwlink/p/?LinkId=2124703";
const DOWNLOAD_PAGE = `https://localhost:${PORT}/microsoft-edge/webview2/#download`;
const BOOTSTRAPPER_NAME = "MicrosoftEdgeWebview2Setup.exe";

const QUESTION =
  "VANTORIX braucht die Microsoft Edge WebView2-Runtime (kostenlos von Microsoft, bei Windows 11 meistens schon dabei).\n\nSoll das Setup sie jetzt automatisch installieren? Das dauert etwa eine Minute.";
const FAILURE =
  'WebView2 ließ sich nicht installieren. Lade sie bitte bei Microsoft herunter ("WebView2 Runtime") und starte das Setup dann neu.';
const [IDOK, IDYES, IDNO] = [1, 6, 7];

let prefix;
let folders;
let browser;
let serverCertificate;
/** The stand-in bootstrapper as served: unsigned, and signed by two publishers. */
const downloads = {};

before(async () => {
  prefix = await createTestPrefix({ runtime: false });
  // The authority whose root the loopback build trusts for the bootstrapper.
  const authority = openBuildAuthority(SIGNER_ROOT, join(prefix.folder, "authority"));
  await trustAuthority(prefix, authority);
  serverCertificate = await authority.issueServer("localhost");
  const unsigned = join(PROGRAMS, "fake-bootstrapper", "fake-bootstrapper.exe");
  downloads.unsigned = readFileSync(unsigned);
  for (const [name, publisher] of [
    ["microsoft", "Microsoft Corporation"],
    ["otherPublisher", "Contoso Software Ltd"],
  ]) {
    const signer = await authority.issueCodeSigning({
      organization: publisher,
      commonName: publisher,
    });
    const signed = join(prefix.folder, `${name}.exe`);
    await authority.sign(unsigned, signed, signer);
    downloads[name] = readFileSync(signed);
  }
  browser = await recordBrowser(prefix);
  folders = await knownFolders(prefix);
});

after(() => prefix?.remove());

function bootstrapperPath() {
  return prefix.unixPath(`${folders.temp}${BOOTSTRAPPER_NAME}`);
}

/** What the stand-in bootstrapper recorded of its runs: { image, arguments } each. */
function bootstrapperRuns(record) {
  if (!existsSync(record)) return [];
  return readFileSync(record, "utf8")
    .split("\n")
    .filter(Boolean)
    .map((line) => JSON.parse(line));
}

/** The one message box of a program, as the user sees it: title, text, buttons. */
async function waitForBox(imageName) {
  const boxes = await messageBoxes(prefix, imageName, { timeout: 60_000 });
  assert.equal(boxes.length, 1, "one box at a time");
  const [box] = boxes;
  const visible = box.controls.filter((c) => c.visible);
  return {
    handle: box.handle,
    title: box.title,
    text: visible
      .filter((c) => c.className.toLowerCase() === "static" && c.text !== "")
      .map((c) => c.text)
      .join("\n"),
    buttons: visible
      .filter((c) => c.className.toLowerCase() === "button")
      .map((c) => c.id)
      .sort((a, b) => a - b),
  };
}

async function press(box, id) {
  assert.deepEqual(await probe(prefix, "press", String(box.handle), String(id)), { posted: true });
}

async function answerQuestion(imageName, answer) {
  const question = await waitForBox(imageName);
  assert.deepEqual(
    { title: question.title, text: question.text, buttons: question.buttons },
    { title: "VANTORIX Setup", text: QUESTION, buttons: [IDYES, IDNO] },
  );
  await press(question, answer);
}

/**
 * The way out after a failed bootstrap: the failure box, and only once it is
 * dismissed the download page in the user's browser.
 */
async function expectFailureWayOut(imageName, downloadPage) {
  const failure = await waitForBox(imageName);
  assert.deepEqual(
    { title: failure.title, text: failure.text, buttons: failure.buttons },
    { title: "VANTORIX Setup", text: FAILURE, buttons: [IDOK] },
  );
  assert.deepEqual(browser.opened(), [], "the page waits until the box is dismissed");
  await press(failure, IDOK);
  await poll(async () => browser.opened().length > 0, { what: "the download page" });
  assert.deepEqual(browser.opened(), [downloadPage]);
}

/** A fresh record file for the stand-in bootstrapper, and the variables that name it. */
function bootstrapperEnvironment(name, extra = {}) {
  const record = join(prefix.folder, `${name}.runs.jsonl`);
  rmSync(record, { force: true });
  return {
    record,
    env: { VX_FAKE_BOOTSTRAPPER_RECORD: windowsPath(record), ...extra },
  };
}

function serveBody(body) {
  return (request, response) => {
    response.writeHead(200, {
      "Content-Type": "application/octet-stream",
      "Content-Length": body.length,
    });
    response.end(body);
  };
}

test("declining the runtime ends the setup at once: no request, no window, no browser data", async (t) => {
  const server = await startHttpsServer(serverCertificate, serveBody(downloads.microsoft), PORT);
  t.after(() => server.close());
  browser.forget();
  const { record, env } = bootstrapperEnvironment("declined");
  const run = prefix.start(SETUP, [], { ...env, ...DEBUGGER_OUTPUT });
  await answerQuestion("VANTORIX-Setup-loopback.exe", IDNO);
  assert.deepEqual(await run.exited, { code: 0, signal: null });
  assert.deepEqual(debuggerLines(run.output), [], "the user's own answer is no failure");
  assert.deepEqual(server.requests, []);
  assert.deepEqual(bootstrapperRuns(record), []);
  assert.equal(prefix.exists(`${folders.temp}VANTORIX-Setup-webview`), false);
  assert.equal(existsSync(bootstrapperPath()), false);
  assert.deepEqual(browser.opened(), []);
});

test("a bootstrap that fails in any way ends in the failure box and Microsoft's download page", async (t) => {
  const cases = [
    // reason: what the program says in the debugger output after
    // "VANTORIX Setup: the browser runtime could not be installed: ".
    {
      name: "no server listening",
      serve: null,
      reason: /^GET https:\/\/localhost:\d+\/fwlink\S*: .+ \[Windows error 12029\]$/,
    },
    {
      name: "the link answers 404",
      serve: (request, response) => response.writeHead(404).end("not here"),
      reason: /^GET https:\/\/localhost:\d+\/fwlink\S*: the server answered with status 404$/,
    },
    {
      name: "an unsigned download",
      serve: serveBody(downloads.unsigned),
      reason:
        /MicrosoftEdgeWebview2Setup\.exe: the signature does not verify: .+ \[HRESULT 0x800B0100\]$/,
    },
    {
      name: "a download signed by another publisher",
      serve: serveBody(downloads.otherPublisher),
      reason: /MicrosoftEdgeWebview2Setup\.exe: .+/,
    },
    {
      // Nothing takes the name from a folder with content: the download is
      // never written, and the failure keeps the system's code.
      name: "the bootstrapper's name taken by a folder with content",
      serve: serveBody(downloads.microsoft),
      arrange: () => {
        mkdirSync(join(bootstrapperPath(), "inside"), { recursive: true });
        return () => rmSync(bootstrapperPath(), { recursive: true, force: true });
      },
      reason:
        /^creating the bootstrapper: .+\\MicrosoftEdgeWebview2Setup\.exe: .+ \[Windows error 80\]$/,
    },
    {
      name: "Microsoft's bootstrapper succeeds but registers no runtime",
      serve: serveBody(downloads.microsoft),
      ran: true,
      reason: /^the bootstrapper reported success, yet no runtime is registered$/,
    },
    {
      name: "Microsoft's bootstrapper fails",
      serve: serveBody(downloads.microsoft),
      exit: "1603",
      ran: true,
      reason: /^the WebView2 bootstrapper ended with status 1603$/,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async (t) => {
      browser.forget();
      const server = c.serve ? await startHttpsServer(serverCertificate, c.serve, PORT) : null;
      t.after(() => server?.close());
      const tidy = c.arrange?.();
      if (tidy) t.after(tidy);
      const { record, env } = bootstrapperEnvironment(
        "failed",
        c.exit ? { VX_FAKE_BOOTSTRAPPER_EXIT: c.exit } : {},
      );
      const run = prefix.start(SETUP, [], { ...env, ...DEBUGGER_OUTPUT });
      await answerQuestion("VANTORIX-Setup-loopback.exe", IDYES);
      await expectFailureWayOut("VANTORIX-Setup-loopback.exe", DOWNLOAD_PAGE);
      assert.deepEqual(await run.exited, { code: 0, signal: null });
      assert.match(
        soleReason(run.output, "VANTORIX Setup: the browser runtime could not be installed: "),
        c.reason,
      );

      if (server)
        assert.deepEqual(
          server.requests.map((r) => `${r.method} ${r.url}`),
          [`GET ${LINK}`],
        );
      const runs = bootstrapperRuns(record);
      assert.deepEqual(
        runs.map((r) => r.arguments),
        c.ran ? [["/silent", "/install"]] : [],
      );
      // What stood in the way stays; nothing of the setup's is left.
      assert.equal(existsSync(bootstrapperPath()), Boolean(tidy), "no file left");
      assert.equal(prefix.exists(`${folders.temp}VANTORIX-Setup-webview`), false);
    });
  }
});

test("only the test build carries its signing root; the program and its trust name none", () => {
  const root = createHash("sha256")
    .update(readFileSync(join(SIGNER_ROOT, "root.der")))
    .digest("hex");
  assert.ok(readFileSync(SETUP).includes(root), "the loopback build trusts its root");
  for (const program of [join(buildDir, "VANTORIX-Setup.exe"), SHIPPED_TRUST])
    assert.equal(readFileSync(program).includes(root), false, program);
});

test("the program's own trust refuses Microsoft Corporation signed by any authority but Microsoft's", async (t) => {
  // The prefix trusts the test authority as a root: only the Microsoft-root
  // rule stands between its "Microsoft Corporation" and a run.
  browser.forget();
  const server = await startHttpsServer(serverCertificate, serveBody(downloads.microsoft), PORT);
  t.after(() => server.close());
  const { record, env } = bootstrapperEnvironment("shipped-trust");
  const run = prefix.start(SHIPPED_TRUST, [], env);
  const imageName = "VANTORIX-Setup-loopback-microsoft-root.exe";
  await answerQuestion(imageName, IDYES);
  await expectFailureWayOut(imageName, DOWNLOAD_PAGE);
  assert.deepEqual(await run.exited, { code: 0, signal: null });
  assert.deepEqual(
    server.requests.map((r) => `${r.method} ${r.url}`),
    [`GET ${LINK}`],
  );
  assert.deepEqual(bootstrapperRuns(record), [], "nothing run");
  assert.equal(existsSync(bootstrapperPath()), false, "no file left");
  assert.equal(prefix.exists(`${folders.temp}VANTORIX-Setup-webview`), false);
});

test("a link planted under the bootstrapper's name is replaced, never written through", async (t) => {
  const planted = join(prefix.folder, "another-accounts-file.exe");
  const cases = [
    { name: "a hard link", plant: () => linkSync(planted, bootstrapperPath()) },
    { name: "a symbolic link", plant: () => symlinkSync(planted, bootstrapperPath()) },
  ];
  mkdirSync(join(bootstrapperPath(), ".."), { recursive: true });
  for (const c of cases) {
    await t.test(c.name, async (t) => {
      browser.forget();
      writeFileSync(planted, "another account's program");
      rmSync(bootstrapperPath(), { force: true });
      c.plant();
      t.after(() => rmSync(bootstrapperPath(), { force: true }));
      // The bootstrapper runs and fails: the download was written, checked
      // and started under the name, and no window follows.
      const server = await startHttpsServer(
        serverCertificate,
        serveBody(downloads.microsoft),
        PORT,
      );
      t.after(() => server.close());
      const { record, env } = bootstrapperEnvironment("planted", {
        VX_FAKE_BOOTSTRAPPER_EXIT: "1603",
      });
      const run = prefix.start(SETUP, [], env);
      await answerQuestion("VANTORIX-Setup-loopback.exe", IDYES);
      await expectFailureWayOut("VANTORIX-Setup-loopback.exe", DOWNLOAD_PAGE);
      assert.deepEqual(await run.exited, { code: 0, signal: null });
      assert.deepEqual(
        bootstrapperRuns(record).map((r) => r.arguments),
        [["/silent", "/install"]],
      );
      assert.equal(readFileSync(planted, "utf8"), "another account's program");
      assert.throws(() => lstatSync(bootstrapperPath()), { code: "ENOENT" }, "the name is free");
    });
  }
});

test("without a 200 a bootstrapper left by an earlier attempt stays as it was", async (t) => {
  // Not ours to empty or remove: nothing was downloaded this time.
  const stale = "a stale download of an earlier attempt";
  mkdirSync(join(bootstrapperPath(), ".."), { recursive: true });
  t.after(() => rmSync(bootstrapperPath(), { force: true }));
  const cases = [
    { name: "no server listening", serve: null },
    {
      name: "the link answers 404 after a while",
      serve: (request, response) => {
        // Meanwhile the request is out and the file must still be as it was.
        setTimeout(() => response.writeHead(404).end("not here"), 3000);
      },
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async (t) => {
      browser.forget();
      writeFileSync(bootstrapperPath(), stale);
      const server = c.serve ? await startHttpsServer(serverCertificate, c.serve, PORT) : null;
      t.after(() => server?.close());
      const { record, env } = bootstrapperEnvironment("stale");
      const run = prefix.start(SETUP, [], env);
      await answerQuestion("VANTORIX-Setup-loopback.exe", IDYES);
      if (server) {
        await poll(async () => server.requests.length > 0, { what: "the request" });
        assert.equal(readFileSync(bootstrapperPath(), "utf8"), stale, "while the answer is out");
      }
      await expectFailureWayOut("VANTORIX-Setup-loopback.exe", DOWNLOAD_PAGE);
      assert.deepEqual(await run.exited, { code: 0, signal: null });
      assert.deepEqual(bootstrapperRuns(record), []);
      assert.equal(readFileSync(bootstrapperPath(), "utf8"), stale, "left as it was");
      assert.equal(prefix.exists(`${folders.temp}VANTORIX-Setup-webview`), false);
    });
  }
});

test("a server that stalls or trickles cannot hold the gate past its time limit", async (t) => {
  const cases = [
    { name: "stalls after the request", serve: () => {} },
    {
      name: "trickles a byte at a time",
      serve: (request, response) => {
        response.writeHead(200, { "Content-Length": 1_000_000 });
        const timer = setInterval(() => response.write("M"), 200);
        response.on("close", () => clearInterval(timer));
      },
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async (t) => {
      browser.forget();
      const server = await startHttpsServer(serverCertificate, c.serve);
      t.after(() => server.close());
      const page = `https://localhost:${server.port}/microsoft-edge/webview2/#download`;
      const { record, env } = bootstrapperEnvironment("stalled");
      const run = prefix.start(
        PROBE_GATE,
        [`https://localhost:${server.port}${LINK}`, page, "3000"],
        env,
      );
      await answerQuestion("probe-gate.exe", IDYES);
      await expectFailureWayOut("probe-gate.exe", page);
      assert.deepEqual(await run.exited, { code: 0, signal: null });
      assert.match(run.output.join(""), /"answer": "end"/);
      assert.equal(server.requests.length, 1);
      assert.deepEqual(bootstrapperRuns(record), []);
      assert.equal(existsSync(bootstrapperPath()), false, "no file left");
    });
  }
});

test("Microsoft's bootstrapper, reached through redirects, replaces a stale download, runs silently, and the setup window opens", async (t) => {
  browser.forget();
  mkdirSync(join(bootstrapperPath(), ".."), { recursive: true });
  writeFileSync(bootstrapperPath(), "a stale download of an earlier attempt");
  const server = await startHttpsServer(
    serverCertificate,
    (request, response) => {
      if (request.url === LINK) response.writeHead(302, { Location: "/next/hop" }).end();
      else if (request.url === "/next/hop")
        response
          .writeHead(301, { Location: `https://localhost:${PORT}/download/bootstrapper.exe` })
          .end();
      else serveBody(downloads.microsoft)(request, response);
    },
    PORT,
  );
  t.after(() => server.close());
  const harness = await startRuntimeHarness();
  t.after(() => harness.close());
  const { record, env } = bootstrapperEnvironment("succeeded", {
    VX_FAKE_BOOTSTRAPPER_REGISTER: windowsPath(join(PROGRAMS, "fake-webview2-runtime")),
  });
  const run = harness.runProgram(prefix, SETUP, { env });
  await answerQuestion("VANTORIX-Setup-loopback.exe", IDYES);
  await harness.waitForPage();

  assert.deepEqual(
    server.requests.map((r) => r.url),
    [LINK, "/next/hop", "/download/bootstrapper.exe"],
  );
  const runs = bootstrapperRuns(record);
  assert.equal(runs.length, 1);
  assert.deepEqual(runs[0].arguments, ["/silent", "/install"]);
  assert.equal(runs[0].image.toLowerCase(), `${folders.temp}${BOOTSTRAPPER_NAME}`.toLowerCase());
  assert.equal(existsSync(bootstrapperPath()), false, "the download is gone once it ran");
  assert.deepEqual(browser.opened(), []);

  harness.closeWindow();
  assert.deepEqual(await run.exited, { code: 0, signal: null });
});
