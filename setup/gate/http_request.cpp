#include <algorithm>
#include <memory>
#include <vector>

#include "common/handles.h"
#include "common/text.h"
#include "gate/http_request.h"

namespace vx {

// Filled in by WinHTTP's threads; the event hands each completion to the
// waiting thread (and orders the writes before its reads).
struct HttpCompletion {
  Handle completed{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  // Right after the event, before anything else here allocates.
  Status made = completed ? Status::success() : lastErrorFailure({"CreateEventW"});
  DWORD error = 0;          // of the step that completed; 0 for success
  DWORD bytes = 0;          // available (after a query) or read (after a read)
  DWORD secureFailure = 0;  // WINHTTP_CALLBACK_STATUS_FLAG_* of a failed certificate check
  // Reads land here rather than in the caller's memory: a read abandoned at
  // the deadline may still complete after the caller has gone.
  std::vector<char> buffer = std::vector<char>(64 * 1024);

  void finish(DWORD code, DWORD count) {
    error = code;
    bytes = count;
    SetEvent(completed.get());
  }
};

namespace {

constexpr DWORD kNotifications = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS |
                                 WINHTTP_CALLBACK_FLAG_HANDLES |
                                 WINHTTP_CALLBACK_FLAG_SECURE_FAILURE;

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  auto* completion = reinterpret_cast<HttpCompletion*>(context);
  if (!completion)
    return;
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
      completion->secureFailure = info ? *static_cast<const DWORD*>(info) : 0;
      break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
      completion->finish(0, 0);
      break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      completion->finish(0, info ? *static_cast<const DWORD*>(info) : 0);
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      completion->finish(0, length);
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      completion->finish(static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError, 0);
      break;
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:  // the last callback of the request
      delete completion;
      break;
    default:
      break;
  }
}

// What the system found wrong with the server's certificate.
std::string certificateProblem(DWORD flags) {
  static const struct {
    DWORD flag;
    const char* text;
  } kProblems[] = {
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA,
       "the server's certificate comes from an authority this system does not trust"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, "the server's certificate names another host"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID,
       "the server's certificate is expired or not yet valid"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, "the server's certificate is revoked"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED,
       "the revocation of the server's certificate could not be checked"},
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, "the server's certificate is invalid"},
      {WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR, "the secure channel failed"},
  };
  std::string text;
  for (const auto& problem : kProblems) {
    if (flags & problem.flag)
      text += (text.empty() ? "" : "; ") + std::string(problem.text);
  }
  return text.empty() ? "the secure connection failed" : text;
}

// WinHTTP's own timeouts, set to the time left before every step, end its
// work on a stalled connection at about the deadline, too.
bool limitTo(HINTERNET request, int ms) {
  const WinHttpFunctions* f = winHttp();
  DWORD responseTimeout = static_cast<DWORD>(ms);
  return f->setTimeouts(request, ms, ms, ms, ms) &&
         f->setOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout,
                      sizeof responseTimeout);
}

}  // namespace

InternetHandle HttpRequest::openSession(const wchar_t* userAgent) {
  const WinHttpFunctions* f = winHttp();
  // The system's proxy settings: the automatic kind where WinHTTP knows it
  // (Windows 8.1 and later); older systems refuse it and take the default.
  InternetHandle session(f->open(userAgent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                 WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                                 WINHTTP_FLAG_ASYNC));
  if (!session) {
    session.reset(f->open(userAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                          WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
  }
  return session;
}

Result<std::unique_ptr<HttpRequest>> HttpRequest::open(HINTERNET session, const Url& url) {
  const WinHttpFunctions* f = winHttp();
  auto made = std::make_unique<HttpRequest>();
  HttpRequest& out = *made;
  // The texts are held until the code of a failed call has been read.
  const std::wstring host = toWide(url.host);
  const std::wstring target = toWide(url.target);
  out.connection_.reset(f->connect(session, host.c_str(), url.port, 0));
  if (!out.connection_)
    return lastWinHttpFailure({"WinHttpConnect ", url.host});
  const wchar_t* anyType[] = {L"*/*", nullptr};
  out.request_.reset(f->openRequest(out.connection_.get(), L"GET", target.c_str(), nullptr,
                                    WINHTTP_NO_REFERER, anyType,
                                    url.secure ? WINHTTP_FLAG_SECURE : 0));
  if (!out.request_)
    return lastWinHttpFailure({"WinHttpOpenRequest ", url.target});
  HINTERNET request = out.request_.get();
  auto completion = std::make_unique<HttpCompletion>();
  if (!completion->made.ok())
    return completion->made;
  if (f->setStatusCallback(request, onStatus, kNotifications, 0) == WINHTTP_INVALID_STATUS_CALLBACK)
    return lastWinHttpFailure({"WinHttpSetStatusCallback"});
  auto context = reinterpret_cast<DWORD_PTR>(completion.get());
  if (!f->setOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context))
    return lastWinHttpFailure({"setting the context of the request"});
  out.completion_ = completion.release();  // the request's last callback frees it
  // Followed by WinHTTP, a redirect would be a step we neither time nor
  // check; the caller follows each one itself.
  DWORD feature = WINHTTP_DISABLE_REDIRECTS;
  if (!f->setOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &feature, sizeof feature))
    return lastWinHttpFailure({"turning off WinHTTP's own redirects"});
  return made;
}

