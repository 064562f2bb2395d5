#pragma once
// The only boxes start-up shows: a failed silent update, a setup page that
// does not unpack and a setup window that could not be made.
#include <string>
#include <string_view>

namespace vx {

// The failed update's text, naming the installation's message and the website.
std::string updateFailureText(std::string_view message);
void showUpdateFailure(std::string_view message);

// The box for a carried setup page that does not unpack, with the reason
// (the setup file is damaged, or memory ran out).
void showPageFailure(std::string_view message);

// The box for a setup window that could not be made.
void showWindowFailure();

}  // namespace vx
