// The resources of the built setup program, read from the real executable
// with the system's own resource functions: the manifest, the one icon group
// and its seven images, and the two carried documents.
#include <doctest/doctest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/handles.h"
#include "common/resource_ids.h"
#include "common/text.h"
#include "support/build_paths.h"
#include "support/temp_dir.h"

namespace {

using vx::test::buildPath;

// 1033 is 0x409: sublanguage 1 shifted left by ten bits (1024) plus primary language 9.
constexpr WORD kUsEnglish = 1033;

std::wstring setupPath() {
  return vx::toWide(buildPath("VANTORIX-Setup.exe"));
}

// The setup program, mapped as data only: nothing of it runs.
class SetupImage {
 public:
  // REQUIRE ends the test case when the mapping fails, so the checks in the test bodies never work
  // with a null module.
  SetupImage()
      : module_(LoadLibraryExW(setupPath().c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
    REQUIRE_MESSAGE(module_, "cannot map VANTORIX-Setup.exe, error ", GetLastError());
  }
  // The handle is only lent. Views returned by resourceData point into this mapping, so the
  // SetupImage has to outlive them.
  HMODULE get() const { return module_.get(); }

 private:
  vx::Module module_;
};

// Icons and bitmaps are released by different system calls, hence one traits type for each.
// DestroyIcon fits the icons used here, which CreateIconFromResourceEx and ExtractIconExW hand
// over to the caller.
struct IconTraits {
  using Value = HICON;
  static Value invalid() { return nullptr; }
  static void close(Value icon) { DestroyIcon(icon); }
};
// GetIconInfo creates new bitmaps that its caller must delete; DestroyIcon on the icon does not
// release them.
struct BitmapTraits {
  using Value = HBITMAP;
  static Value invalid() { return nullptr; }
  static void close(Value bitmap) { DeleteObject(bitmap); }
};
using Icon = vx::Unique<IconTraits>;
using Bitmap = vx::Unique<BitmapTraits>;

// The LONG_PTR carries the address of the caller's vector through the system's callback. An
// integer id arrives in the low word of the name pointer, with the bits above it zero.
BOOL CALLBACK collectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) {
  // A named resource counts as id 0, so that it shows up as a wrong id.
  reinterpret_cast<std::vector<int>*>(list)->push_back(IS_INTRESOURCE(name) ? LOWORD(name) : 0);
  // TRUE asks for the next resource. FALSE would stop at the first one and hide any extra that the
  // tests are meant to notice.
  return TRUE;
}

BOOL CALLBACK collectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
  reinterpret_cast<std::vector<int>*>(list)->push_back(language);
  return TRUE;
}

// Sorted, so that the tests can compare with an ascending list whatever order the system
// enumerates in. A type with no resources leaves the list empty, which fails the comparison.
std::vector<int> resourceIds(HMODULE module, const wchar_t* type) {
  std::vector<int> ids;
  EnumResourceNamesW(module, type, collectName, reinterpret_cast<LONG_PTR>(&ids));
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Not sorted, because the callers expect exactly one language: a second one makes the list longer
// and fails the comparison by itself.
std::vector<int> languages(HMODULE module, const wchar_t* type, int id) {
  std::vector<int> found;
  EnumResourceLanguagesW(module, type, MAKEINTRESOURCEW(id), collectLanguage,
                         reinterpret_cast<LONG_PTR>(&found));
  return found;
}

// The data of one resource in US English; empty when there is none.
std::string_view resourceData(HMODULE module, const wchar_t* type, int id) {
  // The type comes before the name here, the reverse of FindResourceW.
  HRSRC found = FindResourceExW(module, type, MAKEINTRESOURCEW(id), kUsEnglish);
  if (!found)
    return {};
  // Neither call needs a matching release. The pointer leads into the mapped module and lasts as
  // long as that stays loaded.
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data)
    return {};
  // The length comes from the resource directory and not from a NUL, since icons and programs
  // contain zero bytes.
  return {static_cast<const char*>(data), SizeofResource(module, found)};
}

