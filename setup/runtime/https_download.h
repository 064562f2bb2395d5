#pragma once
// Fetching one file over HTTPS with WinHTTP, within one time limit for the
// whole exchange and one bound on its size.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string_view>

#include "common/status.h"

namespace vx {

struct DownloadLimits {
  std::chrono::milliseconds timeLimit;  // the whole exchange: connect, every redirect, the body
  std::uint64_t maxBodyBytes;           // refuse a larger body (announced or received)
};

// HTTPS GET of `url` (UTF-8), following redirects, writing the body of a final 200 response to
// `file` (an open handle with write access, positioned at its start). Any other status, a
// transport error, the time limit or the size bound fail with one message.
//
// Server certificates are checked by the system as always. Plain http works
// the same way, but a redirect never leads from https to http. Up to ten
// redirects are followed (301, 302, 303, 307, 308; the Location taken
// relative to the address that sent it). The system's proxy settings apply.
// Nothing is written for a response other than 200; after a failure while
// the body arrives, the file holds the part received and is the caller's to
// discard.
Status downloadToFile(std::string_view url, HANDLE file, const DownloadLimits& limits);

}  // namespace vx
