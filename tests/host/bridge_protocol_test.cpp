#include <doctest/doctest.h>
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
