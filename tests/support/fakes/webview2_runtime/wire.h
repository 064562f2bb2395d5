#pragma once
// The line to the Node harness: one TCP connection on loopback carrying JSON
// text, one message per line, in both directions.
#include <functional>
#include <string>

namespace vx::fake_webview2 {

// Connects to "host:port" and starts a reader thread that hands every line it
// receives to onLine (on that thread). False when the harness cannot be reached.
bool connectHarness(const std::string& address, std::function<void(std::string)> onLine);
// Sends one line (a newline is added); any thread.
void sendLine(const std::string& line);

}  // namespace vx::fake_webview2
