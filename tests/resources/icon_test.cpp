// The icon of the built setup program, read from the real executable with
// the system's own resource functions: the one icon group and its seven
// images.
#include <windows.h>

#include <doctest/doctest.h>
#include <shellapi.h>
#include <string>
#include <string_view>
#include <vector>

#include "common/handles.h"
#include "common/resource_ids.h"
#include "support/fixtures/setup_resources.h"

using namespace vx::test;

namespace {

struct IconTraits {
  using Value = HICON;
  static Value invalid() { return nullptr; }
  static void close(Value icon) { DestroyIcon(icon); }
};
struct BitmapTraits {
  using Value = HBITMAP;
  static Value invalid() { return nullptr; }
  static void close(Value bitmap) { DeleteObject(bitmap); }
};
using Icon = vx::Unique<IconTraits>;
using Bitmap = vx::Unique<BitmapTraits>;

unsigned bigEndian32(std::string_view bytes, size_t offset) {
  unsigned value = 0;
  for (size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

struct IconImage {
  int size;  // pixels, square
  int id;    // its RT_ICON resource
};
constexpr IconImage kIconImages[] = {{16, 3}, {24, 4},  {32, 5}, {48, 6},
                                     {64, 7}, {128, 8}, {256, 9}};
constexpr size_t kGroupHeaderSize = 6;
constexpr size_t kGroupEntrySize = 14;

}  // namespace

TEST_CASE("the only icon group is resource 2 in US English") {
  SetupImage image;
  CHECK(resourceIds(image.get(), RT_GROUP_ICON) == std::vector<int>{VX_ICON_GROUP_ID});
  CHECK(languages(image.get(), RT_GROUP_ICON, VX_ICON_GROUP_ID) == std::vector<int>{kUsEnglish});
}

TEST_CASE("the icon group lists seven 32-bit images of 16 to 256 pixels as icons 3 to 9") {
  SetupImage image;
  std::string_view group = resourceData(image.get(), RT_GROUP_ICON, VX_ICON_GROUP_ID);
  constexpr size_t count = std::size(kIconImages);
  REQUIRE(group.size() == kGroupHeaderSize + count * kGroupEntrySize);
  CHECK(readAt<WORD>(group, 0) == 0);  // reserved
  CHECK(readAt<WORD>(group, 2) == 1);  // icons, not cursors
  CHECK(readAt<WORD>(group, 4) == count);
  for (size_t i = 0; i < count; ++i) {
    const IconImage& expected = kIconImages[i];
    CAPTURE(expected.size);
    size_t entry = kGroupHeaderSize + i * kGroupEntrySize;
    int side = expected.size == 256 ? 0 : expected.size;  // a byte: 0 stands for 256
    CHECK(readAt<BYTE>(group, entry + 0) == side);
    CHECK(readAt<BYTE>(group, entry + 1) == side);
    CHECK(readAt<BYTE>(group, entry + 2) == 0);   // colour count: none below 8 bits
    CHECK(readAt<WORD>(group, entry + 4) == 1);   // planes
    CHECK(readAt<WORD>(group, entry + 6) == 32);  // bits per pixel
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
    REQUIRE(data.size() > 40);
    if (data.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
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
      size_t maskRow = ((icon.size + 31) / 32) * 4;
      CHECK(data.size() == 40 + size_t(icon.size) * icon.size * 4 + maskRow * icon.size);
    }
    // And the system itself makes an icon of that size from it.
    Icon made(CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<char*>(data.data())),
                                       static_cast<DWORD>(data.size()), TRUE, 0x00030000, 0, 0,
                                       LR_DEFAULTCOLOR));
    REQUIRE(made);
    ICONINFO info{};
    REQUIRE(GetIconInfo(made.get(), &info));
    Bitmap colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bitmap{};
    REQUIRE(GetObjectW(colour.get(), sizeof bitmap, &bitmap));
    CHECK(bitmap.bmWidth == icon.size);
    CHECK(bitmap.bmHeight == icon.size);
  }
}

TEST_CASE("the system picks each icon image from the group for its own size") {
  SetupImage image;
  std::string_view group = resourceData(image.get(), RT_GROUP_ICON, VX_ICON_GROUP_ID);
  REQUIRE(!group.empty());
  for (const IconImage& icon : kIconImages) {
    CAPTURE(icon.size);
    CHECK(LookupIconIdFromDirectoryEx(reinterpret_cast<BYTE*>(const_cast<char*>(group.data())),
                                      TRUE, icon.size, icon.size, LR_DEFAULTCOLOR) == icon.id);
  }
}

TEST_CASE("the shell shows the program with one icon") {
  CHECK(ExtractIconExW(setupPath().c_str(), -1, nullptr, nullptr, 0) == 1);
  HICON large = nullptr;
  REQUIRE(ExtractIconExW(setupPath().c_str(), 0, &large, nullptr, 1) == 1);
  Icon owned(large);
  CHECK(owned);
}
