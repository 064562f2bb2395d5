#pragma once
// The current user, as named objects of this user's own carry it.
#include <windows.h>

#include <string>
#include <string_view>

#include "common/result.h"

namespace vx {

// The current user's SID as text ("S-1-5-21-…"), or why the system does not
// tell.
Result<std::string> currentUserSid();

// The same, or empty text where the system does not tell.
std::string userSid();

// The name of a kernel object that only this user's setup processes in this
// session share: the session's namespace, the product, `purpose` and the
// user's SID. Without a SID the session's namespace still keeps other
// sessions' users out.
std::string userObjectName(std::string_view purpose);

}  // namespace vx
