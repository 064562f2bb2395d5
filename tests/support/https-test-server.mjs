// A local HTTPS server for the runtime gate's tests, with a certificate of
// the test authority. It listens on both loopback addresses, since a program
// under Wine may resolve "localhost" to either, and records every request.
import { createServer } from "node:https";
import { readFileSync } from "node:fs";

/**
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
  const servers = [];
  const sockets = new Set();
  for (const host of ["127.0.0.1", "::1"]) {
    const server = createServer(options, (request, response) => {
      requests.push({ method: request.method, url: request.url, headers: request.headers });
      handler(request, response);
    });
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
    requests,
    async close() {
      // A stalled exchange would otherwise keep the server open for ever.
      for (const socket of sockets) socket.destroy();
      await Promise.all(servers.map((s) => new Promise((resolve) => s.close(resolve))));
    },
  };
}
