#include <atomic>
#include <doctest/doctest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/work_queue.h"

TEST_CASE("work runs in posting order, also work posted while work runs") {
  int wakes = 0;
  vx::WorkQueue queue([&] { ++wakes; });
  std::vector<int> ran;
  queue.post([&] { ran.push_back(1); });
  queue.post([&] {
    ran.push_back(2);
    queue.post([&] { ran.push_back(4); });
  });
  queue.post([&] { throw std::runtime_error("a failing piece of work"); });
  queue.post([&] { ran.push_back(3); });
  CHECK(ran.empty());  // nothing runs before the owner asks
  queue.runPending();
  CHECK(ran == std::vector<int>{1, 2, 3, 4});
  CHECK(wakes == 5);
  queue.runPending();
  CHECK(ran.size() == 4);
}

TEST_CASE("each thread's work keeps its order among the work of other threads") {
  std::atomic<int> wakes = 0;
  vx::WorkQueue queue([&] { ++wakes; });
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        queue.post([&seen, t, i] { seen[t].push_back(i); });
    });
  }
  // The owner runs work while the others still post.
  for (int round = 0; round < 50; ++round)
    queue.runPending();
  for (std::thread& thread : threads)
    thread.join();
  queue.runPending();
  CHECK(wakes == kThreads * kEach);
  for (int t = 0; t < kThreads; ++t) {
    INFO(t);
    REQUIRE(seen[t].size() == kEach);
    for (int i = 0; i < kEach; ++i)
      CHECK(seen[t][i] == i);
  }
}

TEST_CASE("a closed queue drops what waits and what comes, without waking") {
  int wakes = 0;
  vx::WorkQueue queue([&] { ++wakes; });
  int ran = 0;
  queue.post([&] { ++ran; });
  queue.close();
  queue.post([&] { ++ran; });
  queue.runPending();
  CHECK(ran == 0);
  CHECK(wakes == 1);
}
