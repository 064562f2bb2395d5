#include "main/message_boxes.h"

#include <windows.h>

#include "common/product.h"
#include "common/text.h"

namespace vx {

namespace {

void showError(std::string_view text, const wchar_t* caption) {
  MessageBoxW(nullptr, toWide(text).c_str(), caption, MB_OK | MB_ICONERROR);
}

}  // namespace

std::string updateFailureText(std::string_view message) {
  return "Das VANTORIX-Update ist fehlgeschlagen:\n\n" + std::string(message) +
         "\n\nLade das Setup auf " + std::string(kWebsite) + " neu herunter.";
}

void showUpdateFailure(std::string_view message) {
  showError(updateFailureText(message), L"VANTORIX Update");
}

void showWindowFailure() {
  showError("Setup konnte nicht starten (WebView2).", L"VANTORIX Setup");
}

}  // namespace vx
