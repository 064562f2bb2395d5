#include <doctest/doctest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/com_callback.h"

namespace wv2 = vx::wv2;

namespace {

using ScriptDone = wv2::ICoreWebView2ExecuteScriptCompletedHandler;

// Something the handler's function owns, so a test can see when it is freed.
struct Owned {};

// A handler whose function holds `owned`; the test keeps only a weak view.
vx::ComPtr<ScriptDone> handlerOwning(std::shared_ptr<Owned> owned) {
  return vx::makeCallback<ScriptDone>([owned](HRESULT, LPCWSTR) {});
}

}  // namespace

TEST_CASE("a handler answers QueryInterface for IUnknown and its own IID only") {
  auto handler = vx::makeCallback<ScriptDone>([](HRESULT, LPCWSTR) {});
  struct Case {
    const char* name;
    const GUID& iid;
    HRESULT result;
  };
  const Case cases[] = {
      {"IUnknown", IID_IUnknown, S_OK},
      {"its own", ScriptDone::iid, S_OK},
      {"another handler's",
       wv2::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler::iid, E_NOINTERFACE},
      {"the environment's", wv2::ICoreWebView2Environment::iid, E_NOINTERFACE},
      {"IDispatch", IID_IDispatch, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    INFO(c.name);
    void* object = reinterpret_cast<void*>(0x1);  // must be overwritten either way
    CHECK(handler->QueryInterface(c.iid, &object) == c.result);
    if (c.result == S_OK) {
      CHECK(object == static_cast<IUnknown*>(handler.get()));
      static_cast<IUnknown*>(object)->Release();
    } else {
      CHECK(object == nullptr);
    }
  }
  CHECK(handler->QueryInterface(IID_IUnknown, nullptr) == E_POINTER);
}

TEST_CASE("a handler lives exactly as long as its references") {
  auto owned = std::make_shared<Owned>();
  std::weak_ptr<Owned> watch = owned;
  auto handler = handlerOwning(std::move(owned));
  ScriptDone* raw = handler.get();

  // Two more references, the way the runtime takes them.
  CHECK(raw->AddRef() == 2);
  void* viaQuery = nullptr;
  REQUIRE(raw->QueryInterface(ScriptDone::iid, &viaQuery) == S_OK);

  handler.reset();
  CHECK_FALSE(watch.expired());
  CHECK(raw->Release() == 1);
  CHECK_FALSE(watch.expired());
  CHECK(static_cast<IUnknown*>(viaQuery)->Release() == 0);
  CHECK(watch.expired());
}

TEST_CASE("references taken and dropped on several threads at once are all counted") {
  auto owned = std::make_shared<Owned>();
  std::weak_ptr<Owned> watch = owned;
  auto handler = handlerOwning(std::move(owned));
  ScriptDone* raw = handler.get();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([raw] {
      for (int i = 0; i < 100000; ++i) {
        raw->AddRef();
        raw->Release();
      }
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  CHECK_FALSE(watch.expired());
  handler.reset();
  CHECK(watch.expired());
}

TEST_CASE("a handler whose last reference goes inside Invoke lives to the call's end") {
  auto owned = std::make_shared<Owned>();
  std::weak_ptr<Owned> watch = owned;
  // The only reference, as when the runtime drops its own in remove_* called
  // from inside the handler.
  vx::ComPtr<ScriptDone> handler;
  bool aliveAfterDrop = false;
  handler =
      vx::makeCallback<ScriptDone>([owned, &handler, &aliveAfterDrop, watch](HRESULT, LPCWSTR) {
        handler.reset();
        aliveAfterDrop = !watch.expired();
      });
  owned.reset();
  ScriptDone* raw = handler.get();
  CHECK(raw->Invoke(S_OK, L"null") == S_OK);
  CHECK(aliveAfterDrop);
  CHECK(watch.expired());
}

TEST_CASE("Invoke hands its arguments to the function and returns its result") {
  HRESULT seenResult = S_FALSE;
  std::wstring seenJson;
  auto recorder = vx::makeCallback<ScriptDone>([&](HRESULT result, LPCWSTR json) {
    seenResult = result;
    seenJson = json;
  });
  CHECK(recorder->Invoke(E_ABORT, L"\"ok\"") == S_OK);  // a function without result
  CHECK(seenResult == E_ABORT);
  CHECK(seenJson == L"\"ok\"");

  auto answering =
      vx::makeCallback<wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
          [](HRESULT result, wv2::ICoreWebView2Environment* environment) {
            return environment == nullptr ? result : S_OK;
          });
  CHECK(answering->Invoke(E_ACCESSDENIED, nullptr) == E_ACCESSDENIED);
}

TEST_CASE("nothing thrown by the function leaves Invoke") {
  auto throwsError = vx::makeCallback<ScriptDone>(
      [](HRESULT, LPCWSTR) -> HRESULT { throw std::runtime_error("broken"); });
  auto throwsOther = vx::makeCallback<wv2::ICoreWebView2NavigationStartingEventHandler>(
      [](wv2::ICoreWebView2*, wv2::ICoreWebView2NavigationStartingEventArgs*) { throw 42; });
  auto throwsMemory = vx::makeCallback<wv2::ICoreWebView2WebMessageReceivedEventHandler>(
      [](wv2::ICoreWebView2*, wv2::ICoreWebView2WebMessageReceivedEventArgs*) {
        throw std::bad_alloc();
      });
  HRESULT a = S_OK, b = S_OK, c = S_OK;
  CHECK_NOTHROW(a = throwsError->Invoke(S_OK, L"null"));
  CHECK_NOTHROW(b = throwsOther->Invoke(nullptr, nullptr));
  CHECK_NOTHROW(c = throwsMemory->Invoke(nullptr, nullptr));
  CHECK(a == E_FAIL);
  CHECK(b == E_FAIL);
  CHECK(c == E_FAIL);
}
