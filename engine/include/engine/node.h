// The scene-graph node: a transform, children ordered by z then arrival, actions and timers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/ref.h"
#include "engine/types.h"

namespace eng {

class Action;
class Renderer;
class Scheduler;
class ActionManager;
namespace detail {
struct ActionEntry;
}

// Repeat counts at or above this never run out.
inline constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
inline constexpr int kInvalidTag = -1;

class Node : public Ref {
 public:
  // Nodes are made by their create functions, so every node lives behind a counted handle.
  static RefPtr<Node> create();
  ~Node() override;

  // --- tree ---------------------------------------------------------------------------------------------
  // The parent retains the child. A child that already has a parent, or is this node or one of its
  // ancestors, is refused with an error in the log.
  void addChild(Node* child);
  void addChild(Node* child, int localZOrder);
  void addChild(Node* child, int localZOrder, int tag);
  // The same from a handle, a temporary one included: the child is retained before the handle goes.
  template <class T, class... Rest>
  requires std::is_convertible_v<T*, Node*>
  void addChild(const RefPtr<T>& child, Rest... zOrderAndTag) {
    addChild(static_cast<Node*>(child.get()), zOrderAndTag...);
  }
  // Detaches this node from its parent; with cleanup (the default) its actions and timers stop.
  // Safe inside this node's own call-backs and during any child iteration; a no-op without a parent.
  void removeFromParent();
  void removeFromParentAndCleanup(bool cleanup);
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren();
  void removeAllChildrenWithCleanup(bool cleanup);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // Children in draw order: by local z-order, then by order of arrival. The vector changes when a child
  // is added or removed: use forEachChild to remove children on the way. While a walk of this node's
  // children runs (forEachChild, enter, exit, cleanup), a removed child leaves a null slot and an added
  // or re-ordered one waits unsorted at the end, until the outermost walk ends.
  const std::vector<Node*>& getChildren() const;
  // Calls fn for each child present at the start, in draw order, each retained during its call: fn may
  // remove any node, this one included. Children that fn removes before their turn are skipped; children
  // it adds are not visited. Nothing is copied, so a walk allocates nothing.
  void forEachChild(const std::function<void(Node*)>& fn) const;
  size_t getChildrenCount() const;
  Node* getParent() const { return parent_; }
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return z_; }
  // True while the node is part of the running scene (between onEnter and onExit).
  bool isRunning() const { return running_; }

