// The action base classes and the actions that time and compose others.
#include "engine/action.h"

#include <algorithm>
#include <cmath>

#include "action_internal.h"

namespace eng {

// Carries actions through time on a target, and builds those that chain, overlap, repeat, ease or
// wait. A timed action turns elapsed time into a fraction for update() and returns the time it did
// not use, which sequences and repeats pass on to their next part. startWithTarget() has to come
// before advance(): it resets the clock and sets the target, which stop() clears again. Because a
// part's update() may run a call-back that stops or restarts the whole, composites compare a run
// counter after stepping a part.
void Action::startWithTarget(Node* target) {
  target_ = target;
}

void Action::stop() {
  target_ = nullptr;
}

FiniteTimeAction::FiniteTimeAction(float duration) : duration_(duration) {
  timed_ = true;
}

void FiniteTimeAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  done_ = false;
}

double FiniteTimeAction::advance(double dt) {
  if (done_) return dt;
  dt = detail::sanitizeStep(dt);
  elapsed_ += dt;
  const double d = detail::effectiveDuration(duration_);
  if (elapsed_ + detail::kTimeEpsilon >= d) {
    // Set before update(), because a call-back there may start this action again, and the done_ =
    // false of that new start must survive.
    done_ = true;
    update(1.f);
    return std::max(0.0, elapsed_ - d);
  }
  // d is above zero here, since a zero duration has already taken the branch above.
  update(static_cast<float>(elapsed_ / d));
  return 0;
}

// Null means the action cannot be reversed; kinds that can be override this.
RefPtr<FiniteTimeAction> FiniteTimeAction::reverse() const {
  return nullptr;
}

namespace detail {

void CompositeAction::update(float t) {
  if (done_ || !target_) return;
  const double d = effectiveDuration(duration_);
  // Past the end by a margin, so that every part completes however the time was split.
  const double goal = t >= 1.f ? std::max(d, elapsed_) + 1.0 : static_cast<double>(t) * d;
  // Only forward: with d = 2 and 0.3 elapsed, t = 0.25 gives a goal of 0.5 and advances 0.2, while
  // a goal already passed does nothing.
  if (goal > elapsed_) advance(goal - elapsed_);
}

namespace {

class SequenceAction final : public CompositeAction {
 public:
  // The base is built before the members, so the total is read before the move empties the list.
  explicit SequenceAction(std::vector<ActionPtr> actions)
      : CompositeAction(totalDuration(actions)), actions_(std::move(actions)) {}

  void startWithTarget(Node* target) override {
    CompositeAction::startWithTarget(target);
    index_ = 0;
    // Started here, like a lone action, so that wrapping one action in a sequence changes nothing.
    current_ = !actions_.empty();
    if (current_) actions_[0]->startWithTarget(target);
  }

  void stop() override {
    // At most one part is running: those before index_ were stopped as they finished, those after
    // it have not been started in this run.
    if (current_ && index_ < actions_.size()) actions_[index_]->stop();
    current_ = false;
    CompositeAction::stop();
  }

  double advance(double dt) override {
    // With parts of 0.5 and 1 second, a first step of 0.7 finishes the first part and gives the
    // remaining 0.2 to the second.
    return advanceParts(dt, index_, actions_.size(), current_,
                        [this](size_t i) { return actions_[i].get(); });
  }

  ActionPtr clone() const override {
    std::vector<ActionPtr> copies;
    copies.reserve(actions_.size());
    // Parts hold their own progress and target, so the copy needs parts of its own to run
    // independently.
    for (const ActionPtr& a : actions_) copies.push_back(a->clone());
    return makeRef<SequenceAction>(std::move(copies));
  }

  ActionPtr reverse() const override {
    std::vector<ActionPtr> reversed;
    reversed.reserve(actions_.size());
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
      ActionPtr r = (*it)->reverse();
      // One part without a reverse, such as a call-back, makes the whole sequence irreversible.
      if (!r) return nullptr;
      reversed.push_back(std::move(r));
    }
    return makeRef<SequenceAction>(std::move(reversed));
  }

