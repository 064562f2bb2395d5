#include <doctest/doctest.h>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/bridge_protocol.h"

using vx::CallOutcome;
using vx::Json;
using vx::PageCall;

TEST_CASE("a page message is a call only with an unsigned id, a name and an argument array") {
  struct Case {
    const char* message;
    bool call;
  };
  const Case cases[] = {
      {R"({"id":1,"name":"setupInfo","args":[]})", true},
      {R"({"args":[{"dir":"D:\\A"}],"name":"setupInstall","id":18446744073709551615})", true},
      {R"({"id":0,"name":"","args":[null],"extra":true})", true},
      {R"({"id":-1,"name":"setupInfo","args":[]})", false},
      {R"({"id":1.5,"name":"setupInfo","args":[]})", false},
      {R"({"id":"1","name":"setupInfo","args":[]})", false},
      {R"({"name":"setupInfo","args":[]})", false},
      {R"({"id":1,"name":7,"args":[]})", false},
      {R"({"id":1,"args":[]})", false},
      {R"({"id":1,"name":"setupPick","args":"C:\\"})", false},
      {R"({"id":1,"name":"setupPick","args":{"0":"C:\\"}})", false},
      {R"({"id":1,"name":"setupInfo"})", false},
      {R"("{\"id\":1,\"name\":\"setupInfo\",\"args\":[]}")", false},  // a posted string
      {R"([1,"setupInfo",[]])", false},
      {R"({"id":1,"name":"setupInfo","args":[])", false},  // cut short
      {"", false},
      {"null", false},
  };
  for (const Case& c : cases) {
    INFO(c.message);
    CHECK(vx::parsePageCall(c.message).has_value() == c.call);
  }
}

TEST_CASE("a parsed call keeps its id, name and arguments") {
  auto call = vx::parsePageCall(
      R"({"id":42,"name":"setupInstall","args":[{"dir":"C:\\Ä \"x\"","desktop":true},3]})");
  REQUIRE(call);
  CHECK(call->id == 42);
  CHECK(call->name == "setupInstall");
  CHECK(call->arguments == Json::parse(R"([{"dir":"C:\\Ä \"x\"","desktop":true},3])"));
}

TEST_CASE("settle scripts carry the outcome JSON-encoded") {
  struct Case {
    std::uint64_t id;
    CallOutcome outcome;
    const char* script;
  };
  const Case cases[] = {
      {1, CallOutcome::resolved(), "window.__vxBridge&&window.__vxBridge.settle(1,true,null);"},
      {7, CallOutcome::resolved(Json{{"dir", "C:\\\"a\""}, {"running", true}}),
       R"(window.__vxBridge&&window.__vxBridge.settle(7,true,{"dir":"C:\\\"a\"","running":true});)"},
      {8, CallOutcome::rejected("nicht installiert"),
       R"(window.__vxBridge&&window.__vxBridge.settle(8,false,"nicht installiert");)"},
      {9, CallOutcome::rejected("\");alert(1);//\n</script>"),
       R"(window.__vxBridge&&window.__vxBridge.settle(9,false,"\");alert(1);//\n</script>");)"},
      {10, CallOutcome::rejected(std::string("bad \xff byte")),
       "window.__vxBridge&&window.__vxBridge.settle(10,false,\"bad \xEF\xBF\xBD byte\");"},
      {18446744073709551615u, CallOutcome::resolved("VANTORIX wurde nicht gefunden"),
       R"(window.__vxBridge&&window.__vxBridge.settle(18446744073709551615,true,"VANTORIX wurde nicht gefunden");)"},
  };
  for (const Case& c : cases) {
    INFO(c.id);
    CHECK(vx::settleScript(c.id, c.outcome) == c.script);
  }
}

