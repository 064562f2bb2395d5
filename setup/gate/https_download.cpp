#include <memory>
#include <optional>
#include <string>

#include "gate/deadline.h"
#include "gate/download_rules.h"
#include "gate/http_request.h"
#include "gate/https_download.h"
#include "gate/url.h"
#include "gate/winhttp_functions.h"

namespace vx {

namespace {

constexpr wchar_t kUserAgent[] = L"VANTORIX-Setup";

Status failure(std::string_view address, std::string_view what) {
  return Status::failure("GET " + std::string(address) + ": " + std::string(what));
}

Status writeAll(HANDLE file, std::string_view data) {
  auto size = static_cast<DWORD>(data.size());
  DWORD written = 0;
  if (!WriteFile(file, data.data(), size, &written, nullptr))
    return lastErrorFailure({"writing the downloaded file"});
  if (written != size)
    return Status::failure("writing the downloaded file: only part of it was written");
  return Status::success();
}

// The body of a 200 response into the file, refused as soon as it is known
// to exceed the bound, and failed when it ends before its announced length.
Status copyBody(HttpRequest& request, HANDLE file, const DownloadLimits& limits,
                const Deadline& deadline) {
  std::optional<std::uint64_t> announced;
  if (std::optional<std::string> text = request.header(WINHTTP_QUERY_CONTENT_LENGTH)) {
    announced = parseContentLength(*text);
    if (!announced)
      return Status::failure("the response has an invalid Content-Length: " + *text);
    if (*announced > limits.maxBodyBytes)
      return Status::failure("the response announces " + std::to_string(*announced) +
                             " bytes, more than the " + std::to_string(limits.maxBodyBytes) +
                             " allowed");
  }
  std::uint64_t total = 0;
  for (;;) {
    Result<std::string_view> read = request.read(deadline);
    if (!read.ok())
      return read.failure();
    std::string_view chunk = read.value();
    if (chunk.empty())
      break;
    total += chunk.size();
    if (total > limits.maxBodyBytes)
      return Status::failure("the body grows past the " + std::to_string(limits.maxBodyBytes) +
                             " bytes allowed");
    if (Status written = writeAll(file, chunk); !written.ok())
      return written;
  }
  if (announced && total != *announced)
    return Status::failure("the connection ended after " + std::to_string(total) + " of " +
                           std::to_string(*announced) + " bytes");
  return Status::success();
}

// Where a redirect from `address` leads, when it may be followed.
Status nextAddress(const HttpRequest& request, const Url& from, std::string& address, Url& to) {
  std::optional<std::string> location = request.header(WINHTTP_QUERY_LOCATION);
  if (!location)
    return Status::failure("a redirect without a Location");
  std::string next = resolveReference(address, *location);
  std::optional<Url> url = parseUrl(next);
  if (!url)
    return Status::failure("a redirect to an address that is not http or https: " + *location);
  if (!mayRedirect(from, *url))
    return Status::failure("a redirect from https down to http, refused: " + next);
  address = std::move(next);
  to = std::move(*url);
  return Status::success();
}

}  // namespace

HttpsDownload::HttpsDownload(const DownloadLimits& limits)
    : limits_(limits), deadline_(limits.timeLimit) {}

HttpsDownload::~HttpsDownload() = default;

Status HttpsDownload::start(std::string_view url) {
  address_ = url;
  std::optional<Url> target = parseUrl(address_);
  if (!target)
    return failure(address_, "not an http or https address");
  if (!winHttp())
    return Status::failure("WinHTTP is not available (winhttp.dll)");
  session_ = HttpRequest::openSession(kUserAgent);
  if (!session_)
    return lastWinHttpFailure({"WinHttpOpen"});
  for (int redirects = 0;; ++redirects) {
    Result<std::unique_ptr<HttpRequest>> opened = HttpRequest::open(session_.get(), *target);
    if (!opened.ok())
      return opened.failure().within("GET " + address_);
    std::unique_ptr<HttpRequest> request = std::move(opened).value();
    if (Status step = request->exchange(deadline_); !step.ok())
      return step.within("GET " + address_);
    DWORD status = request->status();
    if (status == 200) {
      response_ = std::move(request);
      return Status::success();
    }
    if (!isRedirectStatus(status))
      return failure(address_, "the server answered with status " + std::to_string(status));
    if (redirects == kMaxRedirects)
      return failure(address_, "more than " + std::to_string(kMaxRedirects) + " redirects");
    Url from = *target;
    if (Status next = nextAddress(*request, from, address_, *target); !next.ok())
      return next.within("GET " + address_);
  }
}

Status HttpsDownload::copyBodyTo(HANDLE file) {
  if (!response_)
    return failure(address_, "no response to read");
  Status body = copyBody(*response_, file, limits_, deadline_);
  return body.within("GET " + address_);
}

Status downloadToFile(std::string_view url, HANDLE file, const DownloadLimits& limits) {
  HttpsDownload download(limits);
  if (Status answered = download.start(url); !answered.ok())
    return answered;
  return download.copyBodyTo(file);
}

}  // namespace vx
