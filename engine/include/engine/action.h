// Actions: changes of a node over game time. Factories return counted references; Node::runAction
// retains the action for as long as it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/ref.h"
#include "engine/types.h"

namespace eng {

class Node;
class ActionManager;

class Action : public Ref {
 public:
  // Binds the action to its target and captures start values; starting again restarts it.
  virtual void startWithTarget(Node* target);
  // Called once when the action ends or is stopped; the target is null from then on.
  virtual void stop();
  // Advances by dt seconds of game time.
  virtual void step(float dt) = 0;
  virtual bool isDone() const = 0;
  Node* getTarget() const { return target_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;
  int tag_ = -1;

 private:
  friend class ActionManager;
  friend class FiniteTimeAction;
  Node* owner_ = nullptr;  // the target it runs on in the action manager, null when not there
  // A FiniteTimeAction: the action manager steps it and asks whether it is done without virtual calls.
  bool timed_ = false;
};

// An action with a duration; step() maps elapsed time to update(t) with t in [0, 1].
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void startWithTarget(Node* target) override;
  void step(float dt) final { advance(dt); }
  bool isDone() const final { return done_; }
  // Moves the action on by dt and returns the time left over once it is done (0 while it runs), which
  // the composite actions hand on to what comes next.
  virtual double advance(double dt);
  // t is the fraction of the duration, exactly 1 on the last step. A zero or negative duration
  // completes on the first step with update(1).
  virtual void update(float t) = 0;
  // A fresh, unstarted copy.
  virtual RefPtr<FiniteTimeAction> clone() const = 0;
  // The opposite change, tag not included: the by-actions, delays, show/hide and sequences of these have
  // one; the others return null.
  virtual RefPtr<FiniteTimeAction> reverse() const;
  float getElapsed() const { return static_cast<float>(elapsed_); }

 protected:
  explicit FiniteTimeAction(float duration);
  float duration_;
  double elapsed_ = 0;  // double: 36 steps of 1/60 s must add up to 0.6 s
  bool done_ = false;
};

using ActionPtr = RefPtr<FiniteTimeAction>;

// --- motion -------------------------------------------------------------------------------------------
struct MoveTo {
  static ActionPtr create(float duration, Vec2 to);
};
struct MoveBy {
  static ActionPtr create(float duration, Vec2 by);
};
struct BezierConfig {
  Vec2 controlPoint_1;
  Vec2 controlPoint_2;
  Vec2 endPosition;
};
// Cubic Bézier from the node's position at start: "to" takes absolute points, "by" points relative to
// the start position.
struct BezierTo {
  static ActionPtr create(float duration, const BezierConfig& c);
};
struct BezierBy {
  static ActionPtr create(float duration, const BezierConfig& c);
};
struct Place {
  static ActionPtr create(Vec2 p);
};

// --- looks --------------------------------------------------------------------------------------------
struct FadeOut {
  static ActionPtr create(float duration);
};
struct FadeIn {
  static ActionPtr create(float duration);
};
struct TintTo {
  static ActionPtr create(float duration, uint8_t r, uint8_t g, uint8_t b);
};
struct TintBy {
  static ActionPtr create(float duration, int16_t dr, int16_t dg, int16_t db);
};
struct ScaleTo {
  static ActionPtr create(float duration, float s);
  static ActionPtr create(float duration, float sx, float sy);
};
struct ScaleBy {
  static ActionPtr create(float duration, float s);
  static ActionPtr create(float duration, float sx, float sy);
};
// Degrees, clockwise. RotateTo takes the shorter way round and ends exactly on the given angle.
struct RotateTo {
  static ActionPtr create(float duration, float degrees);
};
struct RotateBy {
  static ActionPtr create(float duration, float degrees);
};

// --- timing and composition ---------------------------------------------------------------------------
struct DelayTime {
  static ActionPtr create(float duration);
};
// t' = t^rate.
struct EaseIn {
  static ActionPtr create(ActionPtr inner, float rate);
};
// Runs the actions one after another; a call-back in the list runs in the step its turn comes.
struct Sequence {
  static ActionPtr create(std::initializer_list<ActionPtr> actions);
  static ActionPtr create(const std::vector<ActionPtr>& actions);
};
// Runs the actions side by side; lasts as long as the longest.
struct Spawn {
  static ActionPtr create(std::initializer_list<ActionPtr> actions);
};
struct Repeat {
  static ActionPtr create(ActionPtr inner, unsigned times);
};
// Never done; restarts its inner action each time it ends, carrying over the surplus time.
class RepeatForever : public Action {
 public:
  static RefPtr<RepeatForever> create(ActionPtr inner);
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  RefPtr<RepeatForever> clone() const;
  FiniteTimeAction* getInnerAction() const { return inner_.get(); }

 private:
  explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
  ActionPtr inner_;
  unsigned run_ = 0;  // changes on every start and stop, so a step notices a call-back that stopped it
};

// --- instant ------------------------------------------------------------------------------------------
struct CallFunc {
  static ActionPtr create(std::function<void()> fn);
};
struct CallFuncN {
  static ActionPtr create(std::function<void(Node*)> fn);
};
// Removes the target from its parent (with cleanup).
struct RemoveSelf {
  static ActionPtr create();
};
struct Show {
  static ActionPtr create();
};
struct Hide {
  static ActionPtr create();
};

}  // namespace eng
