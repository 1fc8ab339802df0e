/*
 * Runs queued work on one SDL thread, or on the caller's own when finish() wants a job the worker
 * has not reached. A job goes from Queued to Running to Done under the one mutex, so only one
 * thread ever runs it. Jobs added before start() wait in the queue.
 */
#include "background_jobs.h"

namespace sdlb {

struct BackgroundJobs::Job {
  enum State { Queued, Running, Done };
  std::function<void()> work;
  State state = Queued;
};

BackgroundJobs::~BackgroundJobs() {
  stop();
}

BackgroundJobs::Handle BackgroundJobs::add(std::function<void()> work) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  std::lock_guard<std::mutex> lock(mutex_);
  ++pending_;
  // After stop() nobody takes the queue: the job waits for finish().
  if (!stopping_) queue_.push_back(job);
  changed_.notify_all();
  return job;
}

void BackgroundJobs::start() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (started_ || stopping_) return;
  started_ = true;
  worker_ = SDL_CreateThread(
      [](void* self) {
        static_cast<BackgroundJobs*>(self)->work();
        return 0;
      },
      "loader", this);
  // Without a thread every job runs where it is first needed.
}

void BackgroundJobs::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    Handle job = std::move(queue_.front());
    queue_.pop_front();
    // finish() may have run it already.
    if (job->state != Job::Queued) continue;
    job->state = Job::Running;
    // Unlocked while the work runs, so other threads can add or finish jobs meanwhile.
    lock.unlock();
    job->work();
    lock.lock();
    job->work = nullptr;  // what it captured goes now, not with the last handle
    job->state = Job::Done;
    --pending_;
    changed_.notify_all();
  }
}

void BackgroundJobs::finish(const Handle& job) {
  if (!job) return;
  std::unique_lock<std::mutex> lock(mutex_);
  // Waits only for a job another thread is running; one still Queued is run right here. Work must
  // not finish its own job, or it waits for itself.
  changed_.wait(lock, [&] { return job->state != Job::Running; });
  if (job->state == Job::Done) return;
  job->state = Job::Running;
  lock.unlock();
  job->work();
  lock.lock();
  job->work = nullptr;
  job->state = Job::Done;
  --pending_;
  changed_.notify_all();
}

bool BackgroundJobs::done(const Handle& job) {
  std::lock_guard<std::mutex> lock(mutex_);
  return !job || job->state == Job::Done;
}

void BackgroundJobs::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Dropped jobs stay Queued and count as pending until finish() runs them.
    queue_.clear();
    changed_.notify_all();
  }
  // Joined without the lock, which the worker needs to end its current job and see stopping_.
  if (worker_) SDL_WaitThread(worker_, nullptr);
  worker_ = nullptr;
}

size_t BackgroundJobs::pending() {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_;
}

}  // namespace sdlb
