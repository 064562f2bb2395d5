#include <windows.h>

#include <sddl.h>
#include <vector>

#include "common/handles.h"
#include "common/product.h"
#include "common/text.h"
#include "common/user_sid.h"

namespace vx {

Result<std::string> currentUserSid() {
  Handle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
    return lastErrorFailure({"the token of this process"});
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  // DWORDs keep the SID inside the buffer aligned.
  std::vector<DWORD> buffer(size / sizeof(DWORD) + 1);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(),
                           static_cast<DWORD>(buffer.size() * sizeof(DWORD)), &size))
    return lastErrorFailure({"the account of this process"});
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
    return lastErrorFailure({"the SID of this process's account"});
  LocalMem owner(text);
  return toUtf8(text);
}

std::string userSid() {
  Result<std::string> sid = currentUserSid();
  return sid.ok() ? sid.value() : std::string();
}

std::string userObjectName(std::string_view purpose) {
  std::string name = "Local\\" + std::string(kProductName) + "-Setup-" + std::string(purpose);
  std::string sid = userSid();
  return sid.empty() ? name : name + "-" + sid;
}

}  // namespace vx
