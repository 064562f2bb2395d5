#pragma once
// The web view's settings (versions 1 to 3). Each value the host writes is
// recorded with whether the first navigation had already started.
#include <memory>

#include "test_runtime/runtime_object.h"
#include "test_runtime/session.h"
#include "test_runtime/webview2_abi.h"

namespace vx::test_runtime {

class SettingsObject final : public RuntimeObject<abi::Settings3, abi::kIidSettings,
                                                  abi::kIidSettings2, abi::kIidSettings3> {
 public:
  explicit SettingsObject(std::shared_ptr<Session> session);

#define VX_TEST_RUNTIME_SETTING(name)                          \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override { \
    return get(#name, value);                                  \
  }                                                            \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override {  \
    return put(#name, value);                                  \
  }
  VX_TEST_RUNTIME_SETTING(IsScriptEnabled)
  VX_TEST_RUNTIME_SETTING(IsWebMessageEnabled)
  VX_TEST_RUNTIME_SETTING(AreDefaultScriptDialogsEnabled)
  VX_TEST_RUNTIME_SETTING(IsStatusBarEnabled)
  VX_TEST_RUNTIME_SETTING(AreDevToolsEnabled)
  VX_TEST_RUNTIME_SETTING(AreDefaultContextMenusEnabled)
  VX_TEST_RUNTIME_SETTING(AreHostObjectsAllowed)
  VX_TEST_RUNTIME_SETTING(IsZoomControlEnabled)
  VX_TEST_RUNTIME_SETTING(IsBuiltInErrorPageEnabled)
  VX_TEST_RUNTIME_SETTING(AreBrowserAcceleratorKeysEnabled)
#undef VX_TEST_RUNTIME_SETTING

  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override;

 private:
  HRESULT get(const char* name, BOOL* value);
  HRESULT put(const char* name, BOOL value);
  std::shared_ptr<Session> session_;
};

}  // namespace vx::test_runtime
