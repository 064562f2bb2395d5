#pragma once
// Events from the host to the page: each becomes a call of window.__ev in the
// page, in the order one thread emits them.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace vx {

using Json = nlohmann::ordered_json;

// Sends nothing while there is no window (the silent update). Safe from any
// thread; never waits for the page.
void emit(std::string_view event, const Json& payload);

// The script that delivers one event: window.__ev("<event>",<payload as JSON>).
std::string eventScript(std::string_view event, const Json& payload);

}  // namespace vx