TEST_CASE("the binding script differs between names only in the name's JSON literal") {
  const std::string emptyLiteral = R"(("");)";
  std::string common = vx::bindingScript("");
  REQUIRE(common.ends_with(emptyLiteral));
  common.resize(common.size() - emptyLiteral.size());
  CHECK(common.find("postMessage") != std::string::npos);
  struct Case {
    const char* name;
    const char* literal;
  };
  const Case cases[] = {
      {"setupInfo", R"(("setupInfo");)"},
      {"a\");alert(1);//", R"(("a\");alert(1);//");)"},
      {"zeile\nzwei\\", R"(("zeile\nzwei\\");)"},
  };
  for (const Case& c : cases) {
    INFO(c.name);
    CHECK(vx::bindingScript(c.name) == common + c.literal);
  }
}

TEST_CASE("a call whose texts hold a lone surrogate is still a call, marked malformed") {
  struct Case {
    const char* message;
    bool call;
    bool malformed;
  };
  const Case cases[] = {
      {R"({"id":1,"name":"setupPick","args":["C:\\\ud800"]})", true, true},
      {R"({"id":1,"name":"setupPick","args":["\udc00C:\\"]})", true, true},
      {R"({"id":1,"name":"setupPick","args":["\ud800\ud800"]})", true, true},
      {R"({"id":1,"name":"setupPick","args":["\ude00\ud83d"]})", true, true},
      {R"({"id":1,"name":"setupPick","args":["\uDBFF"]})", true, true},
      {R"({"id":1,"name":"setupInstall","args":[{"dir\ud800":"x"}]})", true, true},
      {R"({"id":1,"name":"setupInstall","args":[{"dir":"\ud83d\ude00\ud83d"}]})", true, true},
      {R"({"id":1,"name":"setup\ud800","args":[]})", true, true},
      // Well-formed: a pair, and an escaped backslash before "ud800".
      {R"({"id":1,"name":"setupPick","args":["\ud83d\ude00"]})", true, false},
      {R"({"id":1,"name":"setupPick","args":["C:\\ud800"]})", true, false},
      {R"({"id":1,"name":"setupPick","args":["C:\\\\ud800"]})", true, false},
      // Not a call for other reasons.
      {R"({"id":1,"name":"setupPick","args":["\ud800"])", false, false},
      {R"({"id":"1","name":"setupPick","args":["\ud800"]})", false, false},
      {R"(["\ud800"])", false, false},
      {R"({"id":1,"name":"setupPick","args":["\ud80"]})", false, false},
  };
  for (const Case& c : cases) {
    INFO(c.message);
    std::optional<PageCall> call = vx::parsePageCall(c.message);
    REQUIRE(call.has_value() == c.call);
    if (call)
      CHECK(call->malformedText == c.malformed);
  }
  auto pair = vx::parsePageCall(R"({"id":1,"name":"setupPick","args":["\ud83d\ude00"]})");
  REQUIRE(pair);
  CHECK(pair->arguments == Json::array({"\xF0\x9F\x98\x80"}));
}

TEST_CASE("the runtime's message keeps a raw lone surrogate as its escape") {
  struct Case {
    std::wstring message;
    std::string text;
    bool malformed;
  };
  const Case cases[] = {
      {L"{\"id\":2,\"name\":\"setupOpen\",\"args\":[\"a\xD800\"]}",
       R"({"id":2,"name":"setupOpen","args":["a\ud800"]})", true},
      {L"{\"id\":2,\"name\":\"setupOpen\",\"args\":[\"\xDC00z\"]}",
       R"({"id":2,"name":"setupOpen","args":["\udc00z"]})", true},
      {L"{\"id\":2,\"name\":\"setupOpen\",\"args\":[\"\xD83D\xDE00\xC4\"]}",
       "{\"id\":2,\"name\":\"setupOpen\",\"args\":[\"\xF0\x9F\x98\x80\xC3\x84\"]}", false},
      {L"{\"id\":2,\"name\":\"setupOpen\",\"args\":[\"\xD83D\"]}",
       R"({"id":2,"name":"setupOpen","args":["\ud83d"]})", true},
  };
  for (const Case& c : cases) {
    INFO(c.text);
    std::string text = vx::pageMessageText(c.message);
    CHECK(text == c.text);
    std::optional<PageCall> call = vx::parsePageCall(text);
    REQUIRE(call);
    CHECK(call->malformedText == c.malformed);
  }
}

