// The actions that change one property of their node: position, looks, visibility, membership.
#include <algorithm>
#include <cmath>

#include "action_internal.h"
#include "engine/action.h"
#include "engine/node.h"

namespace eng {
namespace detail {
namespace {

// Moves along Path::path(t) from the start position. Whatever else moved the node since the last update is
// kept, so that two movements on one node add up. The path is known when this is compiled: most of the
// game's actions are movements, stepped every frame.
template <class Path>
class PathAction : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override {
    FiniteTimeAction::startWithTarget(target);
    if (!target) return;
    // previous_ begins at the same point as start_, so the first update counts only movement made
    // after the start.
    start_ = previous_ = target->getPosition();
    // Cleared because the same object can be started again, for instance by a repeat, and old
    // drift must not carry over.
    drift_ = {};
  }
  void update(float t) final {
    if (!target_) return;
    // Has to be read before setPosition() below. If the path runs from x = 10 to 110 and something
    // else pushed the node by 5, then t = 0.5 gives 60 + 5 = 65.
    drift_ += target_->getPosition() - previous_;
    target_->setPosition(static_cast<const Path*>(this)->path(t) + drift_);
    // Read back from the node rather than reusing the computed value, so that the next difference
    // holds only what happened after this update.
    previous_ = target_->getPosition();
  }

 protected:
  explicit PathAction(float duration) : FiniteTimeAction(duration) {}
  // Position at the start of the run, which the path() functions of the derived classes build on.
  Vec2 start_;

 private:
  Vec2 previous_;
  Vec2 drift_;
};

class MoveByAction final : public PathAction<MoveByAction> {
 public:
  MoveByAction(float duration, Vec2 by) : PathAction(duration), by_(by) {}
  ActionPtr clone() const override { return makeRef<MoveByAction>(duration_, by_); }
  // Needs no start position: the opposite offset leads back from wherever the node then stands.
  ActionPtr reverse() const override { return makeRef<MoveByAction>(duration_, -by_); }

 private:
  // PathAction calls the private path() through its static_cast, which this friendship allows.
  friend class PathAction<MoveByAction>;
  Vec2 path(float t) const { return start_ + by_ * t; }
  Vec2 by_;
};

// Goes to an absolute point from wherever the node is at the start. It has no reverse(), so a
// sequence containing it cannot be reversed. Drift is added to the end point too: a goal of x =
// 100 with a push of 5 on the way ends at 105.
class MoveToAction final : public PathAction<MoveToAction> {
 public:
  MoveToAction(float duration, Vec2 to) : PathAction(duration), to_(to) {}
  ActionPtr clone() const override { return makeRef<MoveToAction>(duration_, to_); }

 private:
  friend class PathAction<MoveToAction>;
  Vec2 path(float t) const { return {lerp(start_.x, to_.x, t), lerp(start_.y, to_.y, t)}; }
  Vec2 to_;
};

// The cubic Bernstein form: exactly p0 at t = 0 and exactly p3 at t = 1.
Vec2 cubic(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
  const float u = 1.f - t;
  // The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
  return p0 * (u * u * u) + p1 * (3.f * u * u * t) + p2 * (3.f * u * t * t) + p3 * (t * t * t);
}

// Control points and end are offsets from the start position, so one configuration draws the same
// curve anywhere.
class BezierByAction final : public PathAction<BezierByAction> {
 public:
  BezierByAction(float duration, const BezierConfig& c) : PathAction(duration), c_(c) {}
  ActionPtr clone() const override { return makeRef<BezierByAction>(duration_, c_); }
  // The same curve walked backwards, seen from its end point.
  ActionPtr reverse() const override {
    const Vec2 e = c_.endPosition;
    // The control points swap places and every point is measured from the old end. Controls (0,
    // 10) and (20, 10) with end (20, 0) become (0, 10) and (-20, 10) with end (-20, 0).
    return makeRef<BezierByAction>(duration_, BezierConfig{c_.controlPoint_2 - e, c_.controlPoint_1 - e, -e});
  }

