#pragma once
// Handler objects for the browser control's callbacks, made from a function:
//   auto done = makeCallback<wv2::ICoreWebView2ExecuteScriptCompletedHandler>(
//       [](HRESULT result, LPCWSTR json) { ... });
// The function takes Invoke's parameters and returns HRESULT or nothing
// (read as S_OK). The runtime keeps handlers alive past our own references
// (until completion, remove_* or Close), so the count is real and atomic, and
// the object frees itself, with the function and what it captured, when the
// last reference goes.
#include <windows.h>

#include <atomic>
#include <objbase.h>
#include <type_traits>
#include <utility>

#include "common/handles.h"
#include "host/webview2_api.h"

// COM objects free themselves in Release; the interfaces have no virtual
// destructor by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace vx {

namespace callback_detail {

template <class Interface, class Function, class Invoke>
class Callback;

template <class Interface, class Function, class... Args>
class Callback<Interface, Function, HRESULT (Interface::*)(Args...)> final : public Interface {
 public:
  explicit Callback(Function function) : function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object)
      return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, wv2::iidOf<Interface>)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  ULONG STDMETHODCALLTYPE AddRef() override {
    return count_.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
      delete this;
    return left;
  }

  // The boundary to the runtime: nothing thrown may pass it. The object holds
  // a reference to itself for the call, so a function that drops the last
  // other reference (remove_* from inside the handler) still runs to its end.
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    using Result = std::invoke_result_t<Function&, Args...>;
    static_assert(std::is_void_v<Result> || std::is_convertible_v<Result, HRESULT>,
                  "a handler function returns HRESULT or nothing");
    ComPtr<Interface> self;
    AddRef();
    *self.put() = this;
    try {
      if constexpr (std::is_void_v<Result>) {
        function_(args...);
        return S_OK;
      } else {
        return function_(args...);
      }
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  ~Callback() = default;  // only Release deletes

  Function function_;
  std::atomic<ULONG> count_{1};
};

}  // namespace callback_detail

// A new handler object implementing `Interface` (one of the handler interfaces
// of host/webview2_api.h) by calling `function`. QueryInterface answers
// IID_IUnknown and the handler's own IID only. The returned pointer holds the
// first reference.
template <class Interface, class Function>
ComPtr<Interface> makeCallback(Function function) {
  using Object = callback_detail::Callback<Interface, Function, decltype(&Interface::Invoke)>;
  ComPtr<Interface> handler;
  *handler.put() = new Object(std::move(function));
  return handler;
}

}  // namespace vx

#pragma GCC diagnostic pop
