/*
 * Runs the game frame by frame: step() switches scenes, delivers input, then advances the
 * scheduler and the actions by interval_, not by measured time; drawScene() renders the running
 * scene separately. Touches, accelerometer readings and scene replacements are only stored when
 * they arrive and are used by a later step(). Only the first scene enters at once. Pausing holds
 * back the scheduler, the actions and gameTime_, while input, scene changes and the frame count go
 * on.
 */
#include "engine/director.h"

#include <cmath>
#include <deque>
#include <map>

#include "action_manager.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "interval.h"
#include "scheduler.h"

namespace eng {

namespace {

// The director constructed last, or null once that one is destroyed. Destroying an older one
// leaves it as it is.
Director* gCurrent = nullptr;

// Gameplay and looks start from different points of the same seed.
constexpr uint64_t kEffectsSeedSalt = 0x5DEECE66Dull;

}  // namespace

// Members are destroyed in reverse order, so the events go before the actions and the scheduler
// goes last; moving a member changes that.
struct Director::Impl {
  Scheduler scheduler;
  ActionManager actions;
  EventDispatcher events;
  RefPtr<Scene> running;
  RefPtr<Scene> pending;

  // The touches of one queueTouches() call, which share a phase and are dispatched together.
  struct QueuedTouches {
    TouchPhase phase;
    std::vector<Touch> touches;
  };
  std::deque<QueuedTouches> queued;
  // Per touch id since it was first seen: where it started and where it was last.
  struct Track {
    Vec2 start, last;
  };
  std::map<int, Track> tracks;

  Acceleration reading{0, -0.583, 0, 0};
  bool accelerometerOn = false;
  double accelerometerInterval = 1.0 / 60.0;
  double accelerometerElapsed = 0;
};

Director::Director(Size visibleSize, Services services, uint64_t seed)
    : impl_(std::make_unique<Impl>()),
      visibleSize_(visibleSize),
      services_(services),
      random_(seed),
      effectsRandom_(seed ^ kEffectsSeedSalt) {
  if (gCurrent) log(LogLevel::Error, "director", "a second director replaces the current one");
  gCurrent = this;
}

Director::~Director() {
  // Scenes go first, while the scheduler and the actions can still hear their nodes leave.
  if (impl_->running) {
    impl_->running->onExit();
    impl_->running->cleanup();
  }
  impl_->running.reset();
  impl_->pending.reset();
  impl_->scheduler.unscheduleAll();
  if (gCurrent == this) gCurrent = nullptr;
  // Whatever the action list still holds dies now, with no director to call back into.
  impl_.reset();
}

Director* Director::getInstance() {
  return gCurrent;
}

void Director::setAnimationInterval(double seconds) {
  // Written as a negated comparison so that NaN is refused as well; infinity needs the second
  // test.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    log(LogLevel::Error, "director", "setAnimationInterval: the interval must be positive; kept as it was");
    return;
  }
  interval_ = seconds;
}

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (impl_->running) {
    replaceScene(scene);
    return;
  }
  // Set before onEnter(), so that getRunningScene() already returns this scene during the call.
  impl_->running = RefPtr<Scene>(scene);
  scene->onEnter();
}

// Takes effect at the start of the next step(). A second call before then replaces the first
// scene, which is never entered.
void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  impl_->pending = RefPtr<Scene>(scene);
}

Scene* Director::getRunningScene() const {
  return impl_->running.get();
}

Scene* Director::getPendingScene() const {
  return impl_->pending.get();
}

void Director::pause() {
  paused_ = true;
}
void Director::resume() {
  paused_ = false;
}
// Stops more than pause() does: step() returns false at once, without a scene change, input or a
// counted frame.
void Director::stopAnimation() {
  animating_ = false;
}
void Director::startAnimation() {
  animating_ = true;
}