 private:
  friend class PathAction<BezierByAction>;
  Vec2 path(float t) const {
    return start_ + cubic({}, c_.controlPoint_1, c_.controlPoint_2, c_.endPosition, t);
  }
  BezierConfig c_;
};

// Here the control points and the end are positions in the node's own coordinates, not offsets;
// only the first point of the curve comes from the start position.
class BezierToAction final : public PathAction<BezierToAction> {
 public:
  BezierToAction(float duration, const BezierConfig& c) : PathAction(duration), c_(c) {}
  ActionPtr clone() const override { return makeRef<BezierToAction>(duration_, c_); }

 private:
  friend class PathAction<BezierToAction>;
  Vec2 path(float t) const { return cubic(start_, c_.controlPoint_1, c_.controlPoint_2, c_.endPosition, t); }
  BezierConfig c_;
};

uint8_t toByte(float v) {
  // Written as a negation so that NaN also gives 0. Together with the next test it keeps the
  // rounding and the cast within 0..255.
  if (!(v > 0.f)) return 0;
  if (v >= 255.f) return 255;
  // Rounds to the nearest whole number, halves upwards: 127.5 becomes 128.
  return static_cast<uint8_t>(std::lround(v));
}

// Fades from the opacity the node has at the start, so a node already at 100 goes from 100 to the
// goal without a jump. The starting value is read anew on each start.
class FadeAction final : public FiniteTimeAction {
 public:
  FadeAction(float duration, uint8_t to) : FiniteTimeAction(duration), to_(to) {}
  void startWithTarget(Node* target) override {
    FiniteTimeAction::startWithTarget(target);
    if (!target) return;
    from_ = target->getOpacity();
  }
  void update(float t) override {
    // Computed from from_ each time, not from the node's current opacity, so rounding errors do
    // not build up from step to step.
    if (target_) target_->setOpacity(toByte(lerp(from_, to_, t)));
  }
  ActionPtr clone() const override { return makeRef<FadeAction>(duration_, to_); }

 private:
  uint8_t to_;
  uint8_t from_ = 255;
};

class TintAction final : public FiniteTimeAction {
 public:
  // Absolute: the colour to reach. Relative: the change of each channel, clamped to 0..255.
  TintAction(float duration, int r, int g, int b, bool relative)
      : FiniteTimeAction(duration), v_{r, g, b}, relative_(relative) {}
  void startWithTarget(Node* target) override {
    FiniteTimeAction::startWithTarget(target);
    if (!target) return;
    from_ = target->getColor();
  }
  void update(float t) override {
    if (!target_) return;
    const float from[3] = {float(from_.r), float(from_.g), float(from_.b)};
    uint8_t out[3];
    for (int i = 0; i < 3; ++i) {
      // The relative goal is not clamped here, only the result is. From 200 with a change of 100,
      // t = 0.5 gives 250 and the channel stays at 255 from t = 0.55 on.
      const float to = relative_ ? from[i] + float(v_[i]) : float(v_[i]);
      out[i] = toByte(lerp(from[i], to, t));
    }
    target_->setColor({out[0], out[1], out[2]});
  }
  ActionPtr clone() const override { return makeRef<TintAction>(duration_, v_[0], v_[1], v_[2], relative_); }
  ActionPtr reverse() const override {
    // An absolute tint does not know which colour to go back to.
    if (!relative_) return nullptr;
    return makeRef<TintAction>(duration_, -v_[0], -v_[1], -v_[2], true);
  }

 private:
  // Wider than a byte because a relative change can be negative.
  int v_[3];
  bool relative_;
  Color3B from_;
};

class ScaleAction final : public FiniteTimeAction {
 public:
  // Absolute: the scale to reach. Relative: factors of the scale at the start.
  ScaleAction(float duration, float sx, float sy, bool relative)
      : FiniteTimeAction(duration), sx_(sx), sy_(sy), relative_(relative) {}
  void startWithTarget(Node* target) override {
    FiniteTimeAction::startWithTarget(target);
    if (!target) return;
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
    // Fixed once at the start: a factor of 2 on a scale of 1.5 aims at 3, and later changes to the
    // node's scale do not move the goal.
    toX_ = relative_ ? fromX_ * sx_ : sx_;
    toY_ = relative_ ? fromY_ * sy_ : sy_;
  }
  void update(float t) override {
    // Sets both axes outright, so unlike the movements it overwrites scale changes made by others
    // while it runs.
    if (target_) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
  }
  ActionPtr clone() const override { return makeRef<ScaleAction>(duration_, sx_, sy_, relative_); }
  // A factor of zero cannot be undone.
  ActionPtr reverse() const override {
    if (!relative_ || sx_ == 0.f || sy_ == 0.f) return nullptr;
    // The reciprocal undoes the factor: 2 is answered by 0.5. The test above keeps this from
    // dividing by zero.
    return makeRef<ScaleAction>(duration_, 1.f / sx_, 1.f / sy_, true);
  }

