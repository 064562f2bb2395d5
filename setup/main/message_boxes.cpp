#include <windows.h>

#include "common/product.h"
#include "common/text.h"
#include "common/user_texts.h"
#include "main/message_boxes.h"

namespace vx {

namespace {

void showError(std::string_view text, UserText caption) {
  MessageBoxW(nullptr, toWide(text).c_str(), toWide(caption.text).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace

std::string updateFailureText(std::string_view message) {
  return fillText(kUpdateFailed, {message, kWebsite});
}

void showUpdateFailure(std::string_view message) {
  showError(updateFailureText(message), kUpdateCaption);
}

void showPageFailure(std::string_view message) {
  showError(message, kSetupCaption);
}

void showWindowFailure() {
  showError(kWindowNotMade.text, kSetupCaption);
}

}  // namespace vx