// memcpy allows any alignment: the DWORD at offset 8 of the first group entry lies at byte 14,
// which is no multiple of 4. A read that would pass the end gives zero, which looks like a stored
// zero, so the tests require a sufficient size before they read.
template <class T>
T readAt(std::string_view bytes, size_t offset) {
  T value{};
  if (offset + sizeof(T) <= bytes.size())
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// PNG stores its numbers with the highest byte first: 00 00 01 00 gives 256. The cast to unsigned
// char matters for bytes from 0x80 up, which a signed char would extend with ones over the bytes
// already gathered. Short input ends the loop early.
unsigned bigEndian32(std::string_view bytes, size_t offset) {
  unsigned value = 0;
  for (size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// ---- the manifest, read as elements with their enclosing path ----

struct Element {
  // Element names stand here without their namespace prefixes.
  std::string path;  // e.g. "assembly/dependency/dependentAssembly/assemblyIdentity"
  // Attribute names, unlike the path, keep a prefix if they have one.
  std::map<std::string, std::string> attributes;
  std::string text;  // character data up to the next tag, without surrounding blanks
};

// If a first non-blank exists, so does a last one, hence the single test. For "  a b " they are at
// 2 and 4, so three characters remain: "a b".
std::string trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  size_t last = text.find_last_not_of(" \t\r\n");
  return first == std::string_view::npos ? "" : std::string(text.substr(first, last - first + 1));
}

// Lets the tests name elements plainly, whichever prefix the manifest binds to a namespace:
// "x:application" becomes "application".
std::string withoutPrefix(std::string_view name) {
  size_t colon = name.find(':');
  return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// The attributes of a start tag, given the text after its name.
std::map<std::string, std::string> attributesOf(std::string_view rest) {
  std::map<std::string, std::string> attributes;
  size_t pos = 0;
  // Each round takes one name="value" pair and leaves pos behind its closing quote, so an equals
  // sign inside a value is never taken for the end of a name.
  for (size_t equals; (equals = rest.find('=', pos)) != std::string_view::npos;) {
    size_t open = rest.find_first_of("\"'", equals);
    // The closing quote must be the same character as the opening one, so "it's" stays whole.
    // Without an opening quote, npos is passed on, and one test below covers both failures.
    size_t close = open == std::string_view::npos ? open : rest.find(rest[open], open + 1);
    if (close == std::string_view::npos)
      break;
    // The name is all that lies between the previous value and the equals sign. In ` type="win32"
    // name="VANTORIX"` the second round cuts out " name", which trimming turns into "name". A
    // repeated name keeps its last value.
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
  // The stack named open holds the elements not yet closed, outermost first, and pos moves past
  // one tag per round.
  for (size_t pos = 0; (pos = xml.find('<', pos)) != std::string_view::npos;) {
    // The first '>' ends the tag, so attribute values must not contain that character.
    size_t end = xml.find('>', pos);
    if (end == std::string_view::npos)
      break;
    std::string_view tag = xml.substr(pos + 1, end - pos - 1);
    // Moved on before the tag is examined, so that the rounds left by continue make progress too.
    pos = end + 1;
    // Skips the XML declaration, comments and other markup declarations. The test for an empty tag
    // must come first, as the others read its first character.
    if (tag.empty() || tag[0] == '?' || tag[0] == '!')
      continue;
    // An end tag closes the innermost open element; its name is not compared. A stray one with
    // nothing open is ignored.
    if (tag[0] == '/') {
      if (!open.empty())
        open.pop_back();
      continue;
    }
    // The slash is removed before the name is cut out, or `<a/>` would be recorded as "a/".
    bool empty = tag.back() == '/';
    if (empty)
      tag.remove_suffix(1);
    // A tag without blanks gives npos; the minimum turns that into the tag's length, for which
    // substr yields an empty attribute part instead of throwing.
    size_t nameEnd = std::min(tag.find_first_of(" \t\r\n"), tag.size());
    open.push_back(withoutPrefix(tag.substr(0, nameEnd)));
    Element element;
    // The element itself is already on the stack, so its own name ends the path: assembly and
    // dependency give "assembly/dependency".
    for (const std::string& name : open)
      element.path += (element.path.empty() ? "" : "/") + name;
    element.attributes = attributesOf(tag.substr(nameEnd));
    // With no further '<' the count becomes a huge number, which substr cuts down to what is left.
    element.text = trimmed(xml.substr(pos, xml.find('<', pos) - pos));
    elements.push_back(std::move(element));
    // No end tag will follow, so the element leaves the stack here; otherwise its later siblings
    // would appear as its children.
    if (empty)
      open.pop_back();
  }
  return elements;
}

// Compares the full path, which keeps the program's own assemblyIdentity apart from the one under
// dependentAssembly. All matches are returned, so that a caller can notice duplicates.
std::vector<Element> elementsAt(const std::vector<Element>& all, std::string_view path) {
  std::vector<Element> found;
  std::copy_if(all.begin(), all.end(), std::back_inserter(found),
               [&](const Element& e) { return e.path == path; });
  return found;
}

// ---- the icon ----

struct IconImage {
  int size;  // pixels, square
  int id;    // its RT_ICON resource
};
// The order counts twice: the group's entries are compared by position, and the ascending ids must
// equal the sorted list from resourceIds.
constexpr IconImage kIconImages[] = {{16, 3}, {24, 4},  {32, 5}, {48, 6},
                                     {64, 7}, {128, 8}, {256, 9}};
// Three WORDs: reserved, type and count.
constexpr size_t kGroupHeaderSize = 6;
// Four bytes, two WORDs, a DWORD and a final WORD. In an .ico file the entry has 16 bytes, because
// it ends in a DWORD file offset instead of the WORD id.
constexpr size_t kGroupEntrySize = 14;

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
  // One row for each value, so an element with several attributes appears in several rows.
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
    // A missing manifest yields no elements and fails here on the first row. A duplicate fails
    // too, for instance a second supportedOS entry.
    REQUIRE(found.size() == 1);
    const Element& element = found.front();
    // An absent attribute reads as "(missing)", so a failure tells it from an empty value and at()
    // is never called for a key that is not there.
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
  // Without any elements the loop would check nothing and the test would pass.
  REQUIRE(!elements.empty());
  for (const Element& element : elements) {
    CAPTURE(element.path);
    CHECK(element.path.find("trustInfo") == std::string::npos);
    CHECK(element.path.find("requestedExecutionLevel") == std::string::npos);
  }
}

TEST_CASE("the only icon group is resource 2 in US English") {
  SetupImage image;
  CHECK(resourceIds(image.get(), RT_GROUP_ICON) == std::vector<int>{VX_ICON_GROUP_ID});
  CHECK(languages(image.get(), RT_GROUP_ICON, VX_ICON_GROUP_ID) == std::vector<int>{kUsEnglish});
}

TEST_CASE("the icon group lists seven 32-bit images of 16 to 256 pixels as icons 3 to 9") {
  SetupImage image;
  std::string_view group = resourceData(image.get(), RT_GROUP_ICON, VX_ICON_GROUP_ID);
  constexpr size_t count = std::size(kIconImages);
  // 6 + 7 * 14 = 104 bytes. With the size fixed, none of the reads below can run past the end and
  // return a misleading zero.
  REQUIRE(group.size() == kGroupHeaderSize + count * kGroupEntrySize);
  CHECK(readAt<WORD>(group, 0) == 0);  // reserved
  CHECK(readAt<WORD>(group, 2) == 1);  // icons, not cursors
  CHECK(readAt<WORD>(group, 4) == count);
  for (size_t i = 0; i < count; ++i) {
    const IconImage& expected = kIconImages[i];
    CAPTURE(expected.size);
    // The third entry starts at 6 + 2 * 14 = 34, so its id is the WORD at 46 and must be 5, the
    // icon of 32 pixels.
    size_t entry = kGroupHeaderSize + i * kGroupEntrySize;
    int side = expected.size == 256 ? 0 : expected.size;  // a byte: 0 stands for 256
    CHECK(readAt<BYTE>(group, entry + 0) == side);
    CHECK(readAt<BYTE>(group, entry + 1) == side);
    CHECK(readAt<BYTE>(group, entry + 2) == 0);   // colour count: none below 8 bits
    CHECK(readAt<WORD>(group, entry + 4) == 1);   // planes
    CHECK(readAt<WORD>(group, entry + 6) == 32);  // bits per pixel
    // Ties the entry to its image: the byte count in the group must be the real size of the
    // RT_ICON resource.
    CHECK(readAt<DWORD>(group, entry + 8) ==
          resourceData(image.get(), RT_ICON, expected.id).size());
    CHECK(readAt<WORD>(group, entry + 12) == expected.id);
  }
}

TEST_CASE("the icon images are icons 3 to 9 and no others, each in US English only") {
  SetupImage image;
  std::vector<int> expectedIds;
  for (const IconImage& icon : kIconImages)
    expectedIds.push_back(icon.id);
  CHECK(resourceIds(image.get(), RT_ICON) == expectedIds);
  for (const IconImage& icon : kIconImages) {
    CAPTURE(icon.id);
    CHECK(languages(image.get(), RT_ICON, icon.id) == std::vector<int>{kUsEnglish});
  }
}

TEST_CASE("each icon image holds a square 32-bit picture of its stated size") {
  SetupImage image;
  for (const IconImage& icon : kIconImages) {
    CAPTURE(icon.size);
    std::string_view data = resourceData(image.get(), RT_ICON, icon.id);
    // More than a bare 40-byte bitmap header, which also covers each fixed offset read below in
    // either format.
    REQUIRE(data.size() > 40);
    // Either format is accepted at any size. The signature is compared over its stated length of 8
    // bytes.
    if (data.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
      // After the 8-byte signature come the chunk's length at 8, its type at 12, then width,
      // height, bit depth and colour type from 16 on.
      CHECK(bigEndian32(data, 8) == 13);  // IHDR comes first
      CHECK(data.substr(12, 4) == "IHDR");
      CHECK(bigEndian32(data, 16) == unsigned(icon.size));
      CHECK(bigEndian32(data, 20) == unsigned(icon.size));
      CHECK(readAt<BYTE>(data, 24) == 8);  // bits per channel
      CHECK(readAt<BYTE>(data, 25) == 6);  // red, green, blue and alpha
    } else {
      // BITMAPINFOHEADER of an icon: doubled height for the colour and mask
      // halves, then 32-bit pixels and the 1-bit mask, rows padded to 4 bytes.
      CHECK(readAt<DWORD>(data, 0) == 40);
      CHECK(readAt<LONG>(data, 4) == icon.size);
      CHECK(readAt<LONG>(data, 8) == 2 * icon.size);
      CHECK(readAt<WORD>(data, 12) == 1);
      CHECK(readAt<WORD>(data, 14) == 32);
      CHECK(readAt<DWORD>(data, 16) == BI_RGB);
      // The mask has one bit per pixel, rounded up to whole 32-bit units: 24 pixels take 4 bytes a
      // row, 48 pixels take 8.
      size_t maskRow = ((icon.size + 31) / 32) * 4;
      // For 48 pixels: 40 + 9216 + 8 * 48 = 9640 bytes.
      CHECK(data.size() == 40 + size_t(icon.size) * icon.size * 4 + maskRow * icon.size);
    }
    // And the system itself makes an icon of that size from it.
    Icon made(CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<char*>(data.data())),
                                       static_cast<DWORD>(data.size()), TRUE, 0x00030000, 0, 0,
                                       LR_DEFAULTCOLOR));
    // Width and height were given as 0 without LR_DEFAULTSIZE, which keeps the image's own size;
    // the bitmap measured below is therefore not a scaled one.
    REQUIRE(made);
    ICONINFO info{};
    REQUIRE(GetIconInfo(made.get(), &info));
    // Both bitmaps get an owner before the next REQUIRE, which may leave the test case.
    Bitmap colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bitmap{};
    // A monochrome icon has no colour bitmap and would fail here. The height of this bitmap is the
    // plain one, since the mask is separate.
    REQUIRE(GetObjectW(colour.get(), sizeof bitmap, &bitmap));
    CHECK(bitmap.bmWidth == icon.size);
    CHECK(bitmap.bmHeight == icon.size);
  }
}

TEST_CASE("the system picks each icon image from the group for its own size") {
  SetupImage image;
  std::string_view group = resourceData(image.get(), RT_GROUP_ICON, VX_ICON_GROUP_ID);
  // The lookup below receives a bare pointer without a length, so it must not be given an empty
  // group.
  REQUIRE(!group.empty());
  for (const IconImage& icon : kIconImages) {
    CAPTURE(icon.size);
    CHECK(LookupIconIdFromDirectoryEx(reinterpret_cast<BYTE*>(const_cast<char*>(group.data())),
                                      TRUE, icon.size, icon.size, LR_DEFAULTCOLOR) == icon.id);
  }
}

TEST_CASE("the shell shows the program with one icon") {
  // Index -1 with no arrays to fill asks only for the number of icons in the file.
  CHECK(ExtractIconExW(setupPath().c_str(), -1, nullptr, nullptr, 0) == 1);
  HICON large = nullptr;
  REQUIRE(ExtractIconExW(setupPath().c_str(), 0, &large, nullptr, 1) == 1);
  // Extracted icons belong to the caller.
  Icon owned(large);
  CHECK(owned);
}

TEST_CASE("the carried documents equal the build's files byte for byte") {
  struct Carried {
    int id;
    const char* file;
  };
  const Carried carried[] = {
      {VX_IMAGE_RESOURCE_ID, "setup/image/VANTORIX.exe"},
      {VX_PAGE_RESOURCE_ID, "setup/page/setup.html"},
  };
  SetupImage image;
  for (const Carried& row : carried) {
    std::string file = row.file;
    CAPTURE(file);
    std::string_view data = resourceData(image.get(), RT_RCDATA, row.id);
    std::string built = vx::test::readFile(buildPath(row.file));
    // An absent resource reads as empty data, which would equal an empty file.
    REQUIRE(!built.empty());
    CHECK(data.size() == built.size());
    // Compared here rather than as strings, which would print megabytes on a mismatch.
    auto difference = std::mismatch(data.begin(), data.end(), built.begin(), built.end());
    // Reaching the end of the data shows only that it is a prefix of the file; the size check
    // above completes the proof of equality.
    CHECK_MESSAGE(difference.first == data.end(), "first difference at byte ",
                  difference.first - data.begin());
    CHECK(languages(image.get(), RT_RCDATA, row.id) == std::vector<int>{kUsEnglish});
  }
}