 private:
  float sx_, sy_;
  bool relative_;
  float fromX_ = 1.f, fromY_ = 1.f, toX_ = 1.f, toY_ = 1.f;
};

class RotateByAction final : public FiniteTimeAction {
 public:
  RotateByAction(float duration, float degrees) : FiniteTimeAction(duration), degrees_(degrees) {}
  void startWithTarget(Node* target) override {
    FiniteTimeAction::startWithTarget(target);
    if (!target) return;
    from_ = target->getRotation();
  }
  void update(float t) override {
    // The angle is not brought back into one turn: 350 plus 20 sets 370, and more than 360 degrees
    // gives several turns.
    if (target_) target_->setRotation(from_ + degrees_ * t);
  }
  ActionPtr clone() const override { return makeRef<RotateByAction>(duration_, degrees_); }
  ActionPtr reverse() const override { return makeRef<RotateByAction>(duration_, -degrees_); }

 private:
  float degrees_;
  float from_ = 0.f;
};

// Turns the shorter way from the rotation at the start (brought into (-360, 360)) and ends on the goal
// angle itself, so that on the way the angle may pass a whole turn.
class RotateToAction final : public FiniteTimeAction {
 public:
  RotateToAction(float duration, float degrees) : FiniteTimeAction(duration), goal_(degrees) {}
  void startWithTarget(Node* target) override {
    FiniteTimeAction::startWithTarget(target);
    if (!target) return;
    from_ = std::fmod(target->getRotation(), 360.f);
    // Both angles may be outside one turn, so the difference is reduced before the shorter way is
    // chosen. It keeps its sign and lies strictly between -360 and 360.
    diff_ = std::fmod(goal_ - from_, 360.f);
    // From 350 to 10 the difference is -340, which the next line turns into 20. From 10 to 350 it
    // is 340, which becomes -20 here. Exactly half a turn keeps its direction.
    if (diff_ > 180.f) diff_ -= 360.f;
    if (diff_ < -180.f) diff_ += 360.f;
  }
  void update(float t) override {
    // In the case from 350 to 10 the angle climbs towards 370, and the last update sets 10, which
    // looks the same.
    if (target_) target_->setRotation(t >= 1.f ? goal_ : from_ + diff_ * t);
  }
  ActionPtr clone() const override { return makeRef<RotateToAction>(duration_, goal_); }

 private:
  float goal_;
  float from_ = 0.f, diff_ = 0.f;
};

// --- instant ------------------------------------------------------------------------------------------

class InstantAction : public FiniteTimeAction {
 protected:
  // With a duration of 0 the first advance() calls update(1) once and returns the whole step, so
  // in a sequence the next part loses no time.
  InstantAction() : FiniteTimeAction(0.f) {}
};

class PlaceAction final : public InstantAction {
 public:
  explicit PlaceAction(Vec2 p) : p_(p) {}
  void update(float) override {
    // A movement running on the same node takes this jump as drift and carries on from there.
    if (target_) target_->setPosition(p_);
  }
  ActionPtr clone() const override { return makeRef<PlaceAction>(p_); }

 private:
  Vec2 p_;
};

class VisibilityAction final : public InstantAction {
 public:
  explicit VisibilityAction(bool visible) : visible_(visible) {}
  void update(float) override {
    if (target_) target_->setVisible(visible_);
  }
  ActionPtr clone() const override { return makeRef<VisibilityAction>(visible_); }
  // The reverse sets the opposite visibility; it does not bring back what the node had before.
  ActionPtr reverse() const override { return makeRef<VisibilityAction>(!visible_); }

