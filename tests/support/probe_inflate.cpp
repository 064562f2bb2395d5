// Times the unpacking of a setup program's carried image:
//   probe-inflate <setup.exe> <file> <runs>
// Prints key=value lines: the carried length and the stream's size, then the
// median over the runs of inflating alone and of inflating into <file> as the
// installation writes its new executable.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/carried_image.h"
#include "common/handles.h"
#include "common/resource_ids.h"
#include "common/text.h"
#include "engine/image_inflation.h"
#include "engine/image_placement.h"

namespace {

// The carried image of a program mapped as data: nothing of it runs.
vx::CarriedImage carriedImageOf(HMODULE program) {
  HRSRC found = FindResourceExW(program, RT_RCDATA, MAKEINTRESOURCEW(VX_IMAGE_RESOURCE_ID),
                                MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  HGLOBAL loaded = found ? LoadResource(program, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data)
    return {};
  return vx::carriedImageFrom(
      {static_cast<const std::byte*>(data), SizeofResource(program, found)});
}

template <class Work>
long long medianMs(int runs, Work work) {
  std::vector<long long> times;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (!work())
      return -1;
    auto elapsed = std::chrono::steady_clock::now() - start;
    times.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: probe-inflate <setup.exe> <file> <runs>\n", stderr);
    return 2;
  }
  vx::Module program(
      LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!program) {
    std::fputs("probe-inflate: cannot map the setup program\n", stderr);
    return 2;
  }
  vx::CarriedImage image = carriedImageOf(program.get());
  std::string file = vx::toUtf8(argv[2]);
  int runs = std::max(1, std::stoi(argv[3]));
  std::string failure;
  auto inflateOnly = [&] {
    vx::Status s =
        vx::inflateImage(image, [](std::span<const std::byte>) { return vx::Status::success(); });
    failure = s.message();
    return s.ok();
  };
  auto inflateIntoFile = [&] {
    vx::Status s = vx::writeImage(file, image);
    failure = s.message();
    return s.ok();
  };
  long long inflateMs = medianMs(runs, inflateOnly);
  long long writeMs = inflateMs < 0 ? -1 : medianMs(runs, inflateIntoFile);
  if (writeMs < 0) {
    std::fprintf(stderr, "probe-inflate: %s\n", failure.c_str());
    return 1;
  }
  std::printf("carried_length_bytes=%llu\n", static_cast<unsigned long long>(image.length));
  std::printf("carried_stream_bytes=%zu\n", image.stream.size());
  std::printf("inflate_ms=%lld\n", inflateMs);
  std::printf("inflate_into_file_ms=%lld\n", writeMs);
  return 0;
}
