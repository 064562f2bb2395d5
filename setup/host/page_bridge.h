#pragma once
// The page's side of the window: the names bound into its documents, the
// calls its messages carry and the answers that settle them. It reaches the
// window only through the two functions it is given, so it runs on its own
// in a test as it does in the window.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "host/bound_function.h"
#include "host/bridge_protocol.h"

namespace vx {

class PageBridge {
 public:
  // `post` hands work to the window's thread, to run after the current
  // message; `evaluateScript` runs a script in the page, on that thread.
  using Post = std::function<void(std::function<void()> work)>;
  using EvaluateScript = std::function<void(std::string_view script)>;
  // Adds a script for every document created from now on; false when the
  // runtime refused it.
  using AddDocumentScript = std::function<bool(std::string_view script)>;

  PageBridge(Post post, EvaluateScript evaluateScript);

  // Pages loaded afterwards have window[name]. False for an empty function,
  // a name already bound, or when `addScript` refused (the name stays free).
  bool bind(std::string name, BoundFunction function, const AddDocumentScript& addScript);

  // A message the page posted. It arrives inside the runtime's callback; the
  // call runs later, as posted work, so a bound function never runs inside
  // the runtime, and its answer is posted after it, so answers keep the
  // order of the calls. A message that is no call is ignored.
  void receive(const std::string& messageJson);

  // Forgets every bound name: the window is closing.
  void clear() { bindings_.clear(); }

 private:
  void answer(const PageCall& call);

  Post post_;
  EvaluateScript evaluateScript_;
  std::map<std::string, BoundFunction, std::less<>> bindings_;
};

}  // namespace vx
