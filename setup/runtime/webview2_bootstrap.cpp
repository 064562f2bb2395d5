#include "runtime/webview2_bootstrap.h"

#include "common/handles.h"
#include "common/path.h"
#include "common/process.h"
#include "common/temporary_folder.h"
#include "common/text.h"
#include "runtime/https_download.h"
#include "runtime/publisher_check.h"

namespace vx {

namespace {

constexpr std::string_view kBootstrapperPublisher = "Microsoft Corporation";

// The downloaded file, removed on every way out once it exists. Whoever holds
// it open denies everyone else write and delete access, so nothing can take
// its place between the download, the signature check and the start.
class BootstrapperFile {
 public:
  explicit BootstrapperFile(std::string path) : path_(std::move(path)), wide_(toWide(path_)) {}
  BootstrapperFile(const BootstrapperFile&) = delete;
  BootstrapperFile& operator=(const BootstrapperFile&) = delete;
  ~BootstrapperFile() {
    held_.reset();
    if (created_)
      DeleteFileW(wide_.c_str());
  }

  const std::string& path() const { return path_; }
  const std::wstring& widePath() const { return wide_; }
  HANDLE handle() const { return held_.get(); }

  // An ordinary writable file, emptied if one of that name was left behind.
  Status createForWriting() {
    held_.reset(CreateFileW(wide_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held_)
      return windowsFailure("creating " + path_);
    created_ = true;
    return Status::success();
  }

  // Trades the writer for a reader. The loader cannot map a program that is
  // open for writing, so the writer must go; anything written in the moment
  // between is read by the signature check through this very handle, which
  // nobody can change again until it is let go.
  Status holdForReading() {
    held_.reset();
    held_.reset(CreateFileW(wide_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held_)
      return windowsFailure("opening " + path_ + " for the signature check");
    return Status::success();
  }

  void letGo() { held_.reset(); }

 private:
  std::string path_;
  std::wstring wide_;
  FileHandle held_;
  bool created_ = false;
};

Status download(BootstrapperFile& file, const BootstrapSettings& settings) {
  if (Status created = file.createForWriting(); !created.ok())
    return created;
  return downloadToFile(settings.link, file.handle(), {settings.timeLimit, settings.maxBytes});
}

Status runSilently(BootstrapperFile& file) {
  StartedProgram bootstrapper = startProgram(file.path(), {"/silent", "/install"});
  // Started or not, the file need not stay held; the running image is the
  // loader's now.
  file.letGo();
  RunResult run = waitForExit(bootstrapper, file.path());
  if (!run.status.ok())
    return run.status;
  if (run.exitCode != 0)
    return Status::failure("the WebView2 bootstrapper ended with status " +
                           std::to_string(run.exitCode));
  return Status::success();
}

}  // namespace

Status installWebView2(const BootstrapSettings& settings) {
  const std::string temporary = temporaryFolder();
  // Never the working folder instead: that may well be the Downloads folder.
  if (temporary.empty())
    return Status::failure("the temporary folder is unknown");
  BootstrapperFile file(joinPath({temporary, kBootstrapperFileName}));
  if (Status downloaded = download(file, settings); !downloaded.ok())
    return downloaded;
  if (Status held = file.holdForReading(); !held.ok())
    return held;
  if (Status signedByMicrosoft =
          verifyPublisher(file.handle(), file.widePath(), kBootstrapperPublisher);
      !signedByMicrosoft.ok())
    return signedByMicrosoft;
  return runSilently(file);
}

}  // namespace vx
