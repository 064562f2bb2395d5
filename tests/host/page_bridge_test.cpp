// The bridge on its own, as the window drives it: page messages in, posted
// work and settle scripts out, with the window's thread played by a queue.
#include <deque>
#include <doctest/doctest.h>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/page_bridge.h"

namespace {

using vx::CallOutcome;
using vx::Json;

// The window's thread: posted work waits until run() takes it, oldest first,
// including work posted meanwhile; scripts land in the page.
struct FakeWindow {
  std::deque<std::function<void()>> posted;
  std::vector<std::string> page;
  std::vector<std::string> documentScripts;
  bool refuseScripts = false;
  vx::PageBridge bridge{[this](std::function<void()> work) { posted.push_back(std::move(work)); },
                        [this](std::string_view script) { page.emplace_back(script); }};

  bool bind(std::string name, vx::BoundFunction function) {
    return bridge.bind(std::move(name), std::move(function), [this](std::string_view script) {
      if (refuseScripts)
        return false;
      documentScripts.emplace_back(script);
      return true;
    });
  }
  void run() {
    while (!posted.empty()) {
      auto work = std::move(posted.front());
      posted.pop_front();
      work();
    }
  }
};

std::string call(std::uint64_t id, const char* name, Json args = Json::array()) {
  return Json{{"id", id}, {"name", name}, {"args", std::move(args)}}.dump();
}

}  // namespace

TEST_CASE("every call the page makes is settled, whatever its function does") {
  struct Case {
    const char* name;
    const char* called;  // the name the page calls
    vx::BoundFunction function;
    std::string settle;  // the one script the page gets
  };
  const Case cases[] = {
      {"a bound function's value", "f", [](const Json&) { return CallOutcome::resolved(5); },
       vx::settleScript(1, CallOutcome::resolved(5))},
      {"an unbound name", "g", [](const Json&) { return CallOutcome::resolved(5); },
       vx::settleScript(1, CallOutcome::rejected(vx::kNotBound))},
      {"a thrown standard exception", "f",
       [](const Json&) -> CallOutcome { throw std::runtime_error("kaputt"); },
       vx::settleScript(1, CallOutcome::rejected("kaputt"))},
      {"a thrown value of no standard type", "f", [](const Json&) -> CallOutcome { throw 42; },
       vx::settleScript(1, CallOutcome::rejected("unexpected failure"))},
  };
  for (const Case& c : cases) {
    INFO(c.name);
    FakeWindow window;
    REQUIRE(window.bind("f", c.function));
    window.bridge.receive(call(1, c.called));
    window.run();
    CHECK(window.page == std::vector<std::string>{c.settle});
  }
}

TEST_CASE("calls run after the runtime's callback returns, and are answered in their order") {
  FakeWindow window;
  std::vector<int> ran;
  REQUIRE(window.bind("f", vx::boundFunction([&ran](int n) {
                        ran.push_back(n);
                        return n * 10;
                      })));
  window.bridge.receive(call(1, "f", Json::array({1})));
  window.bridge.receive("not a call");
  window.bridge.receive(call(2, "f", Json::array({2})));
  CHECK(ran.empty());  // nothing runs inside the runtime's callback
  window.run();
  CHECK(ran == std::vector<int>{1, 2});
  CHECK(window.page == std::vector<std::string>{vx::settleScript(1, CallOutcome::resolved(10)),
                                                vx::settleScript(2, CallOutcome::resolved(20))});
}

TEST_CASE("a name is bound once, and stays free when the runtime refuses its script") {
  FakeWindow window;
  auto one = [](const Json&) { return CallOutcome::resolved(1); };
  CHECK(window.bind("f", one));
  CHECK_FALSE(window.bind("f", one));
  CHECK_FALSE(window.bind("g", vx::BoundFunction()));
  window.refuseScripts = true;
  CHECK_FALSE(window.bind("h", one));
  window.refuseScripts = false;
  CHECK(window.documentScripts == std::vector<std::string>{vx::bindingScript("f")});
  window.bridge.receive(call(3, "h"));
  window.run();
  CHECK(window.page ==
        std::vector<std::string>{vx::settleScript(3, CallOutcome::rejected(vx::kNotBound))});
  CHECK(window.bind("h", one));
}

TEST_CASE("a message nested 20,000 levels deep is answered with an error, and the bridge goes on") {
  FakeWindow window;
  int ran = 0;
  REQUIRE(window.bind("setupInstall", vx::boundFunction([&ran](Json) { ++ran; })));
  const std::size_t levels = 20000;
  window.bridge.receive(R"({"id":5,"name":"setupInstall","args":[)" + std::string(levels, '[') +
                        std::string(levels, ']') + "]}");
  window.bridge.receive(call(6, "setupInstall", Json::array({Json::object()})));
  window.run();
  CHECK(ran == 1);
  CHECK(window.page ==
        std::vector<std::string>{
            vx::settleScript(5, CallOutcome::rejected("function arguments nested too deeply")),
            vx::settleScript(6, CallOutcome::resolved())});
}
