/*
 * Steps per-frame hooks and keyed interval timers for nodes, and lets call-backs change either
 * list while it is being walked. During update, new entries wait in the incoming lists and
 * removals only set a mark; compact then erases the marked entries and appends the waiting ones.
 * Entries hold plain node pointers, so a node has to be unscheduled before it is destroyed.
 */
#include "scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "interval.h"

namespace eng {

Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::findTimer(const Node* target, const std::string& key) {
  return const_cast<Timer*>(static_cast<const Scheduler*>(this)->findTimer(target, key));
}

// Marked entries are passed over, so a key removed during update can be scheduled again before its
// old entry is erased. The pointer holds only until the lists next change.
const Scheduler::Timer* Scheduler::findTimer(const Node* target, const std::string& key) const {
  for (const auto* list : {&timers_, &incoming_}) {
    for (const Timer& t : *list) {
      if (!t.removed && t.target == target && t.key == key) return &t;
    }
  }
  return nullptr;
}

void Scheduler::schedule(Callback fn, Node* target, const std::string& key, double interval, unsigned repeat,
                         double delay) {
  if (!target || !fn) return;
  // Negative or NaN times would never come due; treat them as "at once".
  if (!(interval > 0)) interval = 0;
  if (!(delay > 0)) delay = 0;
  // Only the times and the count change; accumulated and fired carry on. A timer that has fired 3
  // times and now gets repeat 2 fires once more and ends.
  if (Timer* t = findTimer(target, key)) {
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    return;
  }
  target->scheduled_ = true;
  Timer t{target, key, std::move(fn), interval, delay, 0, 0, repeat};
  if (updating_) {
    incoming_.push_back(std::move(t));
  } else {
    timers_.push_back(std::move(t));
  }
}

void Scheduler::unschedule(Node* target, const std::string& key) {
  if (Timer* t = findTimer(target, key)) {
    t->removed = true;
    dirty_ = true;
  }
  if (!updating_) compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
  return findTimer(target, key) != nullptr;
}

void Scheduler::scheduleUpdate(Node* target) {
  if (!target || target->hooked_) return;
  target->scheduled_ = true;
  target->hooked_ = true;
  (updating_ ? incomingHooks_ : hooks_).push_back({target});
}

void Scheduler::unscheduleUpdate(Node* target) {
  if (!target || !target->hooked_) return;
  target->hooked_ = false;
  for (auto* list : {&hooks_, &incomingHooks_}) {
    for (Hook& h : *list) {
      if (h.target == target && !h.removed) {
        h.removed = true;
        dirty_ = true;
      }
    }
  }
  if (!updating_) compact();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
  // Both ways of scheduling set scheduled_, so a node that never used the scheduler skips the
  // search through the lists.
  if (!target || !target->scheduled_) return;
  for (auto* list : {&timers_, &incoming_}) {
    for (Timer& t : *list) {
      if (t.target == target && !t.removed) {
        t.removed = true;
        dirty_ = true;
      }
    }
  }
  unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
  for (auto* list : {&timers_, &incoming_}) {
    for (Timer& t : *list) t.removed = true;
  }
  for (auto* list : {&hooks_, &incomingHooks_}) {
    for (Hook& h : *list) {
      // A hook already marked is left alone, because its node may have been destroyed since.
      if (!h.removed) h.target->hooked_ = false;
      h.removed = true;
    }
  }
  dirty_ = true;
  if (!updating_) compact();
}

size_t Scheduler::timerCount() const {
  size_t n = 0;
  for (const auto* list : {&timers_, &incoming_}) {
    n += std::count_if(list->begin(), list->end(), [](const Timer& t) { return !t.removed; });
  }
  return n;
}

void Scheduler::compact() {
  if (dirty_) {
    std::erase_if(timers_, [](const Timer& t) { return t.removed; });
    std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
    dirty_ = false;
  }
  for (Timer& t : incoming_) {
    if (!t.removed) timers_.push_back(std::move(t));
  }
  incoming_.clear();
  for (Hook& h : incomingHooks_) {
    if (!h.removed) hooks_.push_back(h);
  }
  incomingHooks_.clear();
}

void Scheduler::update(double dt) {
  ++updating_;
  const float dtf = static_cast<float>(dt);
  // Indexes, not iterators: the vectors do not grow during the walk (new entries wait in incoming_), and
  // removal only marks, so every reference stays valid while its call-back runs.
  for (size_t i = 0; i < hooks_.size(); ++i) {
    Hook& h = hooks_[i];
    if (h.removed || !h.target->isRunning()) continue;
    // Holds the node through the call, which may drop the last other reference to it.
    RefPtr<Node> keep(h.target);
    h.target->update(dtf);
  }
  for (size_t i = 0; i < timers_.size(); ++i) {
    Timer& t = timers_[i];
    if (t.removed || !t.target->isRunning()) continue;
    t.sinceFired += dt;
    // With interval 2 and delay 3 the first firing is due after 5, later ones after 2.
    const double due = t.fired == 0 ? t.interval + t.delay : t.interval;
    if (!advanceTowards(t.accumulated, dt, due, t.interval)) continue;
    // The call-back gets the time summed since its last firing, which can exceed the interval when
    // frames are long.
    const float since = static_cast<float>(t.sinceFired);
    t.sinceFired = 0;
    ++t.fired;
    // Repeat 0 ends the timer at its first firing, repeat 2 at its third.
    if (t.repeat < kRepeatForever && t.fired > t.repeat) {
      t.removed = true;  // before the call, so that the call-back may schedule the key afresh
      dirty_ = true;
    }
    RefPtr<Node> keep(t.target);
    t.fn(since);
  }
  --updating_;
  compact();
}

}  // namespace eng