 private:
  static float totalDuration(const std::vector<ActionPtr>& actions) {
    float sum = 0.f;
    // The argument order matters: std::max(0.f, NaN) yields 0, so a NaN duration adds nothing,
    // just like a negative one.
    for (const ActionPtr& a : actions) sum += std::max(0.f, a->getDuration());
    return sum;
  }

  std::vector<ActionPtr> actions_;
  size_t index_ = 0;
  bool current_ = false;  // actions_[index_] has been started and not yet stopped
};

// Runs its parts side by side on one target until the slowest is done. A part whose target is
// cleared has finished, which is how advance() and stop() know to skip it.
class SpawnAction final : public CompositeAction {
 public:
  explicit SpawnAction(std::vector<ActionPtr> actions)
      : CompositeAction(longest(actions)), actions_(std::move(actions)) {}

  void startWithTarget(Node* target) override {
    CompositeAction::startWithTarget(target);
    for (ActionPtr& a : actions_) a->startWithTarget(target);
  }

  void stop() override {
    for (ActionPtr& a : actions_) {
      if (a->getTarget()) a->stop();
    }
    CompositeAction::stop();
  }

  double advance(double dt) override {
    if (done_) return dt;
    if (!target_) return 0;
    dt = sanitizeStep(dt);
    elapsed_ += dt;
    const unsigned run = run_;
    bool all = true;
    for (ActionPtr& a : actions_) {
      if (!a->getTarget()) continue;  // finished earlier
      // Each part gets the full step. Its leftover is dropped, because this action works out its
      // own from elapsed_ below.
      a->advance(dt);
      // A call-back may have restarted the parts, and going on would step the new run with the old
      // dt.
      if (stoppedSince(run)) return 0;
      if (a->isDone()) {
        a->stop();
      } else {
        all = false;
      }
    }
    if (!all) return 0;
    done_ = true;
    // With parts of 1 and 2 seconds and 2.3 elapsed, 0.3 is left for whatever follows.
    return std::max(0.0, elapsed_ - effectiveDuration(duration_));
  }

  ActionPtr clone() const override {
    std::vector<ActionPtr> copies;
    copies.reserve(actions_.size());
    for (const ActionPtr& a : actions_) copies.push_back(a->clone());
    return makeRef<SpawnAction>(std::move(copies));
  }

 private:
  static float longest(const std::vector<ActionPtr>& actions) {
    float d = 0.f;
    for (const ActionPtr& a : actions) d = std::max(d, a->getDuration());
    return d;
  }

  std::vector<ActionPtr> actions_;
};

class RepeatAction final : public CompositeAction {
 public:
  RepeatAction(ActionPtr inner, unsigned times)
      : CompositeAction(std::max(0.f, inner->getDuration()) * static_cast<float>(times)),
        inner_(std::move(inner)),
        times_(times) {}

  void startWithTarget(Node* target) override {
    CompositeAction::startWithTarget(target);
    count_ = 0;
    // Zero rounds never start the inner action; the first advance() then finishes at once and
    // hands back its whole step.
    current_ = times_ > 0;
    if (current_) inner_->startWithTarget(target);
  }

  void stop() override {
    if (current_) inner_->stop();
    current_ = false;
    CompositeAction::stop();
  }

  // An inner action without duration runs all its rounds in one step.
  double advance(double dt) override {
    return advanceParts(dt, count_, times_, current_, [this](size_t) { return inner_.get(); });
  }

  ActionPtr clone() const override { return makeRef<RepeatAction>(inner_->clone(), times_); }

 private:
  // One object serves every round and is started anew each time, so a relative move continues from
  // where the last round left the node.
  ActionPtr inner_;
  unsigned times_;
  size_t count_ = 0;
  bool current_ = false;
};

class EaseInAction final : public FiniteTimeAction {
 public:
  // A rate that is zero, negative or NaN becomes 1, which leaves the timing linear.
  EaseInAction(ActionPtr inner, float rate)
      : FiniteTimeAction(inner->getDuration()), inner_(std::move(inner)), rate_(rate > 0.f ? rate : 1.f) {}

