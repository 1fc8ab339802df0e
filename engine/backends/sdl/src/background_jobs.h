// Loading work that can wait until the first picture is up: jobs queue in order and one worker thread runs
// them once started. Whoever needs a result first gets it at once: a job not yet begun runs on the asking
// thread, one the worker is running is waited for. So a queued job runs exactly once, wherever it runs.
#pragma once

#include <SDL_thread.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace sdlb {

class BackgroundJobs {
 public:
  struct Job;
  using Handle = std::shared_ptr<Job>;

  BackgroundJobs() = default;
  // Stops first (see stop()).
  ~BackgroundJobs();
  BackgroundJobs(const BackgroundJobs&) = delete;
  BackgroundJobs& operator=(const BackgroundJobs&) = delete;

  // Queues work, which must touch nothing but what it captures: it may run on the worker.
  Handle add(std::function<void()> work);
  // The worker begins on the queue. Again, or after stop(): nothing.
  void start();
  // Returns once the job has run (here, if nobody had begun it).
  void finish(const Handle& job);
  bool done(const Handle& job);
  // Waits for the job the worker is running and ends the worker; queued jobs stay for finish() to run.
  void stop();
  // Jobs not yet done (the test of when a background load is over).
  size_t pending();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Handle> queue_;
  // SDL's own thread: SDL frees what it keeps for the thread (its error text) when the thread ends.
  SDL_Thread* worker_ = nullptr;
  bool started_ = false, stopping_ = false;
  size_t pending_ = 0;
};

}  // namespace sdlb
