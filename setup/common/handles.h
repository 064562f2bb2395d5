#pragma once
// Owners for operating-system resources: one type per kind of handle, each
// closing its resource exactly once on every way out of the owning scope.
#include <windows.h>

#include <objbase.h>
#include <utility>

namespace vx {

// Traits give the invalid value and how to close; the owner is move-only.
template <class Traits>
class Unique {
 public:
  using Value = typename Traits::Value;
  Unique() = default;
  explicit Unique(Value v) : value_(v) {}
  Unique(Unique&& other) noexcept : value_(other.release()) {}
  Unique& operator=(Unique&& other) noexcept {
    if (this != &other)
      reset(other.release());
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  ~Unique() { reset(); }

  Value get() const { return value_; }
  explicit operator bool() const { return value_ != Traits::invalid(); }
  [[nodiscard]] Value release() { return std::exchange(value_, Traits::invalid()); }
  // Closing must not disturb the error code the caller is about to read.
  void reset(Value v = Traits::invalid()) {
    if (value_ != Traits::invalid()) {
      DWORD saved = GetLastError();
      Traits::close(value_);
      SetLastError(saved);
    }
    value_ = v;
  }
  // For out-parameters: closes what is held and hands out the slot.
  Value* put() {
    reset();
    return &value_;
  }

 private:
  Value value_ = Traits::invalid();
};

struct HandleTraits {  // kernel objects whose failure value is null
  using Value = HANDLE;
  static Value invalid() { return nullptr; }
  static void close(Value h) { CloseHandle(h); }
};
struct FileHandleTraits {  // CreateFile, snapshots: failure is INVALID_HANDLE_VALUE
  using Value = HANDLE;
  static Value invalid() { return INVALID_HANDLE_VALUE; }
  static void close(Value h) { CloseHandle(h); }
};
struct FindHandleTraits {
  using Value = HANDLE;
  static Value invalid() { return INVALID_HANDLE_VALUE; }
  static void close(Value h) { FindClose(h); }
};
struct RegKeyTraits {
  using Value = HKEY;
  static Value invalid() { return nullptr; }
  static void close(Value k) { RegCloseKey(k); }
};
struct ModuleTraits {
  using Value = HMODULE;
  static Value invalid() { return nullptr; }
  static void close(Value m) { FreeLibrary(m); }
};
struct CoTaskMemTraits {
  using Value = void*;
  static Value invalid() { return nullptr; }
  static void close(Value p) { CoTaskMemFree(p); }
};

struct LocalMemTraits {  // buffers the system allocated with LocalAlloc
  using Value = void*;
  static Value invalid() { return nullptr; }
  static void close(Value p) { LocalFree(p); }
};

using Handle = Unique<HandleTraits>;
using FileHandle = Unique<FileHandleTraits>;
using FindHandle = Unique<FindHandleTraits>;
using RegKey = Unique<RegKeyTraits>;
using Module = Unique<ModuleTraits>;
using CoTaskMem = Unique<CoTaskMemTraits>;
using LocalMem = Unique<LocalMemTraits>;

// A COM interface pointer that releases its reference.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() {
    if (p_)
      std::exchange(p_, nullptr)->Release();
  }
  T** put() {
    reset();
    return &p_;
  }
  void** putVoid() { return reinterpret_cast<void**>(put()); }

 private:
  T* p_ = nullptr;
};

// Pairs CoInitializeEx with CoUninitialize when it succeeded.
class ComApartment {
 public:
  explicit ComApartment(DWORD model) : hr_(CoInitializeEx(nullptr, model)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(hr_))
      CoUninitialize();
  }

 private:
  HRESULT hr_;
};

}  // namespace vx
