// What the page asks of the network. The host's own document is served from
// memory; a navigation the page starts goes to the host first
// (NavigationStarting) and happens only if the host lets it; a window the
// page opens goes to the host first too (NewWindowRequested); nothing
// reaches the network.

/** Where the document of NavigateToString is served. */
export const DOCUMENT_URL = "http://webview.test/";
// The real runtime's string documents are about:blank with an opaque origin,
// so local storage throws there; a sandboxed document (no allow-same-origin)
// has an opaque origin too.
const DOCUMENT_POLICY = "sandbox allow-scripts allow-forms allow-modals allow-popups";

// Methods of the harness (host-harness.mjs); the page relay routes every
// request of the page's context here.
export const routing = {
  async route(route) {
    const request = route.request();
    const page = pageOf(request);
    if (page === this.page && request.url() === DOCUMENT_URL && this.expectingDocument) {
      this.expectingDocument = false;
      return route.fulfill({
        status: 200,
        headers: {
          "Content-Type": "text/html; charset=utf-8",
          "Content-Security-Policy": DOCUMENT_POLICY,
        },
        body: this.html,
      });
    }
    if (!request.isNavigationRequest()) return route.abort();
    if (page !== this.page) return this.routeNewWindow(route);
    if (request.frame() !== page.mainFrame()) return route.abort();
    const decision = await this.request({ type: "navigationRequest", uri: request.url() }).catch(
      () => ({ cancel: true }),
    );
    if (decision.cancel) return route.abort("aborted");
    page.once("load", () =>
      this.send({
        type: "navigationCompleted",
        navigationId: decision.navigationId,
        success: true,
      }),
    );
    return route.fulfill({ status: 200, contentType: "text/html", body: "<!doctype html>" });
  },

  async routeNewWindow(route) {
    const uri = route.request().url();
    const { open } = await this.request({ type: "newWindowRequest", uri }).catch(() => ({
      open: false,
    }));
    if (open) {
      this.openedWindows.push(uri);
      return route.fulfill({ status: 200, contentType: "text/html", body: "<!doctype html>" });
    }
    await route.abort("aborted");
    // Chromium made the window already; the host's answer closes it again.
    await (await this.newestWindow())?.close();
    this.refusedWindows.push(uri);
  },

  // The window Chromium just opened for the page, once playwright has it.
  newestWindow() {
    const context = this.page.context();
    const known = context.pages().filter((p) => p !== this.page);
    if (known.length > this.openedWindows.length) return Promise.resolve(known.at(-1));
    return context.waitForEvent("page", { timeout: 5000 }).catch(() => null);
  },
};

// The page a request belongs to; null for a new window's first navigation,
// which Chromium issues before the window's frame exists.
function pageOf(request) {
  try {
    return request.frame().page();
  } catch {
    return null;
  }
}
