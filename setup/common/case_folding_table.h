#pragma once
#include <cstddef>

namespace vx {

struct CaseFold {
  char32_t from;
  char32_t to;
};

// Sorted by `from`; generated at build time.
extern const CaseFold kCaseFolding[];
extern const std::size_t kCaseFoldingSize;

}  // namespace vx
