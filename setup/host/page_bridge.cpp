#include <optional>
#include <utility>

#include "host/page_bridge.h"

namespace vx {

PageBridge::PageBridge(Post post, EvaluateScript evaluateScript)
    : post_(std::move(post)), evaluateScript_(std::move(evaluateScript)) {}

bool PageBridge::bind(std::string name, BoundFunction function,
                      const AddDocumentScript& addScript) {
  if (!function || bindings_.contains(name))
    return false;
  auto [bound, added] = bindings_.emplace(name, std::move(function));
  if (!addScript(bindingScript(name))) {
    bindings_.erase(bound);
    return false;
  }
  return true;
}

void PageBridge::receive(const std::string& messageJson) {
  std::optional<PageCall> call = parsePageCall(messageJson);
  if (!call)
    return;
  post_([this, call = std::move(*call)] { answer(call); });
}

void PageBridge::answer(const PageCall& call) {
  auto bound = bindings_.find(call.name);
  CallOutcome outcome = answerPageCall(call, bound == bindings_.end() ? nullptr : &bound->second);
  post_([this, script = settleScript(call.id, outcome)] { evaluateScript_(script); });
}

}  // namespace vx
