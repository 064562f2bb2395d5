// Local servers for the runtime gate's tests: any kind of Node server made to
// listen on loopback and to close at once, and an HTTPS server with a
// certificate of the test authority that records every request.
import { createServer } from "node:https";
import { readFileSync } from "node:fs";

/**
 * Makes a server of `makeServer()` listen on each loopback address in `hosts`,
 * all on one port; close() ends the connections still open too, since a
 * stalled exchange would otherwise keep a server open for ever.
 * @param {() => import("node:net").Server} makeServer
 * @param {{ port?: number, hosts?: string[] }} [options] port 0 for any free port
 * @returns {Promise<{ port: number, close: () => Promise<void> }>}
 */
export async function listenLocally(makeServer, { port = 0, hosts = ["127.0.0.1"] } = {}) {
  const servers = [];
  const sockets = new Set();
  for (const host of hosts) {
    const server = makeServer();
    server.on("connection", (socket) => {
      sockets.add(socket);
      socket.on("close", () => sockets.delete(socket));
    });
    const listening = await new Promise((resolve) => {
      server.once("error", () => resolve(false));
      server.listen(port, host, () => resolve(true));
    });
    // A machine without IPv6 has no ::1; the first address must work.
    if (!listening) {
      if (servers.length === 0) throw new Error(`cannot listen on ${host}:${port}`);
      continue;
    }
    servers.push(server);
    port = server.address().port;
  }
  return {
    port,
    async close() {
      for (const socket of sockets) socket.destroy();
      await Promise.all(servers.map((s) => new Promise((resolve) => s.close(resolve))));
    },
  };
}

/**
 * An HTTPS server on both loopback addresses, since a program under Wine may
 * resolve "localhost" to either.
 * @param {{ certPath: string, keyPath: string }} certificate
 * @param {(request, response) => void} handler
 * @param {number} [port] 0 for any free port
 * @returns {Promise<{ port: number, requests: { method: string, url: string,
 *   headers: object }[], close: () => Promise<void> }>}
 */
export async function startHttpsServer(certificate, handler, port = 0) {
  const requests = [];
  const options = {
    cert: readFileSync(certificate.certPath),
    key: readFileSync(certificate.keyPath),
  };
  const server = await listenLocally(
    () =>
      createServer(options, (request, response) => {
        requests.push({ method: request.method, url: request.url, headers: request.headers });
        handler(request, response);
      }),
    { port, hosts: ["127.0.0.1", "::1"] },
  );
  return { ...server, requests };
}
