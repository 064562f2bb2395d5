// The bootstrapper download, run by our probe in a prefix that trusts one
// test authority, against local servers that record what they were asked:
// bodies, statuses, redirects, the time limit against stalling and trickling
// servers, the size bound, and certificates the prefix does not trust.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import http from "node:http";
import https from "node:https";
import net from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { after, before, beforeEach, describe, test } from "node:test";
import { listenLocally } from "../support/servers/https-test-server.mjs";
import { createTestAuthority, trustAuthority } from "../support/servers/test-authority.mjs";
import { buildDir, createTestPrefix, windowsPath } from "../support/wine/wine-prefix.mjs";

const probe = join(buildDir, "test-programs", "probe-download", "probe-download.exe");
const USER_AGENT = "VANTORIX-Setup";
// Large enough that the body arrives in several reads.
const BODY = randomBytes(300_000);
const LIMIT = 15_000;
const MAX = 1_000_000;
// How long past its limit a download may take to give up: a bound on
// correctness, not a timing goal. It is measured inside the probe around the
// download alone, so Wine's start on a busy machine does not count; a run
// that hangs is ended by the time limit of the probe's process.
const GRACE = 5_000;
// The limit for the cases that hold the download up.
const SHORT_LIMIT = 3_000;

let prefix;
let folder;
const servers = {};

before(async () => {
  folder = mkdtempSync(join(tmpdir(), "vx-download-"));
  let trusted, untrusted;
  [prefix, trusted, untrusted] = await Promise.all([
    createTestPrefix({ runtime: false }),
    createTestAuthority(join(folder, "trusted")),
    createTestAuthority(join(folder, "untrusted"), "VANTORIX Untrusted Root"),
  ]);
  await trustAuthority(prefix, trusted);
  // Wine's certificate check matches DNS names only, so servers are reached
  // as localhost (which Wine resolves to 127.0.0.1).
  servers.https = await startWebServer("https", await trusted.issueServer("localhost"));
  servers.untrusted = await startWebServer("https", await untrusted.issueServer("localhost"));
  servers.http = await startWebServer("http");
  servers.silent = await startSilentServer();
  servers.dripping = await startDrippingProxy(servers.https.port);
});
after(async () => {
  for (const server of Object.values(servers)) await server.close();
  await prefix?.remove();
  if (folder) rmSync(folder, { recursive: true, force: true });
});
beforeEach(() => {
  for (const server of Object.values(servers)) server.seen.length = 0;
});

/** An HTTP(S) server on localhost answering `respond`; `seen` lists each request. */
async function startWebServer(scheme, certificate) {
  const web = { seen: [] };
  const handler = (request, response) => {
    const userAgent = request.headers["user-agent"];
    web.seen.push({ method: request.method, path: request.url, userAgent });
    respond(request.url, response, web);
  };
  const { port, close } = await listenLocally(() =>
    scheme === "https"
      ? https.createServer(
          { cert: readFileSync(certificate.certPath), key: readFileSync(certificate.keyPath) },
          handler,
        )
      : http.createServer(handler),
  );
  return Object.assign(web, { port, origin: `${scheme}://localhost:${port}`, close });
}

/** Accepts connections and never says a word; `seen` counts them. */
async function startSilentServer() {
  const seen = [];
  const server = await listenLocally(() =>
    net.createServer((socket) => {
      seen.push("connection");
      socket.on("error", () => {});
    }),
  );
  return { seen, ...server };
}

/**
 * Relays to the HTTPS server, passing what the server sends one byte every
 * 100 ms: the TLS handshake itself trickles.
 */
async function startDrippingProxy(targetPort) {
  const seen = [];
  const server = await listenLocally(() =>
    net.createServer((client) => {
      seen.push("connection");
      const upstream = net.connect(targetPort, "127.0.0.1");
      const pending = [];
      const timer = setInterval(() => {
        if (pending.length) client.write(Buffer.from([pending.shift()]));
      }, 100);
      upstream.on("data", (data) => pending.push(...data));
      client.on("data", (data) => upstream.write(data));
      // Closing the server ends the client's side; the upstream goes with it.
      for (const socket of [client, upstream]) {
        socket.on("error", () => {});
        socket.on("close", () => {
          clearInterval(timer);
          client.destroy();
          upstream.destroy();
        });
      }
    }),
  );
  return { seen, ...server };
}

