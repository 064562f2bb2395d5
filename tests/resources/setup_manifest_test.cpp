// The manifest of the built setup program, read from the real executable
// with the system's own resource functions, as elements with their enclosing
// path.
#include <windows.h>

#include <algorithm>
#include <doctest/doctest.h>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/resource_ids.h"
#include "support/fixtures/setup_resources.h"

using namespace vx::test;

namespace {

struct Element {
  std::string path;  // e.g. "assembly/dependency/dependentAssembly/assemblyIdentity"
  std::map<std::string, std::string> attributes;
  std::string text;  // character data up to the next tag, without surrounding blanks
};

std::string trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  size_t last = text.find_last_not_of(" \t\r\n");
  return first == std::string_view::npos ? "" : std::string(text.substr(first, last - first + 1));
}

std::string withoutPrefix(std::string_view name) {
  size_t colon = name.find(':');
  return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// The attributes of a start tag, given the text after its name.
std::map<std::string, std::string> attributesOf(std::string_view rest) {
  std::map<std::string, std::string> attributes;
  size_t pos = 0;
  for (size_t equals; (equals = rest.find('=', pos)) != std::string_view::npos;) {
    size_t open = rest.find_first_of("\"'", equals);
    size_t close = open == std::string_view::npos ? open : rest.find(rest[open], open + 1);
    if (close == std::string_view::npos)
      break;
    attributes[trimmed(rest.substr(pos, equals - pos))] =
        std::string(rest.substr(open + 1, close - open - 1));
    pos = close + 1;
  }
  return attributes;
}

// Enough of XML for a manifest: elements, attributes, text; no entities.
std::vector<Element> elementsOf(std::string_view xml) {
  std::vector<Element> elements;
  std::vector<std::string> open;
  for (size_t pos = 0; (pos = xml.find('<', pos)) != std::string_view::npos;) {
    size_t end = xml.find('>', pos);
    if (end == std::string_view::npos)
      break;
    std::string_view tag = xml.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    if (tag.empty() || tag[0] == '?' || tag[0] == '!')
      continue;
    if (tag[0] == '/') {
      if (!open.empty())
        open.pop_back();
      continue;
    }
    bool empty = tag.back() == '/';
    if (empty)
      tag.remove_suffix(1);
    size_t nameEnd = std::min(tag.find_first_of(" \t\r\n"), tag.size());
    open.push_back(withoutPrefix(tag.substr(0, nameEnd)));
    Element element;
    for (const std::string& name : open)
      element.path += (element.path.empty() ? "" : "/") + name;
    element.attributes = attributesOf(tag.substr(nameEnd));
    element.text = trimmed(xml.substr(pos, xml.find('<', pos) - pos));
    elements.push_back(std::move(element));
    if (empty)
      open.pop_back();
  }
  return elements;
}

std::vector<Element> elementsAt(const std::vector<Element>& all, std::string_view path) {
  std::vector<Element> found;
  std::copy_if(all.begin(), all.end(), std::back_inserter(found),
               [&](const Element& e) { return e.path == path; });
  return found;
}

}  // namespace

TEST_CASE("the manifest is resource 1 in US English, the only one") {
  SetupImage image;
  CHECK(resourceIds(image.get(), RT_MANIFEST) == std::vector<int>{VX_MANIFEST_ID});
  CHECK(languages(image.get(), RT_MANIFEST, VX_MANIFEST_ID) == std::vector<int>{kUsEnglish});
}

TEST_CASE("the manifest names the program, its systems, its DPI mode and common controls 6") {
  struct Expected {
    const char* path;
    const char* attribute;  // empty: the element's text
    const char* value;
  };
  const Expected expected[] = {
      {"assembly", "manifestVersion", "1.0"},
      {"assembly/assemblyIdentity", "type", "win32"},
      {"assembly/assemblyIdentity", "name", "VANTORIX"},
      {"assembly/assemblyIdentity", "version", "1.0.0.0"},
      {"assembly/assemblyIdentity", "processorArchitecture", "amd64"},
      {"assembly/compatibility/application/supportedOS", "Id",
       "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
      {"assembly/application/windowsSettings/dpiAware", "", "true/pm"},
      {"assembly/application/windowsSettings/dpiAwareness", "", "PerMonitorV2"},
      {"assembly/dependency/dependentAssembly/assemblyIdentity", "type", "win32"},
      {"assembly/dependency/dependentAssembly/assemblyIdentity", "name",
       "Microsoft.Windows.Common-Controls"},
      {"assembly/dependency/dependentAssembly/assemblyIdentity", "version", "6.0.0.0"},
      {"assembly/dependency/dependentAssembly/assemblyIdentity", "processorArchitecture", "*"},
      {"assembly/dependency/dependentAssembly/assemblyIdentity", "language", "*"},
      {"assembly/dependency/dependentAssembly/assemblyIdentity", "publicKeyToken",
       "6595b64144ccf1df"},
  };
  SetupImage image;
  std::vector<Element> elements =
      elementsOf(resourceData(image.get(), RT_MANIFEST, VX_MANIFEST_ID));
  for (const Expected& row : expected) {
    std::string path = row.path, attribute = row.attribute;
    CAPTURE(path);
    CAPTURE(attribute);
    std::vector<Element> found = elementsAt(elements, row.path);
    REQUIRE(found.size() == 1);
    const Element& element = found.front();
    std::string actual = *row.attribute ? element.attributes.count(row.attribute)
                                              ? element.attributes.at(row.attribute)
                                              : "(missing)"
                                        : element.text;
    CHECK(actual == row.value);
  }
}

TEST_CASE("the manifest requests no execution level") {
  SetupImage image;
  std::vector<Element> elements =
      elementsOf(resourceData(image.get(), RT_MANIFEST, VX_MANIFEST_ID));
  REQUIRE(!elements.empty());
  for (const Element& element : elements) {
    CAPTURE(element.path);
    CHECK(element.path.find("trustInfo") == std::string::npos);
    CHECK(element.path.find("requestedExecutionLevel") == std::string::npos);
  }
}
