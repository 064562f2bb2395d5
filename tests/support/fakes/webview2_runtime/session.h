#pragma once
// The state one controller shares with its web view and settings: closed or
// not, navigated or not, the settings' values, the init-script bookkeeping.
#include <windows.h>

#include <map>
#include <memory>
#include <string>

namespace vx::fake_webview2 {

class WebViewObject;

struct Session {
  // Set while the web view exists: posted work reaches it through here, so
  // that work still queued never keeps an object alive.
  WebViewObject* webView = nullptr;
  bool closed = false;
  bool navigated = false;
  std::map<std::string, bool> settings;  // property name → value; absent = TRUE
  std::string userAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) VANTORIX test runtime";
  int scriptsAdded = 0;
  int scriptCompletionsDelivered = 0;

  bool setting(const std::string& name) const {
    auto found = settings.find(name);
    return found == settings.end() || found->second;
  }
  // S_OK when a call may go on: on the runtime's thread and not yet closed.
  HRESULT admit(const char* method) const;
  // The same for a method of a newer interface version, which an old
  // runtime does not have.
  HRESULT admitNewer(const char* method) const;
};

// A fresh CoTaskMemAlloc'd copy for an LPWSTR out-parameter.
HRESULT copyOut(const std::wstring& text, LPWSTR* out);

}  // namespace vx::fake_webview2
