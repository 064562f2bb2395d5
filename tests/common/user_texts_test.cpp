#include <doctest/doctest.h>
#include <string>

#include "common/user_texts.h"

using namespace vx;

TEST_CASE("fillText puts the values into the slots in order, unchanged") {
  struct Case {
    const char* text;
    std::initializer_list<std::string_view> values;
    const char* filled;
  };
  const Case cases[] = {
      {"Ordner {} lässt sich nicht anlegen: {}",
       {"C:\\x", "Zugriff verweigert"},
       "Ordner C:\\x lässt sich nicht anlegen: Zugriff verweigert"},
      {"{}{}", {"a", "b"}, "ab"},
      {"ohne Platz", {"x"}, "ohne Platz"},
      {"ein {} und {}", {"Wert"}, "ein Wert und {}"},
      {"Wert: {}", {"enthält {} selbst"}, "Wert: enthält {} selbst"},
      {"leer: {}.", {""}, "leer: ."},
  };
  for (const Case& c : cases) {
    INFO(c.text);
    CHECK(fillText({Shown::PageGerman, c.text}, c.values) == c.filled);
  }
}
