// Translation layer. The page and the host write German only; this layer
// rewrites text nodes as they appear, so nothing else needs to know the
// language. It runs in the head, before the body exists, so the observer sees
// every node the parser adds.

// A Map rather than an object: a host text such as "constructor" must not
// find an inherited property.
var I18N_EXACT = new Map(I18N.exact);
var I18N_PATS = I18N.pats.map(function (p) {
  return { re: new RegExp(p[0]), tpl: p[1] };
});

// Source text and last output per text node. Weak, so nodes that the page
// drops are not kept alive by the layer.
var trOrig = new WeakMap();
var trDone = new WeakMap();
var trBusy = false;

var LANG = (function () {
  var nav = navigator.language || "de";
  var lang = /^de(?!\w)/i.test(nav) ? "de" : "en";
  try {
    var stored = localStorage.getItem("lang");
    if (stored) lang = stored;
  } catch (e) {
    // No storage for this page: the choice lasts while the page is open.
  }
  return lang;
})();

function trText(t) {
  if (LANG === "de" || !t) return t;
  var c = t.trim();
  if (!c) return t;
  var out = I18N_EXACT.has(c) ? I18N_EXACT.get(c) : trPattern(c);
  if (out === null) return t;
  // A function, so "$" in host texts is never read as a replacement pattern.
  return t.replace(c, function () {
    return out;
  });
}

function trPattern(c) {
  for (var i = 0; i < I18N_PATS.length; i++) {
    var m = I18N_PATS[i].re.exec(c);
    if (!m) continue;
    var g = 1;
    return I18N_PATS[i].tpl.replace(/\{\}/g, function () {
      var v = m[g++];
      return v === undefined ? "" : v;
    });
  }
  return null;
}

function trSkipped(el) {
  var name = el.nodeName.toUpperCase();
  return name === "SCRIPT" || name === "STYLE";
}

function trNode(n) {
  if (n.nodeType === Node.TEXT_NODE) {
    if (!n.parentNode || trSkipped(n.parentNode)) return;
    var cur = n.nodeValue;
    // Text that no longer matches our last output was written by someone
    // else: it becomes the new source.
    if (!trDone.has(n) || trDone.get(n) !== cur) trOrig.set(n, cur);
    var out = trText(trOrig.get(n));
    trDone.set(n, out);
    if (out !== cur) n.nodeValue = out;
  } else if (n.nodeType === Node.ELEMENT_NODE) {
    if (trSkipped(n)) return;
    for (var c = n.firstChild; c; c = c.nextSibling) trNode(c);
  }
}

new MutationObserver(function (records) {
  if (trBusy) return;
  trBusy = true;
  try {
    records.forEach(function (r) {
      if (r.type === "characterData") trNode(r.target);
      else r.addedNodes.forEach(trNode);
    });
  } finally {
    trBusy = false;
  }
}).observe(document.documentElement, { childList: true, characterData: true, subtree: true });

function setLang(l) {
  LANG = l;
  // The document says which language its text is in, for screen readers,
  // hyphenation and spelling. Any code but "de" shows English.
  document.documentElement.lang = l === "de" ? "de" : "en";
  try {
    localStorage.setItem("lang", l);
  } catch (e) {
    // See above: storage may be refused.
  }
  trBusy = true;
  try {
    trNode(document.body);
  } finally {
    trBusy = false;
  }
  var sw = document.getElementById("langSw");
  if (!sw) return;
  sw.querySelectorAll("b").forEach(function (b) {
    b.classList.toggle("on", b.dataset.l === l);
    b.setAttribute("aria-pressed", String(b.dataset.l === l));
  });
}