/** Calls `step` every `ms` until the connection closes. */
function every(response, ms, step) {
  const timer = setInterval(step, ms);
  response.socket.on("close", () => clearInterval(timer));
}

function redirect(response, status, location) {
  response.writeHead(status, { Location: location });
  response.end();
}

// The answers of the servers, by path.
function respond(path, response, server) {
  const other = (name) => servers[name].origin;
  const hop = /^\/(loop|ten|slow-hop)\/(\d+)$/.exec(path);
  if (hop) {
    const kind = hop[1];
    const n = Number(hop[2]);
    if (kind === "ten" && n === 10) return respond("/file", response, server);
    const next = () => redirect(response, 302, `/${kind}/${n + 1}`);
    return kind === "slow-hop" ? setTimeout(next, 1_000) : next();
  }
  switch (path) {
    case "/file":
      response.writeHead(200, { "Content-Length": BODY.length });
      return response.end(BODY);
    case "/chunked":
      response.writeHead(200, { "Content-Type": "application/octet-stream" });
      response.write(BODY.subarray(0, 100_000));
      return setTimeout(() => response.end(BODY.subarray(100_000)), 200);
    case "/missing":
      response.writeHead(404, { "Content-Length": 8 });
      return response.end("not here");
    case "/broken":
      response.writeHead(500, { "Content-Length": 6 });
      return response.end("broken");
    case "/chain/start":
      return redirect(response, 302, "next-1");
    case "/chain/next-1":
      return redirect(response, 301, "/chain/two?x=1");
    case "/chain/two?x=1":
      return redirect(response, 303, `${server.origin}/chain/three`);
    case "/chain/three":
      return redirect(response, 307, `//localhost:${server.port}/chain/../chain/four`);
    case "/chain/four":
      return redirect(response, 308, "../file");
    case "/up":
      return redirect(response, 302, `${other("https")}/file`);
    case "/down":
      return redirect(response, 302, `${other("http")}/file`);
    case "/stall":
      return;
    case "/slow-headers":
      response.socket.write("HTTP/1.1 200 OK\r\nX-Slow: ");
      return every(response, 200, () => response.socket.write("a"));
    case "/slow-body":
      response.writeHead(200, { "Content-Length": 100_000 });
      return every(response, 200, () => response.write("b"));
    case "/big":
      response.writeHead(200, { "Content-Length": 100_001 });
      return response.end(Buffer.alloc(100_001, 1));
    case "/big-chunked":
      response.writeHead(200, { "Content-Type": "application/octet-stream" });
      return every(response, 20, () => response.write(Buffer.alloc(16_384, 2)));
    case "/short":
      response.writeHead(200, { "Content-Length": 1_000 });
      response.write(Buffer.alloc(500, 3));
      return setTimeout(() => response.socket.destroy(), 200);
    case "/cut-mid-chunk":
      response.socket.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n");
      response.socket.write(Buffer.alloc(500, 5));
      return setTimeout(() => response.socket.destroy(), 200);
    case "/cut-chunked":
      response.writeHead(200, { "Content-Type": "application/octet-stream" });
      response.write(Buffer.alloc(500, 4));
      return setTimeout(() => response.socket.destroy(), 200);
    default:
      response.writeHead(404);
      return response.end();
  }
}

const wineEnv = () => ({ ...process.env, ...prefix.env });

let runs = 0;
/**
 * Runs the probe: downloads `url` into a new file of the prefix.
 * @returns {Promise<{ ok: boolean, message: string, bytes: number, elapsedMs: number,
 *   content: Buffer }>}
 */
async function download(url, { limit = LIMIT, max = MAX } = {}) {
  const file = join(folder, `download-${++runs}.bin`);
  // A download that hangs is ended long after its limit, and fails here.
  const { stdout } = await promisify(execFile)(
    "wine",
    [probe, url, windowsPath(file), String(limit), String(max)],
    { env: wineEnv(), timeout: limit + 60_000 },
  );
  const outcome = JSON.parse(stdout.trim());
  const content = readFileSync(file);
  assert.equal(content.length, outcome.bytes);
  return { ...outcome, content };
}

