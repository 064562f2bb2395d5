#include "common/user_texts.h"

namespace vx {

std::string fillText(UserText text, std::initializer_list<std::string_view> values) {
  constexpr std::string_view kSlot = "{}";
  std::string out;
  std::string_view rest = text.text;
  for (std::string_view value : values) {
    std::size_t slot = rest.find(kSlot);
    if (slot == std::string_view::npos)
      break;
    out.append(rest.substr(0, slot)).append(value);
    rest.remove_prefix(slot + kSlot.size());
  }
  out.append(rest);
  return out;
}

}  // namespace vx
