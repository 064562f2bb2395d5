// The DE/EN switch in the window's top-right corner. Built once the body is
// parsed; setLang then applies the language chosen at load to the whole page.
document.addEventListener("DOMContentLoaded", function () {
  var sw = document.createElement("div");
  sw.id = "langSw";
  [
    ["de", "DE"],
    ["en", "EN"],
  ].forEach(function (pair) {
    var b = document.createElement("b");
    b.dataset.l = pair[0];
    b.textContent = pair[1];
    // Bold elements are not controls by nature; keyboard users still need them.
    b.tabIndex = 0;
    b.setAttribute("role", "button");
    sw.appendChild(b);
  });
  sw.addEventListener("click", function (e) {
    var b = e.target.closest("b");
    if (b) setLang(b.dataset.l);
  });
  sw.addEventListener("keydown", function (e) {
    if (e.key !== "Enter" && e.key !== " ") return;
    var b = e.target.closest("b");
    if (!b) return;
    e.preventDefault();
    setLang(b.dataset.l);
  });
  document.body.appendChild(sw);
  setLang(LANG);
});