// WinHTTP keeps the chunked framing to itself, and Wine's takes the end of
// the connection for the end of a chunked body wherever it comes.
const WINE_CHUNKS = "Wine 8's WinHTTP takes a chunked body cut off anywhere for a whole one";

function assertEndedWithin(outcome, limit) {
  assert.ok(outcome.elapsedMs < limit + GRACE, `the download took ${outcome.elapsedMs} ms`);
}

const paths = (server) => server.seen.map((request) => request.path);
const hops = (kind, last) => Array.from({ length: last + 1 }, (_, n) => `/${kind}/${n}`);

// Shapes every server may answer in, over both schemes: where the download
// must end, what the file holds, and what the server was asked.
const cases = [
  {
    name: "a 200 answer's body lands in the file, fetched with one GET",
    path: "/file",
    ok: true,
    body: BODY,
    seen: ["/file"],
  },
  {
    name: "a body without a length (chunked) lands in the file whole",
    path: "/chunked",
    ok: true,
    body: BODY,
    seen: ["/chunked"],
  },
  {
    name: "404 fails and writes nothing",
    path: "/missing",
    message: /status 404/,
    body: Buffer.alloc(0),
    seen: ["/missing"],
  },
  {
    name: "500 fails and writes nothing",
    path: "/broken",
    message: /status 500/,
    body: Buffer.alloc(0),
    seen: ["/broken"],
  },
  {
    name: "a chain of redirects (relative, absolute-path, absolute, scheme-relative, dot segments) ends at the file",
    path: "/chain/start",
    ok: true,
    body: BODY,
    seen: [
      "/chain/start",
      "/chain/next-1",
      "/chain/two?x=1",
      "/chain/three",
      "/chain/four",
      "/file",
    ],
  },
  {
    name: "ten redirects are followed",
    path: "/ten/0",
    ok: true,
    body: BODY,
    seen: hops("ten", 10),
  },
  {
    name: "an eleventh redirect is refused",
    path: "/loop/0",
    message: /more than 10 redirects/,
    body: Buffer.alloc(0),
    seen: hops("loop", 10),
  },
  {
    name: "a server that never answers the request fails at the time limit",
    path: "/stall",
    limit: SHORT_LIMIT,
    message: /time limit of 3 s ran out/,
    body: Buffer.alloc(0),
    seen: ["/stall"],
  },
  {
    name: "headers that trickle a byte every 200 ms fail at the time limit",
    path: "/slow-headers",
    limit: SHORT_LIMIT,
    message: /time limit of 3 s ran out/,
    body: Buffer.alloc(0),
    seen: ["/slow-headers"],
  },
  {
    name: "a body that trickles a byte every 200 ms fails at the time limit",
    path: "/slow-body",
    limit: SHORT_LIMIT,
    message: /time limit of 3 s ran out while receiving the body/,
    seen: ["/slow-body"],
  },
  {
    name: "redirects answered after a second each share one time limit",
    path: "/slow-hop/0",
    limit: SHORT_LIMIT,
    message: /time limit of 3 s ran out/,
    body: Buffer.alloc(0),
    // As many hops as fit into the limit, however long Wine takes for each.
    seen: (seen) => {
      assert.ok(seen.length >= 2 && seen.length <= 3, `${seen.length} requests`);
      assert.deepEqual(seen, hops("slow-hop", seen.length - 1));
    },
  },
  {
    name: "a body announced larger than the bound is refused before it is read",
    path: "/big",
    max: 100_000,
    message: /announces 100001 bytes, more than the 100000 allowed/,
    body: Buffer.alloc(0),
    seen: ["/big"],
  },
  {
    name: "a body without a length that grows past the bound is refused",
    path: "/big-chunked",
    max: 100_000,
    message: /grows past the 100000 bytes allowed/,
    seen: ["/big-chunked"],
  },
  {
    name: "a body cut short of its Content-Length fails",
    path: "/short",
    message: /ended after 500 of 1000 bytes|connection/,
    seen: ["/short"],
  },
  {
    name: "a chunked body cut off inside a chunk fails",
    path: "/cut-mid-chunk",
    message: /connection|response/,
    seen: ["/cut-mid-chunk"],
    todo: WINE_CHUNKS,
  },
  {
    name: "a chunked body cut off between chunks, before the last one, fails",
    path: "/cut-chunked",
    message: /connection|response/,
    seen: ["/cut-chunked"],
    todo: WINE_CHUNKS,
  },
];

