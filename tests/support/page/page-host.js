// Stand-in for the setup program's side of the page bridge, injected before
// the page's own scripts. It binds the seven calls the way the real host does
// (promise-returning globals that receive JSON and check their argument
// count), records every call, and answers as the test configured.
// installFakeHost({ answers: { setupInfo: { resolve: {...} } | { reject: "msg" } | { hold: true } } })
function installFakeHost(config) {
  const arity = {
    setupInfo: 0,
    setupPick: 1,
    setupInstall: 1,
    setupLaunch: 0,
    setupOpen: 1,
    setupClose: 0,
    setupUninstall: 0,
  };
  const calls = [];
  const held = {};

  for (const [name, count] of Object.entries(arity)) {
    window[name] = (...args) => {
      calls.push({
        name,
        // The real bridge carries arguments as JSON; so does this one.
        args: JSON.parse(JSON.stringify(args)),
        evReady: typeof window.__ev === "function",
      });
      if (args.length !== count) return Promise.reject("function arguments mismatch");
      const answer = (config.answers || {})[name] || { resolve: null };
      if (answer.hold) {
        return new Promise((resolve, reject) => {
          held[name] = { resolve, reject };
        });
      }
      if ("reject" in answer) return Promise.reject(answer.reject);
      return Promise.resolve(JSON.parse(JSON.stringify(answer.resolve ?? null)));
    };
  }

  window.__host = {
    calls,
    // Settles a call that was configured with { hold: true }.
    settle(name, outcome) {
      const h = held[name];
      if ("reject" in outcome) h.reject(outcome.reject);
      else h.resolve(outcome.resolve ?? null);
    },
    // Delivers an event as the host does: a call of window.__ev with a value
    // built from JSON.
    emit(t, d) {
      window.__ev(t, JSON.parse(JSON.stringify(d)));
    },
  };
}
