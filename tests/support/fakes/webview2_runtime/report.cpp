#include <string>

#include "common/handles.h"
#include "support/fakes/webview2_runtime/controller.h"
#include "support/fakes/webview2_runtime/report.h"
#include "support/fakes/webview2_runtime/runtime.h"
#include "support/fakes/webview2_runtime/runtime_object.h"

namespace vx::fake_webview2 {

void writeReport(bool processEnding) {
  std::string path = variable(L"VX_TEST_RUNTIME_REPORT");
  if (path.empty())
    return;
  Json unreleased = Json::array();
  for (const LiveObject& object : liveObjects())
    unreleased.push_back({{"kind", object.kind}, {"id", object.id}, {"refs", object.refs}});
  Json report = {{"processEnding", processEnding},
                 {"unreleased", unreleased},
                 {"controllersNotClosed", ControllerObject::openCount()},
                 {"violations", violations()}};
  std::string text = report.dump(2, ' ', false, Json::error_handler_t::replace);
  FileHandle file(CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (file)
    WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace vx::fake_webview2
