#pragma once
// What start-up adds to the setup window beyond the browser control: a
// caption in the page's own dark colour and the program's icon.
#include <windows.h>

namespace vx {

// Dark mode and the caption colour #08070F; where the system lacks either
// attribute (the colour before Windows 11) the caption keeps its look.
void applyDarkCaption(HWND window);

// The icon group of the program's own executable as the window's large icon;
// left as it is when the icon does not load.
void applyWindowIcon(HWND window);

}  // namespace vx
