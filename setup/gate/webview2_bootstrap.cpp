#include "common/path.h"
#include "common/process.h"
#include "common/temporary_folder.h"
#include "gate/bootstrapper_file.h"
#include "gate/https_download.h"
#include "gate/publisher_check.h"
#include "gate/webview2_bootstrap.h"

namespace vx {

namespace {

constexpr std::string_view kBootstrapperPublisher = "Microsoft Corporation";

Status runSilently(BootstrapperFile& file) {
  Result<Handle> bootstrapper = startProgram(file.path(), {"/silent", "/install"});
  // Started or not, the file need not stay held; the running image is the
  // loader's now.
  file.letGo();
  if (!bootstrapper.ok())
    return bootstrapper.failure();
  Result<DWORD> exitCode = waitForExit(bootstrapper->get(), file.path());
  if (!exitCode.ok())
    return exitCode.failure();
  if (exitCode.value() != 0)
    return Status::failure("the WebView2 bootstrapper ended with status " +
                           std::to_string(exitCode.value()));
  return Status::success();
}

}  // namespace

Status installWebView2(const BootstrapSettings& settings) {
  const std::string temporary = temporaryFolder();
  // Never the working folder instead: that may well be the Downloads folder.
  if (temporary.empty())
    return Status::failure("the temporary folder is unknown");
  HttpsDownload download({settings.timeLimit, settings.maxBytes});
  // Nothing is written before the answer is a 200: a 404 or no network leaves
  // a file of that name as it was.
  if (Status answered = download.start(settings.link); !answered.ok())
    return answered;
  // Declared after the download, so that on every way out the file is
  // removed before the response is closed.
  BootstrapperFile file(joinPath({temporary, kBootstrapperFileName}));
  if (Status created = file.createForWriting(); !created.ok())
    return created;
  if (Status copied = download.copyBodyTo(file.handle()); !copied.ok())
    return copied;
  if (Status held = file.holdForReading(); !held.ok())
    return held;
  if (Status signedByMicrosoft = verifyPublisher(file.handle(), file.widePath(),
                                                 kBootstrapperPublisher, settings.signerRoot);
      !signedByMicrosoft.ok())
    return signedByMicrosoft;
  return runSilently(file);
}

}  // namespace vx