TEST_CASE("a call is answered whatever it holds") {
  vx::BoundFunction resolves = [](const Json&) { return CallOutcome::resolved(5); };
  vx::BoundFunction throws = [](const Json&) -> CallOutcome { throw std::runtime_error("kaputt"); };
  vx::BoundFunction throwsOther = [](const Json&) -> CallOutcome { throw 3; };
  PageCall good{1, "f", Json::array(), false};
  PageCall malformed{1, "f", Json::array({"\xEF\xBF\xBD"}), true};
  PageCall tooDeep{1, "f", Json::array(), false, true};
  struct Case {
    const char* name;
    const PageCall& call;
    const vx::BoundFunction* function;
    bool ok;
    const char* error;
  };
  const Case cases[] = {
      {"not bound", good, nullptr, false, "function not bound"},
      {"malformed", malformed, &resolves, false, "function argument holds malformed text"},
      {"nested too deeply", tooDeep, &resolves, false, "function arguments nested too deeply"},
      {"throws", good, &throws, false, "kaputt"},
      {"throws no exception", good, &throwsOther, false, "unexpected failure"},
      {"resolves", good, &resolves, true, ""},
  };
  for (const Case& c : cases) {
    INFO(c.name);
    CallOutcome outcome = vx::answerPageCall(c.call, c.function);
    CHECK(outcome.ok == c.ok);
    CHECK(outcome.error == c.error);
  }
}

namespace {

// A call to `name` whose one argument nests `levels` arrays deep, with text
// that looks like nesting in the innermost.
std::string nestedCall(std::size_t levels) {
  return R"({"id":9,"name":"setupInstall","args":[)" + std::string(levels, '[') + R"("[{\"[")" +
         std::string(levels, ']') + "]}";
}

}  // namespace

TEST_CASE("a message nested deeper than any call needs is refused unread, however deep") {
  struct Case {
    std::size_t levels;  // of the argument; the message adds two
    bool tooDeep;
  };
  const Case cases[] = {
      {1, false},                    // an options record is as deep
      {vx::kMaxNesting - 2, false},  // the deepest let through
      {vx::kMaxNesting - 1, true},   // one deeper
      {20000, true},                 // what overflowed the window thread's stack
      {1000000, true},
  };
  for (const Case& c : cases) {
    INFO(c.levels);
    std::optional<PageCall> call = vx::parsePageCall(nestedCall(c.levels));
    REQUIRE(call);
    CHECK(call->id == 9);
    CHECK(call->name == "setupInstall");
    CHECK(call->tooDeep == c.tooDeep);
    if (c.tooDeep) {
      CHECK(call->arguments == Json::array());
      vx::BoundFunction never = [](const Json&) -> CallOutcome {
        FAIL("a call nested too deeply ran");
        return CallOutcome::resolved();
      };
      CallOutcome outcome = vx::answerPageCall(*call, &never);
      CHECK_FALSE(outcome.ok);
      CHECK(outcome.error == "function arguments nested too deeply");
    } else {
      CHECK(call->arguments.size() == 1);
    }
  }
}

TEST_CASE("nesting is counted outside texts only, and in a message with a lone surrogate too") {
  std::string brackets(1000, '[');
  auto text = vx::parsePageCall(R"({"id":1,"name":"f","args":[")" + brackets + R"("]})");
  REQUIRE(text);
  CHECK_FALSE(text->tooDeep);
  auto deepMalformed = vx::parsePageCall(R"({"id":2,"name":"f","args":[)" + brackets +
                                         R"("\ud800")" + std::string(1000, ']') + "]}");
  REQUIRE(deepMalformed);
  CHECK(deepMalformed->malformedText);
  CHECK(deepMalformed->tooDeep);
}
