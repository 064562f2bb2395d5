// The line between the fake WebView2 runtime's DLL and the harness: one JSON
// object per line, over a loopback TCP connection the DLL opens.
//   DLL → harness: record {kind, ...} (what the host did), createView,
//     viewport {width, height, deviceScaleFactor} (CSS pixels, and device
//     pixels per CSS pixel), addScript {id, script}, navigate
//     {navigationId, html}, executeScript {id, script}, postWebMessage
//     {json | string}, navigationDecision {requestId, navigationId, cancel},
//     newWindowDecision {requestId, open}, windowState {requestId, window,
//     control}, mouse {action, x, y} (CSS pixels), focus, closed.
//   harness → DLL: scriptAdded {id}, scriptResult {id, json},
//     navigationCompleted {navigationId, success, status}, navigationRequest
//     {requestId, uri}, newWindowRequest {requestId, uri}, webMessage {json},
//     frame {width, height, bgra (base64, rows top first)}, closeWindow,
//     inspectWindow {requestId}, moveWindow {requestId, dx, dy},
//     activateOtherWindow {requestId}, activateWindow {requestId},
//     changeDpi {requestId, dpi, left?, top?}.
// Methods of the harness (host-harness.mjs), which owns socket, requests and
// nextRequest; it hands each message received to its receive().
export const wire = {
  accept(socket) {
    this.socket = socket;
    let pending = "";
    socket.setEncoding("utf8");
    socket.on("data", (text) => {
      pending += text;
      let end;
      while ((end = pending.indexOf("\n")) >= 0) {
        const line = pending.slice(0, end);
        pending = pending.slice(end + 1);
        this.receive(JSON.parse(line));
      }
    });
    socket.on("error", () => {});
  },

  send(message) {
    this.socket?.write(`${JSON.stringify(message)}\n`);
  },

  // A question to the runtime; rejected when no answer comes (the program ended).
  request(message, timeout = 30_000) {
    const requestId = ++this.nextRequest;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.requests.delete(requestId);
        reject(new Error(`no answer to ${message.type} within ${timeout} ms`));
      }, timeout);
      this.requests.set(requestId, (answer) => {
        clearTimeout(timer);
        resolve(answer);
      });
      this.send({ ...message, requestId });
    });
  },

  answer(message) {
    const resolve = this.requests.get(message.requestId);
    this.requests.delete(message.requestId);
    resolve?.(message);
  },
};
