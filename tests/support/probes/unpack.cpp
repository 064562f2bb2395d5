// Times the unpacking of a setup program's carried image and page:
//   probe-unpack <setup.exe> <file> <runs>
// Prints key=value lines: the carried length and the stream's size; the
// median and the longest, over the runs, of decoding alone and of writing the
// decoded image into <file> as the copying stage does; and the longest the
// copying stage would wait for an unpacking started when the installation
// starts, with only the two stage pauses before copying between them (the
// least time the interactive setup leaves it; the silent update leaves its
// 1.5 s pause besides). For the page, which start-up unpacks before the
// window is made: its length, its stream's size and the median of decoding it,
// in microseconds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/handles.h"
#include "common/packed_bytes.h"
#include "common/resource_ids.h"
#include "common/text.h"
#include "engine/image_placement.h"
#include "engine/image_unpacking.h"
#include "engine/install_context.h"
#include "engine/packed_decoding.h"

namespace {

using Clock = std::chrono::steady_clock;

// A carried document of a program mapped as data: nothing of it runs.
vx::PackedBytes carriedDocument(HMODULE program, int id) {
  HRSRC found = FindResourceExW(program, RT_RCDATA, MAKEINTRESOURCEW(id),
                                MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  HGLOBAL loaded = found ? LoadResource(program, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data)
    return {};
  return vx::packedBytesFrom({static_cast<const std::byte*>(data), SizeofResource(program, found)});
}

template <class Unit = std::chrono::milliseconds>
long long since(Clock::time_point start) {
  return std::chrono::duration_cast<Unit>(Clock::now() - start).count();
}

struct Times {
  long long median = -1;
  long long longest = -1;
};

// Each run of `work` gives the milliseconds it measured, or a negative number
// when it failed.
template <class Work>
Times timesOf(int runs, Work work) {
  std::vector<long long> times;
  for (int i = 0; i < runs; ++i) {
    long long ms = work();
    if (ms < 0)
      return {};
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: probe-unpack <setup.exe> <file> <runs>\n", stderr);
    return 2;
  }
  vx::Module program(
      LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!program) {
    std::fputs("probe-unpack: cannot map the setup program\n", stderr);
    return 2;
  }
  vx::PackedBytes image = carriedDocument(program.get(), VX_IMAGE_RESOURCE_ID);
  vx::PackedBytes page = carriedDocument(program.get(), VX_PAGE_RESOURCE_ID);
  std::string file = vx::toUtf8(argv[2]);
  int runs = std::max(1, std::stoi(argv[3]));
  std::string failure;
  auto failed = [&](const vx::Status& s) {
    failure = s.message();
    return !s.ok();
  };
  Times decoding = timesOf(runs, [&] {
    Clock::time_point start = Clock::now();
    return failed(vx::decodePacked(image).status()) ? -1 : since(start);
  });
  Times pageDecoding = timesOf(runs, [&] {
    Clock::time_point start = Clock::now();
    return failed(vx::decodePacked(page).status()) ? -1 : since<std::chrono::microseconds>(start);
  });
  vx::ImageUnpacking unpacked(image);
  Times writing = timesOf(runs, [&] {
    if (failed(unpacked.result()))
      return -1LL;
    Clock::time_point start = Clock::now();
    return failed(vx::writeImage(file, unpacked)) ? -1 : since(start);
  });
  Times waiting = timesOf(runs, [&] {
    vx::ImageUnpacking unpacking(image);
    unpacking.start();
    Sleep(static_cast<DWORD>(2 * vx::kStagePace.count()));
    Clock::time_point start = Clock::now();
    return failed(unpacking.result()) ? -1 : since(start);
  });
  if (decoding.median < 0 || writing.median < 0 || waiting.median < 0 || pageDecoding.median < 0) {
    std::fprintf(stderr, "probe-unpack: %s\n", failure.c_str());
    return 1;
  }
  std::printf("carried_length_bytes=%llu\n", static_cast<unsigned long long>(image.length));
  std::printf("carried_stream_bytes=%zu\n", image.stream.size());
  std::printf("decode_median_ms=%lld\ndecode_longest_ms=%lld\n", decoding.median, decoding.longest);
  std::printf("write_decoded_median_ms=%lld\n", writing.median);
  std::printf("copying_wait_longest_ms=%lld\n", waiting.longest);
  std::printf("page_length_bytes=%llu\n", static_cast<unsigned long long>(page.length));
  std::printf("page_stream_bytes=%zu\n", page.stream.size());
  std::printf("page_decode_median_us=%lld\n", pageDecoding.median);
  return 0;
}
