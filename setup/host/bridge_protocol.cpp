#include <algorithm>
#include <charconv>
#include <iterator>

#include "common/text.h"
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

bool isHigh(unsigned unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLow(unsigned unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code unit of the escape "\uXXXX" at `at`, if there is one.
std::optional<unsigned> escapedUnit(std::string_view json, size_t at) {
  if (json.size() < at + 6 || json[at] != '\\' || json[at + 1] != 'u')
    return std::nullopt;
  unsigned unit = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    char c = json[i];
    unsigned digit = c >= '0' && c <= '9'   ? c - '0'
                     : c >= 'a' && c <= 'f' ? c - 'a' + 10
                     : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                            : 16;
    if (digit == 16)
      return std::nullopt;
    unit = unit * 16 + digit;
  }
  return unit;
}

// `json` with every escaped lone surrogate replaced by the escape of U+FFFD;
// nothing when it holds none. A backslash stands only inside a JSON string,
// and each escape is taken whole, so an escaped backslash before a "u" is
// never read as the start of another escape.
std::optional<std::string> withoutLoneSurrogates(std::string_view json) {
  std::string out;
  bool found = false;
  for (size_t i = 0; i < json.size();) {
    if (json[i] != '\\') {
      out += json[i++];
      continue;
    }
    std::optional<unsigned> unit = escapedUnit(json, i);
    if (!unit) {
      out.append(json.substr(i, 2));
      i += 2;
      continue;
    }
    std::optional<unsigned> next = escapedUnit(json, i + 6);
    if (isHigh(*unit) && next && isLow(*next)) {
      out.append(json.substr(i, 12));
      i += 12;
    } else if (isHigh(*unit) || isLow(*unit)) {
      out += "\\ufffd";
      found = true;
      i += 6;
    } else {
      out.append(json.substr(i, 6));
      i += 6;
    }
  }
  if (!found)
    return std::nullopt;
  return out;
}

// The deepest that arrays and objects nest in a JSON text, read without
// making values of it. Reading it into values and letting them go is safe at
// any depth; copying them is not.
std::size_t nestingDepth(std::string_view json) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character, a quotation mark too
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// The call in `message`; too deep, with its arguments left uncopied.
std::optional<PageCall> callFrom(const Json& message, bool tooDeep) {
  if (!message.is_object())
    return std::nullopt;
  auto id = message.find("id");
  auto name = message.find("name");
  auto arguments = message.find("args");
  if (id == message.end() || !id->is_number_unsigned() || name == message.end() ||
      !name->is_string() || arguments == message.end() || !arguments->is_array())
    return std::nullopt;
  PageCall call{id->get<std::uint64_t>(), name->get<std::string>(), Json::array()};
  if (tooDeep)
    call.tooDeep = true;
  else
    call.arguments = *arguments;
  return call;
}

// JSON's escape of a lone surrogate: always four hex digits, D800 to DFFF.
// Through to_chars rather than swprintf, which would bring a wide printf of
// its own into the program for this one line.
std::wstring surrogateEscape(unsigned unit) {
  char digits[4];
  std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), unit, 16);
  return L"\\u" + std::wstring(digits, written.ptr);
}

}  // namespace

std::string pageMessageText(std::wstring_view json) {
  std::wstring kept;
  kept.reserve(json.size());
  for (size_t i = 0; i < json.size(); ++i) {
    unsigned unit = json[i];
    if (isHigh(unit) && i + 1 < json.size() && isLow(json[i + 1])) {
      kept += json[i];
      kept += json[++i];
    } else if (isHigh(unit) || isLow(unit)) {
      kept += surrogateEscape(unit);
    } else {
      kept += json[i];
    }
  }
  return toUtf8(kept);
}

std::string bindingScript(std::string_view name) {
  return std::string(kBridgeSetup) + scriptLiteral(std::string(name)) + ");";
}

std::optional<PageCall> parsePageCall(std::string_view messageJson) {
  bool tooDeep = nestingDepth(messageJson) > kMaxNesting;
  Json message = Json::parse(messageJson, nullptr, false);
  if (!message.is_discarded())
    return callFrom(message, tooDeep);
  // The JSON reader refuses a lone surrogate's escape outright, which would
  // leave the page's promise waiting for ever.
  std::optional<std::string> repaired = withoutLoneSurrogates(messageJson);
  if (!repaired)
    return std::nullopt;
  // Read as a view, as the message itself is: each kind of input makes a
  // whole reader of its own in the program (10 KB).
  std::optional<PageCall> call =
      callFrom(Json::parse(std::string_view(*repaired), nullptr, false), tooDeep);
  if (call)
    call->malformedText = true;
  return call;
}

CallOutcome answerPageCall(const PageCall& call, const BoundFunction* function) {
  if (!function || !*function)
    return CallOutcome::rejected(kNotBound);
  if (call.malformedText)
    return CallOutcome::rejected(kMalformedText);
  if (call.tooDeep)
    return CallOutcome::rejected(kNestedTooDeep);
  try {
    return (*function)(call.arguments);
  } catch (const std::exception& e) {
    return CallOutcome::rejected(e.what());
  } catch (...) {
    return CallOutcome::rejected("unexpected failure");
  }
}

std::string settleScript(std::uint64_t id, const CallOutcome& outcome) {
  std::string value = outcome.ok ? scriptLiteral(outcome.value) : scriptLiteral(outcome.error);
  return "window.__vxBridge&&window.__vxBridge.settle(" + std::to_string(id) + "," +
         (outcome.ok ? "true," : "false,") + value + ");";
}

}  // namespace vx
