#pragma once
// Fetching one file over HTTPS with WinHTTP, within one time limit for the
// whole exchange and one bound on its size.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/status.h"
#include "gate/deadline.h"
#include "gate/winhttp_functions.h"

namespace vx {

class HttpRequest;

struct DownloadLimits {
  std::chrono::milliseconds timeLimit;  // the whole exchange: connect, every redirect, the body
  std::uint64_t maxBodyBytes;           // refuse a larger body (announced or received)
};

// One HTTPS GET, in two steps: the request up to its final response, then
// that response's body. The response stays open until the download is
// destroyed, so a caller can let go of what it made of the body first.
//
// Server certificates are checked by the system as always. Plain http works
// the same way, but a redirect never leads from https to http. Up to ten
// redirects are followed (301, 302, 303, 307, 308; the Location taken
// relative to the address that sent it). The system's proxy settings apply.
// The time limit counts from construction over both steps.
class HttpsDownload {
 public:
  explicit HttpsDownload(const DownloadLimits& limits);
  HttpsDownload(const HttpsDownload&) = delete;
  HttpsDownload& operator=(const HttpsDownload&) = delete;
  ~HttpsDownload();

  // Sends the GET of `url` (UTF-8) and follows redirects to the final
  // response. Succeeds only when its status is 200; any other status, a
  // transport error or the time limit fail with one message. Reads nothing
  // of the body.
  Status start(std::string_view url);

  // After a successful start: the body into `file` (an open handle with
  // write access, positioned at its start). A failure while the body arrives
  // leaves the part received in the file, the caller's to discard.
  Status copyBodyTo(HANDLE file);

 private:
  DownloadLimits limits_;
  Deadline deadline_;
  std::string address_;  // of the final response
  InternetHandle session_;
  std::unique_ptr<HttpRequest> response_;  // declared after its session: closed first
};

// Both steps at once, for a file that already exists: nothing is written for
// a response other than 200.
Status downloadToFile(std::string_view url, HANDLE file, const DownloadLimits& limits);

}  // namespace vx
