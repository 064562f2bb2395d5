#include "host/bound_function.h"

namespace vx {

bool holdsNulText(const Json& value) {
  if (value.is_string())
    return value.get_ref<const std::string&>().find('\0') != std::string::npos;
  if (value.is_array() || value.is_object()) {
    for (const Json& element : value) {
      if (holdsNulText(element))
        return true;
    }
  }
  return false;
}

}  // namespace vx
