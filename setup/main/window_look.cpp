#include "common/resource_ids.h"
#include "common/system_library.h"
#include "common/user_texts.h"
#include "main/window_look.h"

namespace vx {

namespace {

constexpr DWORD kUseImmersiveDarkMode = 20;
constexpr DWORD kCaptionColor = 35;
constexpr COLORREF kPageBackground = 0x000F0708;  // #08070F as 0x00BBGGRR

}  // namespace

WindowOptions setupWindowOptions(const std::string& dataFolder) {
  WindowOptions options;
  options.debug = false;
  options.dataFolder = dataFolder;
  options.autoFocus = true;
  options.title = std::string(kWindowTitle.text);
  options.width = kPageWidth;
  options.height = kPageHeight;
  options.sizeHint = SizeHint::Fixed;
  options.iconId = VX_ICON_GROUP_ID;
  options.centred = true;
  options.className = "VantorixSetupWindow";
  // Dark from the first moment: black until the browser control covers the
  // window, then the page's own background until the page paints.
  options.windowBackground = RGB(0, 0, 0);
  options.pageBackground = kPageBackground;
  return options;
}

void applyDarkCaption(HWND window) {
  using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
  static const auto setAttribute =
      systemFunction<SetAttribute>(L"dwmapi.dll", "DwmSetWindowAttribute");
  if (!setAttribute)
    return;
  // Best effort: a system refuses an attribute it does not know (the caption
  // colour came with Windows 11), and keeps that part of its own caption.
  const BOOL dark = TRUE;
  (void)setAttribute(window, kUseImmersiveDarkMode, &dark, sizeof dark);
  const COLORREF colour = kPageBackground;
  (void)setAttribute(window, kCaptionColor, &colour, sizeof colour);
}

void applyWindowIcon(HWND window) {
  using LoadImage = HANDLE(WINAPI*)(HINSTANCE, LPCWSTR, UINT, int, int, UINT);
  using SendMessage = LRESULT(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
  static const auto loadImage = systemFunction<LoadImage>(L"user32.dll", "LoadImageW");
  static const auto sendMessage = systemFunction<SendMessage>(L"user32.dll", "SendMessageW");
  HMODULE self = nullptr;
  if (!loadImage || !sendMessage || !GetModuleHandleExW(0, nullptr, &self))
    return;
  // The icon serves the window for its whole life, which is the process's.
  HANDLE icon =
      loadImage(self, MAKEINTRESOURCEW(VX_ICON_GROUP_ID), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR);
  if (icon)
    sendMessage(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

}  // namespace vx
