#pragma once
// The report a test reads after the host process ended: objects the host
// never released, controllers it never closed, and every broken rule.
// Written to the file named by VX_TEST_RUNTIME_REPORT.
namespace vx::fake_webview2 {

void writeReport(bool processEnding);

}  // namespace vx::fake_webview2
