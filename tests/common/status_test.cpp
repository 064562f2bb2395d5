// A failure keeps its code beside its text, through every step that names
// itself on the way up, and says both when described; the last error is read
// before anything can change it.
#include <windows.h>

#include <doctest/doctest.h>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/handles.h"
#include "common/status.h"

TEST_CASE("a failure's code survives the steps it passes and is described with its kind") {
  struct Case {
    const char* name;
    vx::Status failure;
    vx::CodeKind kind;
    unsigned long code;
    const char* described;  // what describe() gives after two steps named it
  };
  const Case cases[] = {
      {"a Windows error", vx::windowsFailure("C:\\x", ERROR_ACCESS_DENIED),
       vx::CodeKind::WindowsError, 5, " [Windows error 5]"},
      {"an HRESULT, written as the system writes them",
       vx::hresultFailure("asking for the controller", E_FAIL), vx::CodeKind::Hresult, 0x80004005ul,
       " [HRESULT 0x80004005]"},
      {"a rule of ours, without a code", vx::Status::failure("no runtime"), vx::CodeKind::None, 0,
       "no runtime"},
  };
  for (const Case& c : cases) {
    INFO(c.name);
    vx::Status up = c.failure.within("inner").within("outer");
    CHECK_FALSE(up.ok());
    CHECK(up.message() == "outer: inner: " + c.failure.message());
    CHECK(up.codeKind() == c.kind);
    CHECK(up.code() == c.code);
    const std::string text = vx::describe(up);
    CHECK(text.rfind("outer: inner: ", 0) == 0);
    CHECK(text.size() >= std::string(c.described).size());
    CHECK(text.compare(text.size() - std::string(c.described).size(), std::string::npos,
                       c.described) == 0);
  }
}

TEST_CASE("a success stays a success whatever step names it, and says nothing") {
  vx::Status up = vx::Status::success().within("outer");
  CHECK(up.ok());
  CHECK(up.message().empty());
  CHECK(up.codeKind() == vx::CodeKind::None);
  CHECK(vx::describe(up).empty());
}

TEST_CASE("the last error is read where the call failed, and the object's name joined after") {
  const std::string path = "C:\\vx-no-such-folder\\setup.txt";
  vx::FileHandle file(CreateFileW(L"C:\\vx-no-such-folder\\setup.txt", GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  REQUIRE_FALSE(file);
  vx::Status failed = vx::lastErrorFailure({"opening ", path, " for reading"});
  CHECK(failed.codeKind() == vx::CodeKind::WindowsError);
  CHECK(failed.code() == ERROR_PATH_NOT_FOUND);
  CHECK(failed.message() ==
        "opening " + path + " for reading: " + vx::systemMessage(ERROR_PATH_NOT_FOUND));
}

// Text built for the failure would be built, and its memory taken, before the
// code is read: such a piece is refused when compiling. Literals, views and
// text held elsewhere are taken as they are.
static_assert(!std::is_convertible_v<std::string, vx::ExistingText>);
static_assert(std::is_convertible_v<const std::string&, vx::ExistingText>);
static_assert(std::is_convertible_v<std::string_view, vx::ExistingText>);
static_assert(std::is_convertible_v<const char*, vx::ExistingText>);
