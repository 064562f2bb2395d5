#pragma once
// What the harness sends, handed to the objects it concerns on the runtime's
// thread: completions of scripts, navigation events, the page's messages,
// frames of the page, and the commands a test gives the window.
#include <string>

namespace vx::fake_webview2 {

// Called on the connection's reader thread with one received line.
void receiveHarnessLine(const std::string& line);

}  // namespace vx::fake_webview2
