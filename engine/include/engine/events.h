// Touch and accelerometer listeners. Listeners bound to a node get events in scene-graph priority:
// the node drawn on top first. Listeners of nodes outside the running scene get nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ref.h"
#include "engine/types.h"

namespace eng {

class Node;

struct Touch {
  int id = 0;
  Vec2 location;          // scene points, origin bottom-left
  Vec2 previousLocation;  // where the touch was at the previous event
  Vec2 startLocation;
  Vec2 getLocation() const { return location; }
  Vec2 getPreviousLocation() const { return previousLocation; }
  Vec2 getStartLocation() const { return startLocation; }
};

// A reading in g; (0, -0.583) when the device is held as the game expects and not tilted.
struct Acceleration {
  double x = 0, y = 0, z = 0;
  double timestamp = 0;
};

class EventListener : public Ref {
 public:
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  Node* getNode() const { return node_; }

 protected:
  friend class EventDispatcher;
  // Which of the listener kinds below this is: a dispatch picks its listeners by it on every event.
  enum class Kind : uint8_t { Other, TouchAllAtOnce, TouchOneByOne, Acceleration };
  EventListener() = default;
  explicit EventListener(Kind kind) : kind_(kind) {}
  Node* node_ = nullptr;
  bool enabled_ = true;
  Kind kind_ = Kind::Other;
};

// Gets every touch of an event at once.
class EventListenerTouchAllAtOnce : public EventListener {
 public:
  EventListenerTouchAllAtOnce() : EventListener(Kind::TouchAllAtOnce) {}
  static RefPtr<EventListenerTouchAllAtOnce> create();
  using Callback = std::function<void(const std::vector<Touch*>&)>;
  Callback onTouchesBegan;
  Callback onTouchesMoved;
  Callback onTouchesEnded;
  Callback onTouchesCancelled;
};

// Gets touches one by one; a swallowing listener that answers true to began keeps that touch (its moves
// and end too) from every listener after it.
class EventListenerTouchOneByOne : public EventListener {
 public:
  EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
  static RefPtr<EventListenerTouchOneByOne> create();
  std::function<bool(Touch*)> onTouchBegan;
  std::function<void(Touch*)> onTouchMoved;
  std::function<void(Touch*)> onTouchEnded;
  std::function<void(Touch*)> onTouchCancelled;
  void setSwallowTouches(bool s) { swallow_ = s; }
  bool isSwallowTouches() const { return swallow_; }

 private:
  bool swallow_ = false;
};

class EventListenerAcceleration : public EventListener {
 public:
  EventListenerAcceleration() : EventListener(Kind::Acceleration) {}
  static RefPtr<EventListenerAcceleration> create(std::function<void(const Acceleration&)> fn);
  std::function<void(const Acceleration&)> onAcceleration;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // The listener follows the node: it is dropped when the node is destroyed or cleaned up.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForNode(Node* node);

  // One-by-one listeners see the touches first; all-at-once listeners get what was not swallowed.
  // Safe when a call-back adds or removes listeners or nodes.
  void dispatchTouches(TouchPhase phase, const std::vector<Touch>& touches, Node* runningScene);
  void dispatchAcceleration(const Acceleration& a, Node* runningScene);

 private:
  friend class Node;
  // A node on some listener's path to its root moved in the tree or changed its z-order: the listeners'
  // order is found again at the next event.
  void treeChanged();

  struct Impl;
  Impl* impl_;
};

}  // namespace eng
