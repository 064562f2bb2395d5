#include <string>

#include "support/fakes/webview2_runtime/runtime.h"
#include "support/fakes/webview2_runtime/settings.h"

namespace vx::fake_webview2 {

SettingsObject::SettingsObject(std::shared_ptr<Session> session)
    : RuntimeObject("settings"), session_(std::move(session)) {}

HRESULT SettingsObject::admit(const std::string& method, int since) const {
  return since > 1 ? session_->admitNewer(method.c_str()) : session_->admit(method.c_str());
}

HRESULT SettingsObject::get(const char* name, BOOL* value, int since) {
  if (HRESULT hr = admit(std::string("get_") + name, since); FAILED(hr))
    return hr;
  if (!value)
    return E_POINTER;
  *value = session_->setting(name) ? TRUE : FALSE;
  return S_OK;
}

HRESULT SettingsObject::put(const char* name, BOOL value, int since) {
  if (HRESULT hr = admit(std::string("put_") + name, since); FAILED(hr))
    return hr;
  session_->settings[name] = value != FALSE;
  record("setting",
         {{"name", name}, {"value", value != FALSE}, {"beforeNavigation", !session_->navigated}});
  return S_OK;
}

HRESULT SettingsObject::get_UserAgent(LPWSTR* value) {
  if (HRESULT hr = session_->admitNewer("get_UserAgent"); FAILED(hr))
    return hr;
  return copyOut(wide(session_->userAgent), value);
}

HRESULT SettingsObject::put_UserAgent(LPCWSTR value) {
  if (HRESULT hr = session_->admitNewer("put_UserAgent"); FAILED(hr))
    return hr;
  session_->userAgent = value ? utf8(value) : "";
  record("setting", {{"name", "UserAgent"},
                     {"value", session_->userAgent},
                     {"beforeNavigation", !session_->navigated}});
  return S_OK;
}

}  // namespace vx::fake_webview2
