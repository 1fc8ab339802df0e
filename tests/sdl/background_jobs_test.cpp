#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "background_jobs.h"

namespace {

using sdlb::BackgroundJobs;

void waitUntilIdle(BackgroundJobs& jobs) {
  for (int i = 0; i < 1000 && jobs.pending(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Each job runs exactly once, wherever it runs: asked for before the worker starts, raced against it,
// left to it, or after it stopped.
TEST(BackgroundJobs, EveryJobRunsOnceWhoeverGetsToItFirst) {
  constexpr int kJobs = 200;
  std::vector<std::atomic<int>> runs(kJobs);
  std::vector<std::thread::id> where(kJobs);
  BackgroundJobs jobs;
  std::vector<BackgroundJobs::Handle> handles;
  for (int i = 0; i < kJobs; ++i)
    handles.push_back(jobs.add([&, i] {
      where[i] = std::this_thread::get_id();
      ++runs[i];
    }));
  EXPECT_EQ(jobs.pending(), size_t{kJobs});
  jobs.finish(handles[5]);  // before the worker: here
  EXPECT_TRUE(jobs.done(handles[5]));
  EXPECT_FALSE(jobs.done(handles[6]));
  EXPECT_EQ(where[5], std::this_thread::get_id());
  jobs.start();
  for (int i = kJobs - 1; i >= kJobs / 2; --i) jobs.finish(handles[i]);  // from the far end, racing it
  waitUntilIdle(jobs);
  EXPECT_EQ(jobs.pending(), 0u);
  for (int i = 0; i < kJobs; ++i) {
    EXPECT_TRUE(jobs.done(handles[i])) << i;
    EXPECT_EQ(runs[i], 1) << i;
  }
  EXPECT_NE(where[6], std::this_thread::get_id());  // the worker's

  jobs.stop();
  std::atomic<int> late{0};
  auto after = jobs.add([&] { ++late; });
  jobs.start();  // a stopped worker stays stopped
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(late, 0);
  jobs.finish(after);
  jobs.finish(after);
  EXPECT_EQ(late, 1);
}

TEST(BackgroundJobs, StoppingWaitsForTheRunningJobAndLeavesTheRestToFinish) {
  std::atomic<bool> began{false}, release{false};
  std::atomic<int> ended{0}, second{0};
  BackgroundJobs jobs;
  jobs.add([&] {
    began = true;
    while (!release) std::this_thread::yield();
    ++ended;
  });
  auto next = jobs.add([&] { ++second; });
  jobs.start();
  while (!began) std::this_thread::yield();
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  jobs.stop();
  EXPECT_EQ(ended, 1);  // stop() returned after the running job, not in its middle
  EXPECT_EQ(second, 0);
  jobs.finish(next);
  EXPECT_EQ(second, 1);
  releaser.join();
}

}  // namespace
