// The four-step wizard: Welcome, Options, Installing, Done. The only code in
// the page that talks to the host. It writes German; the translation layer
// follows on its own.

var info = {};

function $(id) {
  return document.getElementById(id);
}

// Every host call goes through here, so a call the host does not answer (or
// did not bind) turns into a rejected promise instead of a thrown error.
function call(name) {
  var args = Array.prototype.slice.call(arguments, 1);
  return new Promise(function (resolve) {
    resolve(window[name].apply(window, args));
  });
}

function ignore(p) {
  p.catch(function () {});
}

function show(n) {
  var hadFocus = document.activeElement;
  document.querySelectorAll(".pane").forEach(function (pane) {
    pane.classList.toggle("on", pane.id === "s" + n);
  });
  document.querySelectorAll("#steps li").forEach(function (li, i) {
    var badge = li.querySelector("i");
    if (i < n - 1) {
      li.className = "done";
      badge.textContent = "✓";
    } else {
      li.className = i === n - 1 ? "on" : "";
      badge.textContent = String(i + 1);
    }
    // What the highlight shows, said to screen readers.
    if (i === n - 1) li.setAttribute("aria-current", "step");
    else li.removeAttribute("aria-current");
  });
  // A keyboard user whose button just vanished continues in the new pane.
  if (hadFocus && hadFocus.closest(".pane") && !hadFocus.closest(".pane.on")) {
    $("s" + n).focus({ preventScroll: true });
  }
}

function pick() {
  ignore(call("setupPick", $("dir").value));
}

function go() {
  show(3);
  $("perr").replaceChildren();
  $("retry").hidden = true;
  // The folder goes as typed; the host trims it and falls back to its default.
  ignore(
    call("setupInstall", {
      dir: $("dir").value,
      desktop: $("desk").checked,
      startMenu: $("start").checked,
      autostart: $("auto").checked,
    }),
  );
}

var finishing = false;

function finish() {
  // A second click must not start the application twice.
  if (finishing) return;
  finishing = true;
  var launched = $("launch").checked ? call("setupLaunch") : Promise.resolve();
  launched
    .catch(function () {})
    .then(function () {
      ignore(call("setupClose"));
    });
}

function help() {
  if (info.site) ignore(call("setupOpen", info.site + "/#anleitung"));
}

function uninstall() {
  ignore(call("setupUninstall"));
}

// A picked folder always ends in the product's own folder, unless the user
// already chose one by that name.
function folderFor(p) {
  if (p.toLowerCase().endsWith("\\vantorix")) return p;
  return p.replace(/\\$/, "") + "\\VANTORIX";
}

function note(text, cls) {
  var div = document.createElement("div");
  div.className = cls;
  div.textContent = text;
  return div;
}

function checkItem(item) {
  var li = document.createElement("li");
  if (!item.ok) li.className = "no";
  var mark = document.createElement("b");
  mark.textContent = item.ok ? "✓" : "!";
  li.append(mark, document.createTextNode(item.name));
  return li;
}

// Host texts always go in as text nodes: a message holding markup shows it.
var handlers = {
  progress: function (d) {
    $("pbar").style.width = d.pct + "%";
    $("pbar").parentElement.setAttribute("aria-valuenow", String(d.pct));
    $("pmsg").textContent = d.msg;
  },
  done: function () {
    setTimeout(function () {
      show(4);
    }, 400);
  },
  error: function (d) {
    var err = note(d, "note err");
    // Read out at once; and the host's messages are German in either language.
    err.setAttribute("role", "alert");
    err.lang = "de";
    $("perr").replaceChildren(err);
    $("retry").hidden = false;
  },
  warn: function (d) {
    $("perr").append(note(d, "note"));
  },
  checks: function (d) {
    $("checks").replaceChildren.apply($("checks"), d.map(checkItem));
  },
  picked: function (d) {
    if (d) $("dir").value = folderFor(d);
  },
};

window.__ev = function (t, d) {
  if (Object.prototype.hasOwnProperty.call(handlers, t)) handlers[t](d);
};

function updateVariant(i) {
  var link = document.createElement("span");
  link.className = "link";
  link.textContent = "VANTORIX stattdessen entfernen";
  link.tabIndex = 0;
  link.setAttribute("role", "button");
  link.onclick = uninstall;
  $("footL").replaceChildren(link);
  $("intro").textContent =
    "Version " +
    i.installed +
    " ist schon installiert. Das Setup bringt sie auf " +
    i.version +
    ". Konten und Einstellungen bleiben erhalten.";
  $("go1").textContent = "Aktualisieren";
  $("s1").querySelector("h1").textContent = "VANTORIX aktualisieren";
}

function fill(i) {
  if (!i || typeof i !== "object") return;
  info = i;
  $("dir").value = typeof i.dir === "string" ? i.dir : "";
  $("ver").textContent = "Version " + i.version;
  $("auto").checked = i.autostart === true;
  if (typeof i.installed === "string" && i.installed !== "") updateVariant(i);
  if (i.running === true) $("runNote").hidden = false;
}

// Elements that act as buttons without being buttons answer Enter and Space.
document.addEventListener("keydown", function (e) {
  if (e.key !== "Enter" && e.key !== " ") return;
  var el = e.target;
  if (!(el instanceof Element) || !el.matches(".pane [tabindex='0']")) return;
  e.preventDefault();
  el.click();
});

// __ev exists above, so no event can arrive before its handler.
call("setupInfo").then(fill, function () {
  // Without setup information the page keeps its fresh-install defaults.
});
