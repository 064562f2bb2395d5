#pragma once
// One GET request over WinHTTP in its asynchronous mode, so that each step
// waits no longer than what is left of the whole exchange's time limit.
// WinHTTP's own timeouts count per operation (one receive, not the headers
// as a whole), so a server that trickles its answer would outlast them;
// waiting for the completion ourselves cannot be outlasted. Redirects are
// never followed here: the caller decides about each one.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/status.h"
#include "gate/deadline.h"
#include "gate/url.h"
#include "gate/winhttp_functions.h"

namespace vx {

struct HttpCompletion;

class HttpRequest {
 public:
  // A session for requests of this kind, with the system's proxy settings.
  static InternetHandle openSession(const wchar_t* userAgent);

  // The request to `url` on `session`, prepared; nothing is sent yet.
  static Result<std::unique_ptr<HttpRequest>> open(HINTERNET session, const Url& url);

  HttpRequest() = default;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Resolves, connects (with the TLS handshake and the certificate check for
  // https), sends the request and receives the response headers.
  Status exchange(const Deadline& deadline);

  // The response's status code; 0 when it cannot be read.
  DWORD status() const;

  // The value of a response header (a WINHTTP_QUERY_* index), as UTF-8;
  // nothing when the response has none.
  std::optional<std::string> header(DWORD query) const;

  // The next part of the body, valid until the next call; empty at its end.
  Result<std::string_view> read(const Deadline& deadline);

 private:
  template <class Start>
  Status await(const Deadline& deadline, std::string_view what, Start start);

  InternetHandle connection_;
  InternetHandle request_;  // declared after its connection: closed first
  // What the request's callbacks fill in; freed by its last callback, which
  // may come after the request is closed (a step abandoned at the deadline).
  HttpCompletion* completion_ = nullptr;
};

}  // namespace vx
