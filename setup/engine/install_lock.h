#pragma once
// One installation at a time for the current user, across processes: a
// silent update fired by the application and a setup the user runs meanwhile
// would otherwise share the same ".neu" file and replace each other's work.
#include <string>

#include "common/handles.h"

namespace vx {

// The lock's name: the session's namespace, the product and the user's SID,
// so another user's installation never waits for this one.
std::string installLockName();

// Waits, without a time limit, until no other installation of this user runs,
// and holds the lock until destroyed. A holder that died without letting go
// left nothing to wait for. The thread that holds it may take it again.
// Where the lock cannot be had (its name is held by someone we may not open),
// the installation goes on unguarded rather than not at all.
class InstallLock {
 public:
  InstallLock();
  InstallLock(const InstallLock&) = delete;
  InstallLock& operator=(const InstallLock&) = delete;
  ~InstallLock();

  bool held() const { return held_; }

 private:
  Handle mutex_;
  bool held_ = false;
};

}  // namespace vx
