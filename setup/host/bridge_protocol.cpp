#include "host/bridge_protocol.h"

namespace vx {

namespace {

// The page-side half of the bridge, shared by every bound name: the first
// binding script to run in a document creates it, later ones reuse it. The
// pending promises and the id counter live only in its closure; the object
// itself is frozen and fixed on window, so page scripts can neither replace
// it nor reach a promise except through settle with the right id. Promise is
// taken before any page script runs.
constexpr std::string_view kBridgeSetup = R"js((function (name) {
  "use strict";
  var bridge = window.__vxBridge;
  if (!bridge) {
    var NativePromise = Promise;
    var pending = Object.create(null);
    var next = 0;
    bridge = Object.freeze({
      call: function (callName, args) {
        return new NativePromise(function (resolve, reject) {
          var id = ++next;
          pending[id] = { resolve: resolve, reject: reject };
          try {
            window.chrome.webview.postMessage({ id: id, name: callName, args: args });
          } catch (e) {
            delete pending[id];
            reject(String(e && e.message ? e.message : e));
          }
        });
      },
      settle: function (id, ok, value) {
        var waiting = pending[id];
        if (!waiting) return;
        delete pending[id];
        if (ok) waiting.resolve(value);
        else waiting.reject(value);
      },
    });
    Object.defineProperty(window, "__vxBridge", { value: bridge });
  }
  Object.defineProperty(window, name, {
    enumerable: true,
    value: function () {
      var args = [];
      for (var i = 0; i < arguments.length; i++) args[i] = arguments[i];
      return bridge.call(name, args);
    },
  });
})()js";

// Texts from the system may hold malformed UTF-8; they are replaced rather
// than allowed to stop the answer.
std::string scriptLiteral(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string bindingScript(std::string_view name) {
  return std::string(kBridgeSetup) + scriptLiteral(std::string(name)) + ");";
}

std::optional<PageCall> parsePageCall(std::string_view messageJson) {
  Json message = Json::parse(messageJson, nullptr, false);
  if (!message.is_object())
    return std::nullopt;
  auto id = message.find("id");
  auto name = message.find("name");
  auto arguments = message.find("args");
  if (id == message.end() || !id->is_number_unsigned() || name == message.end() ||
      !name->is_string() || arguments == message.end() || !arguments->is_array())
    return std::nullopt;
  return PageCall{id->get<std::uint64_t>(), name->get<std::string>(), std::move(*arguments)};
}

std::string settleScript(std::uint64_t id, const CallOutcome& outcome) {
  std::string value = outcome.ok ? scriptLiteral(outcome.value) : scriptLiteral(outcome.error);
  return "window.__vxBridge&&window.__vxBridge.settle(" + std::to_string(id) + "," +
         (outcome.ok ? "true," : "false,") + value + ");";
}

}  // namespace vx
