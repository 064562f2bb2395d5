// Runs one download: probe-download <url> <file> <time limit ms> <max bytes>.
// The file is created (or emptied) first, as the bootstrap does. Prints one
// JSON line: {"ok", "message", "bytes" (the file's size afterwards),
// "elapsedMs" (the download call alone)}.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "common/handles.h"
#include "common/text.h"
#include "gate/https_download.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::fputs("usage: probe-download <url> <file> <time limit ms> <max bytes>\n", stderr);
    return 2;
  }
  vx::FileHandle file(CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    std::fputs("probe-download: cannot create the file\n", stderr);
    return 2;
  }
  vx::DownloadLimits limits{std::chrono::milliseconds(std::stoll(argv[3])), std::stoull(argv[4])};
  auto start = std::chrono::steady_clock::now();
  vx::Status status = vx::downloadToFile(vx::toUtf8(argv[1]), file.get(), limits);
  auto elapsed = std::chrono::steady_clock::now() - start;
  LARGE_INTEGER size{};
  GetFileSizeEx(file.get(), &size);
  nlohmann::json line = {
      {"ok", status.ok()},
      {"message", status.message()},
      {"bytes", size.QuadPart},
      {"elapsedMs", std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()},
  };
  std::printf("%s\n", line.dump().c_str());
  return 0;
}
