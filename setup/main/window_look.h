#pragma once
// The setup window's look: the options it is made with (its title, icon,
// class name, the page's size, dark from the first moment), and what
// start-up adds once it is made: a caption in the page's own dark colour and
// the program's icon.
#include <windows.h>

#include <string>

#include "host/webview_window.h"

namespace vx {

// The setup page's size in CSS pixels.
inline constexpr int kPageWidth = 800;
inline constexpr int kPageHeight = 560;

// The options the setup window is made with; `dataFolder` holds the
// browser's profile.
WindowOptions setupWindowOptions(const std::string& dataFolder);

// Dark mode and the caption colour #08070F; where the system lacks either
// attribute (the colour before Windows 11) the caption keeps its look.
void applyDarkCaption(HWND window);

// The icon group of the program's own executable as the window's large icon;
// left as it is when the icon does not load.
void applyWindowIcon(HWND window);

}  // namespace vx