for (const scheme of ["https", "http"]) {
  describe(`${scheme}: answers the download meets`, () => {
    for (const c of cases) {
      test(c.name, { todo: c.todo }, async () => {
        const server = servers[scheme];
        const limit = c.limit ?? LIMIT;
        const outcome = await download(server.origin + c.path, { limit, max: c.max });
        assert.equal(outcome.ok, c.ok === true, outcome.message);
        if (c.message) assert.match(outcome.message, c.message);
        if (c.body) assert.ok(outcome.content.equals(c.body), `file holds ${outcome.bytes} bytes`);
        if (c.max) assert.ok(outcome.bytes <= c.max);
        assertEndedWithin(outcome, limit);
        if (typeof c.seen === "function") c.seen(paths(server));
        else assert.deepEqual(paths(server), c.seen);
      });
    }
  });
}

describe("what a download asks for and where it may go", () => {
  test("one GET with our User-Agent and nothing else", async () => {
    const outcome = await download(`${servers.https.origin}/file`);
    assert.equal(outcome.ok, true, outcome.message);
    assert.deepEqual(servers.https.seen, [{ method: "GET", path: "/file", userAgent: USER_AGENT }]);
  });

  test("a redirect from https down to http is refused before http is asked", async () => {
    const outcome = await download(`${servers.https.origin}/down`);
    assert.equal(outcome.ok, false);
    assert.match(outcome.message, /from https down to http/);
    assert.equal(outcome.bytes, 0);
    assert.deepEqual(paths(servers.https), ["/down"]);
    assert.deepEqual(servers.http.seen, []);
  });

  test("a redirect from http up to https is followed", async () => {
    const outcome = await download(`${servers.http.origin}/up`);
    assert.equal(outcome.ok, true, outcome.message);
    assert.ok(outcome.content.equals(BODY));
    assert.deepEqual(paths(servers.http), ["/up"]);
    assert.deepEqual(paths(servers.https), ["/file"]);
  });

  test("a server certificate from an authority the system does not trust is refused", async () => {
    const outcome = await download(`${servers.untrusted.origin}/file`);
    assert.equal(outcome.ok, false);
    assert.match(outcome.message, /secure|certificate/);
    assert.equal(outcome.bytes, 0);
    assert.deepEqual(servers.untrusted.seen, []);
  });

  test("an address that is not http or https is refused without a connection", async () => {
    const outcome = await download(`ftp://localhost:${servers.silent.port}/file`);
    assert.equal(outcome.ok, false);
    assert.match(outcome.message, /not an http or https address/);
    assert.deepEqual(servers.silent.seen, []);
  });
});

describe("connections that go nowhere", () => {
  test("a closed port fails at once", async () => {
    const closed = net.createServer();
    await new Promise((resolve) => closed.listen(0, "127.0.0.1", resolve));
    const port = closed.address().port;
    await new Promise((resolve) => closed.close(resolve));
    const outcome = await download(`https://localhost:${port}/file`);
    assert.equal(outcome.ok, false);
    assert.match(outcome.message, /connection to the server could not be made/);
    assert.ok(outcome.elapsedMs < LIMIT, `gave up after ${outcome.elapsedMs} ms`);
  });

  test("a server that accepts and never answers the TLS handshake fails at the time limit", async () => {
    const outcome = await download(`https://localhost:${servers.silent.port}/file`, {
      limit: SHORT_LIMIT,
    });
    assert.equal(outcome.ok, false);
    assert.match(outcome.message, /time limit of 3 s ran out/);
    assertEndedWithin(outcome, SHORT_LIMIT);
    assert.deepEqual(servers.silent.seen, ["connection"]);
  });

  test("a connection that trickles every byte, the TLS handshake too, fails at the time limit", async () => {
    const outcome = await download(`https://localhost:${servers.dripping.port}/file`, {
      limit: SHORT_LIMIT,
    });
    assert.equal(outcome.ok, false);
    assert.match(outcome.message, /time limit of 3 s ran out/);
    assertEndedWithin(outcome, SHORT_LIMIT);
    assert.deepEqual(servers.dripping.seen, ["connection"]);
  });
});
