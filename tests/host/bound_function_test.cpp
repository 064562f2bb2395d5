#include <doctest/doctest.h>
#include <stdexcept>
#include <string>

#include "host/bound_function.h"

using vx::boundFunction;
using vx::CallOutcome;
using vx::Json;
using vx::Status;

namespace {

Json args(const char* text) {
  return Json::parse(text);
}

}  // namespace

TEST_CASE("a call with the wrong number or shape of arguments is rejected and does not run") {
  int runs = 0;
  auto none = boundFunction([&] { ++runs; });
  auto one = boundFunction([&](std::string) { ++runs; });
  auto two = boundFunction([&](const std::string&, bool) { ++runs; });
  struct Case {
    vx::BoundFunction* function;
    const char* arguments;
  };
  const Case cases[] = {
      {&none, R"([1])"},      {&none, R"([null])"},      {&one, R"([])"},
      {&one, R"(["a","b"])"}, {&one, R"({"0":"a"})"},    {&one, R"("a")"},
      {&two, R"(["a"])"},     {&two, R"(["a",true,1])"}, {&none, R"({})"},
  };
  for (const Case& c : cases) {
    INFO(c.arguments);
    CallOutcome outcome = (*c.function)(args(c.arguments));
    CHECK_FALSE(outcome.ok);
    CHECK(outcome.error == "function arguments mismatch");
  }
  CHECK(runs == 0);
  CHECK(none(Json::array()).ok);
  CHECK(one(args(R"(["a"])")).ok);
  CHECK(two(args(R"(["a",false])")).ok);
  CHECK(runs == 3);
}

TEST_CASE("an argument that does not decode rejects with the decoder's message") {
  int runs = 0;
  auto text = boundFunction([&](std::string) { ++runs; });
  auto number = boundFunction([&](int) { ++runs; });
  auto pair = boundFunction([&](std::string, bool) { ++runs; });
  struct Case {
    vx::BoundFunction* function;
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {&text, R"([5])", "[json.exception.type_error.302] type must be string, but is number"},
      {&text, R"([null])", "[json.exception.type_error.302] type must be string, but is null"},
      {&number, R"(["5"])", "[json.exception.type_error.302] type must be number, but is string"},
      {&pair, R"(["a","b"])",
       "[json.exception.type_error.302] type must be boolean, but is string"},
  };
  for (const Case& c : cases) {
    INFO(c.arguments);
    CallOutcome outcome = (*c.function)(args(c.arguments));
    CHECK_FALSE(outcome.ok);
    CHECK(outcome.error == c.message);
  }
  CHECK(runs == 0);
}

TEST_CASE("a text holding NUL anywhere in the arguments rejects and does not run") {
  int runs = 0;
  auto text = boundFunction([&](std::string) { ++runs; });
  auto any = boundFunction([&](Json) { ++runs; });
  struct Case {
    vx::BoundFunction* function;
    const char* arguments;
  };
  // JSON spells NUL as \u0000; each of these decodes, so only the NUL stops it.
  const Case refused[] = {
      {&text, R"(["C:\\x\u0000PSModulePath=C:\\evil"])"},
      {&text, R"(["\u0000"])"},
      {&text, R"(["D:\\Apps\u0000"])"},
      {&any, R"([{"dir":"C:\\x\u0000y","desktop":true}])"},
      {&any, R"([[1,["ok",{"deep":["\u0000"]}]]])"},
  };
  for (const Case& c : refused) {
    INFO(c.arguments);
    CallOutcome outcome = (*c.function)(args(c.arguments));
    CHECK_FALSE(outcome.ok);
    CHECK(outcome.error == "function argument holds a NUL character");
  }
  CHECK(runs == 0);
  // Look-alikes are ordinary text.
  CHECK(text(args(R"(["C:\\x\\0y"])")).ok);
  CHECK(text(args(R"(["\u2400"])")).ok);
  CHECK(any(args(R"([{"dir":"C:\\x","n":0,"b":false,"z":null}])")).ok);
  CHECK(runs == 3);
}

TEST_CASE("the function's result settles the promise") {
  struct Case {
    const char* name;
    vx::BoundFunction function;
    const char* arguments;
    bool ok;
    Json value;
    std::string error;
  };
  const Case cases[] = {
      {"void", boundFunction([] {}), "[]", true, nullptr, ""},
      {"Status success", boundFunction([] { return Status::success(); }), "[]", true, nullptr, ""},
      {"Status failure", boundFunction([] { return Status::failure("nicht installiert"); }), "[]",
       false, nullptr, "nicht installiert"},
      {"number", boundFunction([](int a, int b) { return a - b; }), "[3,4]", true, -1, ""},
      {"text", boundFunction([] { return std::string("C:\\\"x\""); }), "[]", true, "C:\\\"x\"", ""},
      {"record", boundFunction([] {
         return Json{{"version", "2.2.0"}, {"running", false}};
       }),
       "[]", true, Json{{"version", "2.2.0"}, {"running", false}}, ""},
      {"outcome as given", boundFunction([] { return CallOutcome::rejected("nein"); }), "[]", false,
       nullptr, "nein"},
      {"thrown error", boundFunction([]() -> int { throw std::runtime_error("kaputt"); }), "[]",
       false, nullptr, "kaputt"},
  };
  for (const Case& c : cases) {
    INFO(c.name);
    CallOutcome outcome = c.function(args(c.arguments));
    CHECK(outcome.ok == c.ok);
    CHECK(outcome.value == c.value);
    CHECK(outcome.error == c.error);
  }
}
