#pragma once
// Decisions of the window that need no window: when a close takes
// effect and which navigation may start. Where the window goes and at which
// display scale it shows its page is window_placement.h's.
namespace vx {

// The user's close and an end of the loop, held back while something must
// not be interrupted (an installation) and applied once it has ended.
class CloseGate {
 public:
  // True when the loop is to end now; false when the request is remembered.
  bool requestEnd();
  // True when a request made while held is to take effect now.
  bool hold(bool held);
  // Forgets a request made while held; the hold itself stays.
  void drop() { deferred_ = false; }
  bool held() const { return held_; }

 private:
  bool held_ = false;
  bool deferred_ = false;
};

// Lets through the one navigation the host itself started last; every other
// navigation (a link, a script setting location, a form) is cancelled. It
// does not compare addresses: the address of a document loaded from text is
// the runtime's choice.
class NavigationGate {
 public:
  // Before the host starts its own navigation; a second call before that one
  // has started still allows only one.
  void expectOwn() { expected_ = true; }
  // The host's own start failed: nothing is pending any more.
  void ownFailed() { expected_ = false; }
  // True when the starting navigation may go on; consumes the allowance.
  bool allow();

 private:
  bool expected_ = false;
};

}  // namespace vx