bool Director::step() {
  if (!animating_) return false;
  Impl& m = *impl_;

  if (m.pending) {
    // Taken out before any call-back runs, so that a replaceScene() made from onExit() or
    // onEnter() stays pending for the next step.
    RefPtr<Scene> next = std::move(m.pending);
    if (m.running) {
      // Keeps the old scene alive through both calls and drops this reference before the next
      // scene enters.
      RefPtr<Scene> old = std::move(m.running);
      old->onExit();
      old->cleanup();
    }
    m.running = next;
    next->onEnter();
  }

  // Input first, paused or not. A call-back may queue more; that waits for the next step.
  for (size_t n = m.queued.size(); n > 0 && !m.queued.empty(); --n) {
    Impl::QueuedTouches q = std::move(m.queued.front());
    m.queued.pop_front();
    for (Touch& t : q.touches) {
      auto it = m.tracks.find(t.id);
      // An id without a track, such as a move whose start was not seen, is treated as starting
      // here, so its start and previous locations equal its current one.
      if (q.phase == TouchPhase::Began || it == m.tracks.end()) {
        it = m.tracks.insert_or_assign(t.id, Impl::Track{t.location, t.location}).first;
      }
      // For a touch that began at x 10 and moved to 15 and then 20, the last move gets start 10
      // and previous 15. The track is updated only after both are read.
      t.startLocation = it->second.start;
      t.previousLocation = it->second.last;
      it->second.last = t.location;
      // Forgetting the id lets a later touch reuse it with a fresh start.
      if (q.phase == TouchPhase::Ended || q.phase == TouchPhase::Cancelled) m.tracks.erase(it);
    }
    m.events.dispatchTouches(q.phase, q.touches, m.running.get());
  }
  if (m.accelerometerOn) {
    // At most one reading goes out per step, however short the accelerometer interval is.
    if (advanceTowards(m.accelerometerElapsed, interval_, m.accelerometerInterval, m.accelerometerInterval)) {
      Acceleration a = m.reading;
      // The time at which this frame starts, as gameTime_ moves on only below; it stands still
      // while paused.
      a.timestamp = gameTime_;
      m.events.dispatchAcceleration(a, m.running.get());
    }
  }

  if (!paused_) {
    m.scheduler.update(interval_);
    // Runs after the scheduler, so an action that a scheduled call-back adds takes its first step
    // in this same frame.
    m.actions.update(static_cast<float>(interval_));
    gameTime_ += interval_;
  }
  ++frames_;
  return true;
}

void Director::drawScene() {
  Renderer* r = services_.renderer;
  // Without a renderer only the drawing is skipped; step() does not depend on one.
  if (!r) return;
  r->beginFrame(Color4B{0, 0, 0, 255});
  if (impl_->running) impl_->running->visit(*r, AffineTransform{}, 1.f);
  r->endFrame();
}

void Director::queueTouches(TouchPhase phase, std::vector<Touch> touches) {
  if (touches.empty()) return;
  impl_->queued.push_back({phase, std::move(touches)});
}

void Director::setAccelerometerReading(const Acceleration& a) {
  impl_->reading = a;
}

void Director::setAccelerometerEnabled(bool enabled) {
  // Only switching from off to on restarts the count; enabling it again while on leaves the
  // elapsed time alone.
  if (enabled && !impl_->accelerometerOn) impl_->accelerometerElapsed = 0;
  impl_->accelerometerOn = enabled;
}

void Director::setAccelerometerInterval(double seconds) {
  // Zero is accepted here, unlike in setAnimationInterval(); negative values, NaN and infinity are
  // refused and the old interval stays.
  if (!(seconds >= 0) || !std::isfinite(seconds)) {
    log(LogLevel::Error, "director",
        "setAccelerometerInterval: the interval must be finite and not negative");
    return;
  }
  impl_->accelerometerInterval = seconds;
}

Scheduler& Director::getScheduler() {
  return impl_->scheduler;
}
ActionManager& Director::getActionManager() {
  return impl_->actions;
}
EventDispatcher& Director::getEventDispatcher() {
  return impl_->events;
}

}  // namespace eng