  void startWithTarget(Node* target) override {
    FiniteTimeAction::startWithTarget(target);
    inner_->startWithTarget(target);
  }

  void stop() override {
    if (inner_->getTarget()) inner_->stop();
    FiniteTimeAction::stop();
  }

  void update(float t) override {
    // With rate 2, half the time gives a quarter of the way. The inner action gets fractions, not
    // time steps, so this action's clock decides the end; the exact 1 lets a composite inside
    // complete.
    if (target_) inner_->update(t >= 1.f ? 1.f : std::pow(t, rate_));
  }

  ActionPtr clone() const override { return makeRef<EaseInAction>(inner_->clone(), rate_); }

 private:
  ActionPtr inner_;
  float rate_;
};

class DelayAction final : public FiniteTimeAction {
 public:
  explicit DelayAction(float duration) : FiniteTimeAction(duration) {}
  void update(float) override {}
  ActionPtr clone() const override { return makeRef<DelayAction>(duration_); }
  // Waiting is its own opposite, so a sequence with pauses in it can still be reversed.
  ActionPtr reverse() const override { return clone(); }
};

// With nulls dropped here, the composites can use their parts without checking them.
std::vector<ActionPtr> withoutNulls(std::initializer_list<ActionPtr> actions) {
  std::vector<ActionPtr> out;
  out.reserve(actions.size());
  for (const ActionPtr& a : actions) {
    if (a) out.push_back(a);
  }
  return out;
}

}  // namespace
}  // namespace detail

ActionPtr DelayTime::create(float duration) {
  return makeRef<detail::DelayAction>(duration);
}

ActionPtr EaseIn::create(ActionPtr inner, float rate) {
  // The constructor reads the inner duration at once, so null has to be turned away first.
  if (!inner) return nullptr;
  return makeRef<detail::EaseInAction>(std::move(inner), rate);
}

ActionPtr Sequence::create(std::initializer_list<ActionPtr> actions) {
  return makeRef<detail::SequenceAction>(detail::withoutNulls(actions));
}

ActionPtr Sequence::create(const std::vector<ActionPtr>& actions) {
  std::vector<ActionPtr> out;
  out.reserve(actions.size());
  for (const ActionPtr& a : actions) {
    if (a) out.push_back(a);
  }
  return makeRef<detail::SequenceAction>(std::move(out));
}

ActionPtr Spawn::create(std::initializer_list<ActionPtr> actions) {
  return makeRef<detail::SpawnAction>(detail::withoutNulls(actions));
}

ActionPtr Repeat::create(ActionPtr inner, unsigned times) {
  if (!inner) return nullptr;
  return makeRef<detail::RepeatAction>(std::move(inner), times);
}

RefPtr<RepeatForever> RepeatForever::create(ActionPtr inner) {
  if (!inner) return nullptr;
  return RefPtr<RepeatForever>(new RepeatForever(std::move(inner)));
}

RefPtr<RepeatForever> RepeatForever::clone() const {
  return RefPtr<RepeatForever>(new RepeatForever(inner_->clone()));
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // Tells a step() still on the stack that its run is over.
  ++run_;
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  if (inner_->getTarget()) inner_->stop();
  ++run_;
  Action::stop();
}

void RepeatForever::step(float dt) {
  if (!target_) return;
  const unsigned run = run_;
  double left = detail::sanitizeStep(dt);
  for (;;) {
    left = inner_->advance(left);
    // Checked before inner_ is touched again: a call-back may have stopped or restarted this
    // action, and that newer state must stand.
    if (run_ != run || !inner_->isDone()) return;
    inner_->stop();
    inner_->startWithTarget(target_);
    const double d = inner_->getDuration();
    // A round without duration runs once a step, never in an endless loop.
    if (!(d > 0)) return;
    // Whole rounds that still fit are skipped, not played: with d = 1, a first step of 2.5 ends
    // one round with 1.5 left, and the next round starts with 0.5.
    if (left > d) left = std::fmod(left, d);
  }
}

}  // namespace eng