template <class Start>
Status HttpRequest::await(const Deadline& deadline, std::string_view what, Start start) {
  int ms = deadline.remainingMs();
  if (ms == 0)
    return Status::failure(deadline.exceeded(what));
  if (!limitTo(request_.get(), ms))
    return lastWinHttpFailure({"setting the time limit of the request"});
  if (!start())
    return lastWinHttpFailure({what});
  DWORD waited = WaitForSingleObject(completion_->completed.get(), deadline.remainingMs());
  if (waited == WAIT_TIMEOUT)
    return Status::failure(deadline.exceeded(what));
  if (waited != WAIT_OBJECT_0)
    return lastErrorFailure({"waiting for WinHTTP"});
  DWORD error = completion_->error;
  if (error == 0)
    return Status::success();
  // Wine's timeouts surface as other errors, a stalled TLS handshake as a
  // secure channel error; at the deadline the time limit is what failed.
  if (error == ERROR_WINHTTP_TIMEOUT || deadline.passed())
    return Status::failure(deadline.exceeded(what));
  if (error == ERROR_WINHTTP_SECURE_FAILURE)
    return Status::failure(
        std::string(what) + ": " + certificateProblem(completion_->secureFailure),
        CodeKind::WindowsError, error);
  return winHttpFailure(what, error);
}

Status HttpRequest::exchange(const Deadline& deadline) {
  const WinHttpFunctions* f = winHttp();
  HINTERNET request = request_.get();
  auto context = reinterpret_cast<DWORD_PTR>(completion_);
  Status sent = await(deadline, "connecting and sending the request", [&] {
    return f->sendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                          context);
  });
  if (!sent.ok())
    return sent;
  return await(deadline, "waiting for the response headers",
               [&] { return f->receiveResponse(request, nullptr); });
}

DWORD HttpRequest::status() const {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!winHttp()->queryHeaders(
          request_.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
          WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    return 0;
  return status;
}

std::optional<std::string> HttpRequest::header(DWORD query) const {
  const WinHttpFunctions* f = winHttp();
  DWORD size = 0;
  f->queryHeaders(request_.get(), query, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                  &size, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return std::nullopt;
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!f->queryHeaders(request_.get(), query, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                       WINHTTP_NO_HEADER_INDEX))
    return std::nullopt;
  value.resize(size / sizeof(wchar_t));
  return toUtf8(value);
}

Result<std::string_view> HttpRequest::read(const Deadline& deadline) {
  const WinHttpFunctions* f = winHttp();
  HINTERNET request = request_.get();
  // Asking first, and then reading no more than has arrived, keeps a read
  // from waiting for a full buffer of a slow body.
  Status waited = await(deadline, "receiving the body",
                        [&] { return f->queryDataAvailable(request, nullptr); });
  if (!waited.ok())
    return waited;
  if (completion_->bytes == 0)
    return std::string_view();
  std::vector<char>& buffer = completion_->buffer;
  auto wanted = static_cast<DWORD>(std::min<size_t>(completion_->bytes, buffer.size()));
  Status read = await(deadline, "receiving the body",
                      [&] { return f->readData(request, buffer.data(), wanted, nullptr); });
  if (!read.ok())
    return read;
  return std::string_view(buffer.data(), completion_->bytes);
}

}  // namespace vx