 private:
  bool visible_;
};

class CallAction final : public InstantAction {
 public:
  explicit CallAction(std::function<void()> fn) : fn_(std::move(fn)) {}
  void update(float) override {
    // Calling an empty std::function would throw, so it is skipped. The function may stop or
    // restart the action that contains this one, which is why composites check their run counter
    // after stepping a part.
    if (target_ && fn_) fn_();
  }
  // The clone gets a copy of the function object, including whatever it captured by value.
  ActionPtr clone() const override { return makeRef<CallAction>(fn_); }

 private:
  std::function<void()> fn_;
};

class CallWithNodeAction final : public InstantAction {
 public:
  explicit CallWithNodeAction(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
  void update(float) override {
    // The node is passed at call time, so clones running on different nodes can share one function
    // without capturing a node.
    if (target_ && fn_) fn_(target_);
  }
  ActionPtr clone() const override { return makeRef<CallWithNodeAction>(fn_); }

 private:
  std::function<void(Node*)> fn_;
};

// It has no reverse(), so a sequence that ends by removing its node cannot be reversed.
class RemoveSelfAction final : public InstantAction {
 public:
  void update(float) override {
    if (target_) target_->removeFromParent();
  }
  ActionPtr clone() const override { return makeRef<RemoveSelfAction>(); }
};

}  // namespace
}  // namespace detail

using namespace detail;

ActionPtr MoveTo::create(float duration, Vec2 to) {
  return makeRef<MoveToAction>(duration, to);
}
ActionPtr MoveBy::create(float duration, Vec2 by) {
  return makeRef<MoveByAction>(duration, by);
}
ActionPtr BezierTo::create(float duration, const BezierConfig& c) {
  return makeRef<BezierToAction>(duration, c);
}
ActionPtr BezierBy::create(float duration, const BezierConfig& c) {
  return makeRef<BezierByAction>(duration, c);
}
ActionPtr Place::create(Vec2 p) {
  return makeRef<PlaceAction>(p);
}

// The braces make the argument a uint8_t, the type the constructor takes, since makeRef deduces
// the type from what it is given.
ActionPtr FadeOut::create(float duration) {
  return makeRef<FadeAction>(duration, uint8_t{0});
}
// Starts from the node's current opacity, not from 0: a node that is already opaque shows no
// change.
ActionPtr FadeIn::create(float duration) {
  return makeRef<FadeAction>(duration, uint8_t{255});
}
ActionPtr TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
  return makeRef<TintAction>(duration, r, g, b, false);
}
// Signed and wider than a channel, so a change can darken as well as brighten.
ActionPtr TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
  return makeRef<TintAction>(duration, dr, dg, db, true);
}
ActionPtr ScaleTo::create(float duration, float s) {
  return makeRef<ScaleAction>(duration, s, s, false);
}
ActionPtr ScaleTo::create(float duration, float sx, float sy) {
  return makeRef<ScaleAction>(duration, sx, sy, false);
}
// One factor serves both axes, but each is applied to that axis's own scale, so the proportions
// are kept.
ActionPtr ScaleBy::create(float duration, float s) {
  return makeRef<ScaleAction>(duration, s, s, true);
}
ActionPtr ScaleBy::create(float duration, float sx, float sy) {
  return makeRef<ScaleAction>(duration, sx, sy, true);
}
ActionPtr RotateTo::create(float duration, float degrees) {
  return makeRef<RotateToAction>(duration, degrees);
}
ActionPtr RotateBy::create(float duration, float degrees) {
  return makeRef<RotateByAction>(duration, degrees);
}

ActionPtr CallFunc::create(std::function<void()> fn) {
  return makeRef<CallAction>(std::move(fn));
}
ActionPtr CallFuncN::create(std::function<void(Node*)> fn) {
  return makeRef<CallWithNodeAction>(std::move(fn));
}
ActionPtr RemoveSelf::create() {
  return makeRef<RemoveSelfAction>();
}
ActionPtr Show::create() {
  return makeRef<VisibilityAction>(true);
}
ActionPtr Hide::create() {
  return makeRef<VisibilityAction>(false);
}

}  // namespace eng