  // --- properties ---------------------------------------------------------------------------------------
  void setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
  }
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(x, position_.y); }
  void setPositionY(float y) { setPosition(position_.x, y); }
  // Normalised point of the content that sits at the position; (0, 0) for a plain node.
  void setAnchorPoint(Vec2 a);
  const Vec2& getAnchorPoint() const { return anchor_; }
  void setContentSize(Size s);
  const Size& getContentSize() const {
    if (contentPending_) settleContentSize();
    return contentSize_;
  }
  void setScale(float s);
  void setScale(float sx, float sy);
  void setScaleX(float sx);
  void setScaleY(float sy);
  // Uniform scale; scale x when x and y differ.
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise.
  void setRotation(float degrees);
  float getRotation() const { return rotation_; }
  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  // 0..255; children are drawn with their opacity multiplied by their parents'.
  void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t getOpacity() const { return opacity_; }
  // Tint multiplied into what the node draws.
  void setColor(Color3B c) { color_ = c; }
  const Color3B& getColor() const { return color_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  void setUserData(void* p) { userData_ = p; }
  void* getUserData() const { return userData_; }

  // --- geometry -----------------------------------------------------------------------------------------
  // Content coordinates to parent coordinates: anchor, scale, rotation, then position.
  // Inline where nothing changed: collision checks ask for boxes many times a frame.
  const AffineTransform& getNodeToParentTransform() const {
    return transformDirty_ ? updateTransform() : transform_;
  }
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  // The axis-aligned box, in the parent's coordinates, of the content rectangle after the transform.
  Rect getBoundingBox() const { return transformDirty_ || boxDirty_ ? updateBoundingBox() : box_; }
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;

  // --- actions ------------------------------------------------------------------------------------------
  // Starts the action on this node and returns it. Actions of a node outside the running scene wait
  // until it enters; they advance in the director's game time.
  Action* runAction(Action* action);
  template <class A>
  requires std::is_convertible_v<A*, Action*> Action* runAction(const RefPtr<A>& action) {
    return runAction(static_cast<Action*>(action.get()));
  }
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  // The first running action with this tag, or null.
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- timers -------------------------------------------------------------------------------------------
  using TimerCallback = std::function<void(float)>;
  // Calls fn every interval seconds of game time; the first call comes interval + delay after scheduling.
  // It fires 1 + repeat times (repeat >= kRepeatForever: until unscheduled). Scheduling a key that is
  // already scheduled on this node changes its interval, repeat and delay and keeps its call-back.
  void schedule(TimerCallback fn, const std::string& key, float interval, unsigned repeat, float delay);
  void schedule(TimerCallback fn, const std::string& key, float interval);  // forever, no delay
  void scheduleOnce(TimerCallback fn, const std::string& key, float delay);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // The per-frame hook: update(dt) is called once every step while scheduled.
  void scheduleUpdate();
  void unscheduleUpdate();
  // Unschedules every timer of this node and its frame hook.
  void unscheduleAllCallbacks();
  virtual void update(float dt);

  // --- lifecycle ----------------------------------------------------------------------------------------
  virtual void onEnter();
  virtual void onExit();
  // Stops actions and timers of this node and all its descendants.
  virtual void cleanup();

  // --- drawing ------------------------------------------------------------------------------------------
  // Draws this node and its children (z < 0 first, then self, then the rest) if visible.
  void visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentOpacity);
  // Draws this node's own content; world maps content coordinates to scene points.
  virtual void draw(Renderer& renderer, const AffineTransform& world, float opacity);

 protected:
  Node();
  void markTransformDirty() { transformDirty_ = true; }
  // For content whose size is costly to find (text through its font): the size is asked of
  // findContentSize() when something first needs it, not each time the content changes.
  void invalidateContentSize() {
    contentPending_ = true;
    transformDirty_ = true;
  }
  virtual Size findContentSize() const { return contentSize_; }

 private:
  friend class ActionManager;
  friend class Scheduler;
  friend class EventDispatcher;

  void sortChildrenIfNeeded() const;
  const AffineTransform& updateTransform() const;
  Rect updateBoundingBox() const;
  // Tells the event dispatcher that the order of its listeners may have changed.
  void listenerPathChanged() const;
  void settleContentSize() const;
  void detachChild(Node* child, bool cleanup);
  template <class Fn>
  void walkChildren(Fn&& fn) const;

  Node* parent_ = nullptr;
  mutable std::vector<Node*> children_;
  mutable bool childrenDirty_ = false;
  mutable uint32_t walks_ = 0;  // walks of the children in progress, nested ones included
  mutable uint32_t holes_ = 0;  // null slots left by removals during walks
  uint32_t arrival_ = 0;
  uint32_t nextArrival_ = 0;
  int z_ = 0;
  bool running_ = false;
  // The scheduler has held a timer or the frame hook of this node: clean-up of one that never had any,
  // the most of them, skips the scheduler's lists.
  bool scheduled_ = false;
  // The scheduler holds a frame hook of this node that has not been removed.
  bool hooked_ = false;
  // The event dispatcher found a listener's node at or below this one when it last ordered its listeners:
  // moving this node may change that order. Never cleared: a stale mark costs a needless re-ordering only.
  mutable bool onListenerPath_ = false;
  // This node's place in the action manager, null while it has no actions there: asked for on every
  // action started or stopped and whenever the game counts a node's actions.
  detail::ActionEntry* actionEntry_ = nullptr;

  Vec2 position_;
  Vec2 anchor_;
  mutable Size contentSize_;
  mutable bool contentPending_ = false;
  float scaleX_ = 1.f, scaleY_ = 1.f;
  float rotation_ = 0.f;
  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3B color_;
  int tag_ = kInvalidTag;
  std::string name_;
  void* userData_ = nullptr;

  mutable AffineTransform transform_;
  mutable float termsFor_ = 0.f;  // the rotation cos_ and sin_ belong to
  mutable double cos_ = 1, sin_ = 0;
  mutable bool transformDirty_ = true;
  // The bounding box of the last transform: collision checks ask for it many times a frame.
  mutable Rect box_;
  mutable bool boxDirty_ = true;
};

// A node that is the root of a running tree.
class Scene : public Node {
 public:
  static RefPtr<Scene> create();

 protected:
  Scene() = default;
};

// A node that fills the visible size and is meant to receive touch and accelerometer events.
class Layer : public Node {
 public:
  static RefPtr<Layer> create();
  // Sets the content size to the visible size; false if the engine is not ready.
  virtual bool init();

 protected:
  Layer() = default;
};

}  // namespace eng
