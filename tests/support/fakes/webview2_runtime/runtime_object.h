#pragma once
// Reference counting for every object the test runtime hands to the host,
// with a live list for the report: what the host never released shows there.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <unknwn.h>
#include <vector>

#include "common/handles.h"
#include "support/fakes/webview2_runtime/runtime.h"

namespace vx::fake_webview2 {

// The count and the kind, kept apart from the interface so that the object's
// first base (and its vtable) stays the interface itself.
class Counted {
 public:
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

 protected:
  explicit Counted(const char* kind);
  ~Counted();
  ULONG addRef() { return ++refs_; }
  ULONG releaseRef() { return --refs_; }

 private:
  friend struct LiveObjects;
  const char* kind_;
  uint64_t id_;
  std::atomic<ULONG> refs_{1};
};

struct LiveObject {
  std::string kind;
  uint64_t id;
  ULONG refs;
};
// Objects alive right now, oldest first.
std::vector<LiveObject> liveObjects();

// Records a QueryInterface for an interface the object does not answer.
void noteUnansweredQuery(const char* kind, REFIID iid);

// One COM object: Interface is the most derived interface it implements
// (its bases share the same vtable), Iids the ids it answers besides IUnknown.
// Created with one reference, owned by whoever called new.
template <class Interface, const GUID&... Iids>
class RuntimeObject : public Interface, public Counted {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out)
      return E_POINTER;
    *out = nullptr;
    if ((iid != IID_IUnknown && ((iid != Iids) && ...)) || !hasInterface(iid)) {
      noteUnansweredQuery(kind(), iid);
      return E_NOINTERFACE;
    }
    *out = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return addRef(); }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = releaseRef();
    if (left == 0)
      delete this;
    return left;
  }

 protected:
  explicit RuntimeObject(const char* kind) : Counted(kind), kind_(kind) {}
  virtual ~RuntimeObject() = default;
  const char* kind() const { return kind_; }

 private:
  const char* kind_;
};

// A new object adopted by an owning pointer (its first reference).
template <class T, class... Args>
ComPtr<T> make(Args&&... args) {
  ComPtr<T> owner;
  *owner.put() = new T(std::forward<Args>(args)...);
  return owner;
}

// One more reference to an object someone else owns.
template <class T>
ComPtr<T> retain(T* object) {
  ComPtr<T> owner;
  if (object) {
    object->AddRef();
    *owner.put() = object;
  }
  return owner;
}

}  // namespace vx::fake_webview2
