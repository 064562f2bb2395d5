// The window component on its own, for end-to-end tests of the window and its
// page bridge with the test browser runtime (tests/e2e/host_window.test.mjs).
// It binds a few test functions, loads a small page, runs the loop, closes
// the window as start-up does and removes the browser-data folder.
//   window_host.exe [fixed]
// Exit status: 0 when the browser-data folder is gone at the end, 1 when it
// is not, 2 when no window could be made.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/file_info.h"
#include "common/file_removal.h"
#include "common/handles.h"
#include "common/resource_ids.h"
#include "common/status.h"
#include "common/text.h"
#include "host/webview_window.h"

using namespace vx;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;
// Not the setup page's: the colour is the caller's to choose.
constexpr COLORREF kBackground = RGB(32, 64, 96);

// Records, before any script of its own runs, whether the bridge was there.
constexpr char kPage[] = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>window host</title>
<script>
  window.echoAtStart = typeof window.echo;
  window.seen = [];
</script></head>
<body>
  <a id="away" href="http://elsewhere.test/">away</a>
  <a id="popup" href="http://popup.test/" target="_blank">popup</a>
  <form id="form" action="http://elsewhere.test/form"><button id="submit">send</button></form>
</body></html>)html";

std::string dataFolder() {
  wchar_t temp[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  return toUtf8({temp, n}) + "vx-window-host-webview";
}

// Several threads post at once; each thread's scripts must arrive in order.
void postFromThreads(WebviewWindow& window, int threads, int each) {
  std::vector<std::thread> posting;
  for (int t = 0; t < threads; ++t) {
    posting.emplace_back([&window, t, each] {
      for (int i = 0; i < each; ++i) {
        std::string push =
            "window.seen.push([" + std::to_string(t) + "," + std::to_string(i) + "])";
        if (i % 2 == 0)
          window.postScript(push);
        else
          window.postWork([&window, push] { window.evaluateScript(push); });
      }
    });
  }
  // Posting never waits for the window's thread, so joining here is safe.
  for (std::thread& thread : posting)
    thread.join();
}

Json bindAll(WebviewWindow& window) {
  Json results = Json::array();
  auto bind = [&](std::string name, BoundFunction function) {
    results.push_back(Json{{name, window.bind(name, std::move(function))}});
  };
  bind("echo", boundFunction([](Json a, Json b) { return Json::array({a, b}); }));
  bind("add", boundFunction([](int a, int b) { return a + b; }));
  bind("fail", boundFunction([](std::string message) { return Status::failure(message); }));
  bind("throws", boundFunction([]() -> int { throw std::runtime_error("kaputt"); }));
  bind("post",
       boundFunction([&window](int threads, int each) { postFromThreads(window, threads, each); }));
  bind("hold", boundFunction([&window](bool held) { window.holdClose(held); }));
  bind("end", boundFunction([&window] { window.endLoop(); }));
  bind("echo", boundFunction([] { return 0; }));  // a name already bound
  return results;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    ComApartment com(COINIT_APARTMENTTHREADED);
    bool fixed = wcsstr(GetCommandLineW(), L"fixed") != nullptr;
    WindowOptions options;
    options.dataFolder = dataFolder();
    options.title = "Window host";
    options.width = kWidth;
    options.height = kHeight;
    options.iconId = VX_ICON_GROUP_ID;
    options.className = "WindowHost";
    options.pageBackground = kBackground;
    auto made = WebviewWindow::create(options);
    if (!made.ok())
      return 2;
    std::unique_ptr<WebviewWindow>& window = made.value();
    window->setSize(kWidth, kHeight, fixed ? SizeHint::Fixed : SizeHint::None);
    Json binds = bindAll(*window);
    window->bind("binds", boundFunction([binds] { return binds; }));
    if (!window->loadPage(kPage).ok())
      return 3;
    window->run();
    window->close();
    removeRecursively(options.dataFolder);
    return pathExists(options.dataFolder) ? 1 : 0;
  } catch (...) {
    return 3;
  }
}
