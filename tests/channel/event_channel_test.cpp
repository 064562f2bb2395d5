#include <doctest/doctest.h>

#include "channel/event_channel.h"
#include "channel/events.h"
#include "support/fixtures/event_recorder.h"

using vx::Json;

TEST_CASE("an event becomes a call of window.__ev with its payload as JSON") {
  struct Case {
    const char* event;
    Json payload;
    const char* script;
  };
  const Case cases[] = {
      {"progress", Json{{"pct", 5}, {"msg", "Ordner wird angelegt …"}},
       R"(window.__ev("progress",{"pct":5,"msg":"Ordner wird angelegt …"}))"},
      {"done", R"(C:\Users\a "b"\VANTORIX.exe)",
       R"(window.__ev("done","C:\\Users\\a \"b\"\\VANTORIX.exe"))"},
      {"error", "</script><img src=x onerror=alert(1)>\n",
       R"(window.__ev("error","</script><img src=x onerror=alert(1)>\n"))"},
      {"checks", Json::array({Json{{"name", "Startet mit Windows"}, {"ok", false}}}),
       R"(window.__ev("checks",[{"name":"Startet mit Windows","ok":false}]))"},
      {"picked", "", R"(window.__ev("picked",""))"},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.event));
    CHECK(vx::eventScript(c.event, c.payload) == c.script);
  }
}

TEST_CASE("malformed text in a payload does not stop the event") {
  CHECK(vx::eventScript("warn", std::string("bad \xff byte")) ==
        "window.__ev(\"warn\",\"bad \xEF\xBF\xBD byte\")");
}

TEST_CASE("without a window nothing is sent; with one, events arrive in order") {
  vx::test::EventRecorder recorder;
  vx::WindowReference window;  // empty, as in the silent update
  vx::emit(window, "progress", Json{{"pct", 1}, {"msg", "lost"}});
  window.set(recorder.target());
  vx::emit(window, "progress", Json{{"pct", 5}, {"msg", "a"}});
  vx::emit(window, "warn", "b");
  auto events = recorder.events();
  REQUIRE(events.size() == 2);
  CHECK(events[0].name == "progress");
  CHECK(events[0].payload["pct"] == 5);
  CHECK(events[1].name == "warn");
  CHECK(events[1].payload == "b");
}

TEST_CASE("each typed sender sends its event with the page's payload shape") {
  vx::test::EventRecorder recorder;
  const vx::WindowReference& window = recorder.window();
  vx::sendProgress(window, 30, "Programmdateien werden kopiert …");
  vx::sendWarning(window, "Verknüpfung fehlgeschlagen: Desktop");
  vx::sendChecks(window, {{"VANTORIX.exe installiert", true}, {"Startet mit Windows", false}});
  vx::sendChecks(window, {});
  vx::sendPicked(window, "");
  vx::sendError(window, "Ordner X lässt sich nicht anlegen: Zugriff verweigert");
  vx::sendDone(window, "C:\\VANTORIX\\VANTORIX.exe");
  const std::vector<std::pair<std::string, nlohmann::json>> expected = {
      {"progress", {{"pct", 30}, {"msg", "Programmdateien werden kopiert …"}}},
      {"warn", "Verknüpfung fehlgeschlagen: Desktop"},
      {"checks", nlohmann::json::parse(R"([{"name":"VANTORIX.exe installiert","ok":true},
                                           {"name":"Startet mit Windows","ok":false}])")},
      {"checks", nlohmann::json::array()},
      {"picked", ""},
      {"error", "Ordner X lässt sich nicht anlegen: Zugriff verweigert"},
      {"done", "C:\\VANTORIX\\VANTORIX.exe"},
  };
  auto events = recorder.events();
  REQUIRE(events.size() == expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    INFO(expected[i].first);
    CHECK(events[i].name == expected[i].first);
    CHECK(events[i].payload == expected[i].second);
  }
}
