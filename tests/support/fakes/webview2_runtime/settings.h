#pragma once
// The web view's settings (versions 1 to 3). Each value the host writes is
// recorded with whether the first navigation had already started.
#include <memory>
#include <string>

#include "support/fakes/webview2_runtime/runtime_object.h"
#include "support/fakes/webview2_runtime/session.h"
#include "support/fakes/webview2_runtime/webview2_abi.h"

namespace vx::fake_webview2 {

class SettingsObject final : public RuntimeObject<abi::Settings3, abi::kIidSettings,
                                                  abi::kIidSettings2, abi::kIidSettings3> {
 public:
  explicit SettingsObject(std::shared_ptr<Session> session);

#define VX_TEST_RUNTIME_SETTING(name, since)                   \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override { \
    return get(#name, value, since);                           \
  }                                                            \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override {  \
    return put(#name, value, since);                           \
  }
  VX_TEST_RUNTIME_SETTING(IsScriptEnabled, 1)
  VX_TEST_RUNTIME_SETTING(IsWebMessageEnabled, 1)
  VX_TEST_RUNTIME_SETTING(AreDefaultScriptDialogsEnabled, 1)
  VX_TEST_RUNTIME_SETTING(IsStatusBarEnabled, 1)
  VX_TEST_RUNTIME_SETTING(AreDevToolsEnabled, 1)
  VX_TEST_RUNTIME_SETTING(AreDefaultContextMenusEnabled, 1)
  VX_TEST_RUNTIME_SETTING(AreHostObjectsAllowed, 1)
  VX_TEST_RUNTIME_SETTING(IsZoomControlEnabled, 1)
  VX_TEST_RUNTIME_SETTING(IsBuiltInErrorPageEnabled, 1)
  VX_TEST_RUNTIME_SETTING(AreBrowserAcceleratorKeysEnabled, 3)
#undef VX_TEST_RUNTIME_SETTING

  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override;

 private:
  // since: the version of the settings interface that has the property.
  HRESULT get(const char* name, BOOL* value, int since);
  HRESULT put(const char* name, BOOL value, int since);
  HRESULT admit(const std::string& method, int since) const;
  std::shared_ptr<Session> session_;
};

}  // namespace vx::fake_webview2
