#include <cstdint>
#include <optional>
#include <vector>

#include "support/fakes/webview2_runtime/controller.h"
#include "support/fakes/webview2_runtime/harness_messages.h"
#include "support/fakes/webview2_runtime/runtime.h"
#include "support/fakes/webview2_runtime/web_view.h"
#include "support/fakes/webview2_runtime/window_facts.h"

namespace vx::fake_webview2 {

namespace {

std::vector<uint8_t> decodeBase64(const std::string& text) {
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    size_t value = alphabet.find(c);
    if (value == std::string::npos)
      continue;  // padding
    bits = (bits << 6) | static_cast<uint32_t>(value);
    if (++count == 4) {
      out.push_back(static_cast<uint8_t>(bits >> 16));
      out.push_back(static_cast<uint8_t>(bits >> 8));
      out.push_back(static_cast<uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  if (count == 3) {
    out.push_back(static_cast<uint8_t>(bits >> 10));
    out.push_back(static_cast<uint8_t>(bits >> 2));
  } else if (count == 2) {
    out.push_back(static_cast<uint8_t>(bits >> 4));
  }
  return out;
}

// Like the user pressing the caption's close button.
void closeWindow() {
  ControllerObject* controller = ControllerObject::current();
  record("closeWindowRequested", {{"controller", controller != nullptr}});
  if (controller)
    PostMessageW(controller->parent(), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void inspectWindow(const Json& message) {
  ControllerObject* controller = ControllerObject::current();
  Json facts =
      controller ? windowFacts(controller->parent(), controller->view()) : Json{{"exists", false}};
  send({{"type", "windowState"},
        {"requestId", message.value("requestId", 0)},
        {"window", facts},
        {"control", controller ? controller->scaleFacts() : Json(nullptr)}});
}

// A top-level window of its own, given the activation as when the user
// turns to another program; gone again once the host's window has it back.
HWND otherWindow = nullptr;

// What the system or the user does to the host's window; the host handles
// the messages inside these calls, so the facts sent after show its answer.
void windowCommand(const Json& message) {
  std::string type = message.at("type");
  ControllerObject* controller = ControllerObject::current();
  HWND window = controller ? controller->parent() : nullptr;
  if (window && type == "moveWindow") {
    RECT rect{};
    GetWindowRect(window, &rect);
    SetWindowPos(window, nullptr, rect.left + message.value("dx", 0),
                 rect.top + message.value("dy", 0), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (window && type == "activateOtherWindow") {
    if (!otherWindow)
      otherWindow = CreateWindowExW(0, L"STATIC", L"Another window", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                    100, nullptr, nullptr, runtimeModule(), nullptr);
    ShowWindow(otherWindow, SW_SHOW);
    SetForegroundWindow(otherWindow);
  } else if (window && type == "activateWindow") {
    SetForegroundWindow(window);
  } else if (window && type == "changeDpi") {
    std::optional<POINT> corner;
    if (message.contains("left"))
      corner = POINT{message.at("left").get<LONG>(), message.at("top").get<LONG>()};
    controller->monitorDpiChanged(message.at("dpi").get<UINT>(), corner);
  }
  inspectWindow(message);
  if (type == "activateWindow" && otherWindow) {
    DestroyWindow(otherWindow);
    otherWindow = nullptr;
  }
}

void toWebView(const Json& message) {
  WebViewObject* view = WebViewObject::current();
  std::string type = message.at("type");
  if (!view || !view->open()) {
    if (type == "navigationRequest")
      send({{"type", "navigationDecision"},
            {"requestId", message.at("requestId")},
            {"cancel", true}});
    return;
  }
  if (type == "scriptAdded")
    view->scriptAdded(message.at("id"));
  else if (type == "scriptResult")
    view->scriptResult(message.at("id"), message.at("json"));
  else if (type == "navigationRequest")
    view->navigationRequested(message.at("requestId"), message.at("uri"));
  else if (type == "navigationCompleted")
    view->navigationCompleted(message.at("navigationId"), message.at("success"),
                              message.value("status", 0));
  else if (type == "webMessage")
    view->webMessage(message.at("json"));
  else if (type == "newWindowRequest")
    view->newWindowRequested(message.at("requestId"), message.at("uri"));
}

void handle(const Json& message) {
  std::string type = message.at("type");
  if (type == "closeWindow")
    closeWindow();
  else if (type == "inspectWindow")
    inspectWindow(message);
  else if (type == "moveWindow" || type == "activateOtherWindow" || type == "activateWindow" ||
           type == "changeDpi")
    windowCommand(message);
  else
    toWebView(message);
}

}  // namespace

void receiveHarnessLine(const std::string& line) {
  Json message = Json::parse(line, nullptr, false);
  if (!message.is_object() || !message.contains("type"))
    return;
  if (message["type"] == "frame") {
    // Decoded here, off the window's thread; painted there.
    auto frame = std::make_shared<Frame>();
    frame->width = message.value("width", 0);
    frame->height = message.value("height", 0);
    frame->bgra = decodeBase64(message.value("bgra", ""));
    if (frame->bgra.size() != static_cast<size_t>(frame->width) * frame->height * 4)
      return;
    post([frame] {
      if (ControllerObject* controller = ControllerObject::current())
        controller->show(std::move(*frame));
    });
    return;
  }
  post([message = std::move(message)] { handle(message); });
}

}  // namespace vx::fake_webview2
