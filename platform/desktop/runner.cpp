#include "runner.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "numbers.h"

namespace desk {

Session::Session(Driver& driver, RunPlan plan) : driver_(driver), plan_(std::move(plan)) {
  std::stable_sort(plan_.screenshots.begin(), plan_.screenshots.end(),
                   [](const ScreenshotAt& a, const ScreenshotAt& b) { return a.time < b.time; });
}

void Session::apply(const Command& c) {
  driver_.apply(c);
  if (record_) record_(c);
}

void Session::applyLive(Command c) {
  c.time = driver_.time();
  apply(c);
}

bool Session::beforeFrame() {
  const double t = driver_.time();
  while (nextLine_ < plan_.script.size() && plan_.script[nextLine_].time <= t && !driver_.quitRequested())
    apply(plan_.script[nextLine_++]);
  if (driver_.quitRequested()) return false;
  if (plan_.bot)
    for (const Command& c : bot_.decide(driver_)) apply(c);
  if (plan_.dumpEvery) {
    // One dump a frame at most, however small the interval; the next one is due at the first multiple
    // of the interval after now. The slack absorbs rounding in k * interval (3 * 0.1 > 0.3).
    constexpr double kSlack = 1e-9;
    const double every = std::max(*plan_.dumpEvery, kSlack);
    if (nextDump_ * every <= t + kSlack) {
      driver_.printDump();
      nextDump_ = std::max(nextDump_ + 1, std::floor((t + kSlack) / every) + 1);
    }
  }
  while (nextShot_ < plan_.screenshots.size() && plan_.screenshots[nextShot_].time <= t)
    driver_.screenshot(plan_.screenshots[nextShot_++].path);
  return !(plan_.until && t >= *plan_.until);
}

bool Session::reportMissedScreenshots() const {
  for (size_t i = nextShot_; i < plan_.screenshots.size(); ++i)
    std::cerr << "zentrova: no screenshot " << plan_.screenshots[i].path << ": the run ended at "
              << formatExact(driver_.time()) << ", before " << formatExact(plan_.screenshots[i].time) << "\n";
  return nextShot_ < plan_.screenshots.size();
}

int runHeadless(Driver& driver, RunPlan plan) {
  Session session(driver, std::move(plan));
  while (session.beforeFrame()) driver.frame();
  // A picture that was asked for and not made is a failure, not a quiet success.
  const bool missed = session.reportMissedScreenshots();
  return driver.failed() || missed ? 1 : 0;
}

}  // namespace desk
