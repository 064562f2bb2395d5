#include <windows.h>

#include <sddl.h>
#include <vector>

#include "common/product.h"
#include "common/text.h"
#include "engine/install_lock.h"

namespace vx {

namespace {

// The current user's SID as text ("S-1-5-21-…"), or empty text.
std::string userSid() {
  Handle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
    return {};
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0)
    return {};
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
    return {};
  wchar_t* text = nullptr;
  auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
  if (!ConvertSidToStringSidW(user->User.Sid, &text))
    return {};
  LocalMem owner(text);
  return toUtf8(text);
}

}  // namespace

std::string installLockName() {
  // Without a SID the session's namespace still keeps other sessions' users out.
  std::string name = "Local\\" + std::string(kProductName) + "-Setup-Installation";
  std::string sid = userSid();
  return sid.empty() ? name : name + "-" + sid;
}

InstallLock::InstallLock()
    : mutex_(CreateMutexW(nullptr, FALSE, toWide(installLockName()).c_str())) {
  if (!mutex_)
    return;
  DWORD waited = WaitForSingleObject(mutex_.get(), INFINITE);
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

InstallLock::~InstallLock() {
  if (held_)
    ReleaseMutex(mutex_.get());
}

}  // namespace vx
