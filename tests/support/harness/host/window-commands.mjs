// The host's window, inspected and moved by the fake runtime inside the
// program, as Windows and the user would: questions over the wire, each
// answered with the window's state afterwards.

// Methods of the harness (host-harness.mjs).
export const windowCommands = {
  /**
   * The host's window as Windows reports it now (title, client, style, dpi,
   * …), with the control's scale as the runtime holds it (control:
   * rasterizationScale, shouldDetectMonitorScaleChanges, boundsMode,
   * zoomFactor, monitorDpi, bounds).
   */
  async windowState() {
    return withControl(await this.request({ type: "inspectWindow" }));
  },

  /**
   * The monitor's DPI changes under the window, as when it is dragged to a
   * monitor of another scale or the user changes the scale: the window gets
   * WM_DPICHANGED with a rectangle scaled for the new DPI at its own top-left
   * corner or at the one given, and the control follows where it detects
   * changes. Gives the window's state afterwards.
   * @param {number} dpi
   * @param {{ left: number, top: number }} [corner]
   */
  async changeDpi(dpi, corner = {}) {
    const answer = await this.request({ type: "changeDpi", dpi, ...corner });
    // The new viewports came before the answer: the page has them once
    // the steps queued so far are done.
    await this.queue;
    return withControl(answer);
  },

  /** Moves the host's window by dx, dy pixels; gives its state afterwards. */
  async moveWindow(dx, dy) {
    const { window } = await this.request({ type: "moveWindow", dx, dy });
    return window;
  },

  /**
   * Activates another top-level window, as when the user turns to another
   * program; gives the host's window's state afterwards.
   */
  async activateOtherWindow() {
    const { window } = await this.request({ type: "activateOtherWindow" });
    return window;
  },

  /** Activates the host's window again (SetForegroundWindow); gives its state. */
  async activateWindow() {
    const { window } = await this.request({ type: "activateWindow" });
    return window;
  },

  /** Asks the runtime to close the host's window, as its close button does. */
  closeWindow() {
    this.send({ type: "closeWindow" });
  },
};

function withControl({ window, control }) {
  return window.exists ? { ...window, control } : window;
}
