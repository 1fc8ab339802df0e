#include "engine/events.h"

#include <algorithm>
#include <deque>

#include "engine/log.h"
#include "engine/node.h"

namespace eng {

RefPtr<EventListenerTouchAllAtOnce> EventListenerTouchAllAtOnce::create() {
  return makeRef<EventListenerTouchAllAtOnce>();
}

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
  return makeRef<EventListenerTouchOneByOne>();
}

RefPtr<EventListenerAcceleration> EventListenerAcceleration::create(
    std::function<void(const Acceleration&)> fn) {
  auto l = makeRef<EventListenerAcceleration>();
  l->onAcceleration = std::move(fn);
  return l;
}

struct EventDispatcher::Impl {
  std::vector<RefPtr<EventListener>> listeners;  // in registration order
  struct Claim {
    const EventListener* listener;
    int touchId;
  };
  std::vector<Claim> claims;  // touches a one-by-one listener took at began
  // Scratch, kept to avoid allocating on every event: each listener's node with its ancestors, root first.
  std::vector<std::vector<const Node*>> paths;

  // Draw order of two nodes of one tree, found from their paths alone (the scene may hold thousands of
  // nodes and few listeners): a node draws after its children of negative z and before the others, and
  // siblings draw in their parent's order.
  static bool drawnBefore(const std::vector<const Node*>& a, const std::vector<const Node*>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return false;
    if (i == a.size()) return b[i]->getLocalZOrder() >= 0;  // a is b's ancestor
    if (i == b.size()) return a[i]->getLocalZOrder() < 0;   // b is a's ancestor
    const auto& siblings = a[i - 1]->getChildren();
    return std::find(siblings.begin(), siblings.end(), a[i]) <
           std::find(siblings.begin(), siblings.end(), b[i]);
  }

  // One list per dispatch depth: a call-back may dispatch again, and we allocate only when a list grows.
  std::deque<std::vector<RefPtr<EventListener>>> orderedLists;  // deque: growing keeps references
  std::vector<size_t> keyed;                                    // registration indices
  int depth = 0;

  // The order found for orderScene, kept until a listener comes or goes or a node on a listener's path
  // moves in the tree: the game sends an event every frame, and its nodes come and go elsewhere.
  std::vector<EventListener*> order;
  const Node* orderScene = nullptr;
  bool orderValid = false;

  void findOrder(Node* scene) {
    order.clear();
    orderScene = scene;
    orderValid = true;
    if (!scene || listeners.empty()) return;
    if (paths.size() < listeners.size()) paths.resize(listeners.size());
    keyed.clear();
    for (size_t i = 0; i < listeners.size(); ++i) {
      auto& path = paths[i];
      path.clear();
      for (const Node* n = listeners[i]->getNode(); n; n = n->getParent()) {
        n->onListenerPath_ = true;
        path.push_back(n);
      }
      std::reverse(path.begin(), path.end());
      if (!path.empty() && path.front() == scene) keyed.push_back(i);
    }
    // Top first; listeners of one node keep the order they were added in.
    std::sort(keyed.begin(), keyed.end(), [&](size_t a, size_t b) {
      if (drawnBefore(paths[b], paths[a])) return true;
      return !drawnBefore(paths[a], paths[b]) && a < b;
    });
    for (size_t k : keyed) order.push_back(listeners[k].get());
  }

  // The listeners whose node is in the running scene, the node drawn on top first.
  std::vector<RefPtr<EventListener>>& ordered(Node* scene) {
    if (orderedLists.size() <= static_cast<size_t>(depth)) orderedLists.resize(depth + 1);
    auto& out = orderedLists[depth];
    out.clear();
    if (!orderValid || orderScene != scene) findOrder(scene);
    for (EventListener* l : order) out.emplace_back(l);
    return out;
  }

  // Holds the current depth's list for the length of one dispatch.
  struct Level {
    Impl& m;
    explicit Level(Impl& impl) : m(impl) { ++m.depth; }
    ~Level() {
      m.orderedLists[--m.depth].clear();  // drop the references now, keep the capacity
    }
  };

  bool claimed(const EventListener* l, int id) const {
    return std::any_of(claims.begin(), claims.end(),
                       [&](const Claim& c) { return c.listener == l && c.touchId == id; });
  }
  void unclaim(const EventListener* l, int id) {
    std::erase_if(claims, [&](const Claim& c) { return c.listener == l && c.touchId == id; });
  }
};

namespace {

// Still registered, enabled and on a node of the running scene: call-backs earlier in the same event
// may have changed any of that.
bool live(const EventListener& l) {
  return l.isEnabled() && l.getNode() && l.getNode()->isRunning();
}

}  // namespace

EventDispatcher::EventDispatcher() : impl_(new Impl) {}

EventDispatcher::~EventDispatcher() {
  for (auto& l : impl_->listeners) l->node_ = nullptr;
  delete impl_;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node) {
    log(LogLevel::Error, "events", "addEventListenerWithSceneGraphPriority: null listener or node ignored");
    return;
  }
  if (listener->node_) {
    log(LogLevel::Error, "events", "addEventListenerWithSceneGraphPriority: listener already added; ignored");
    return;
  }
  listener->node_ = node;
  impl_->listeners.emplace_back(listener);
  impl_->orderValid = false;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->node_) return;
  listener->node_ = nullptr;
  impl_->orderValid = false;
  std::erase_if(impl_->claims, [&](const Impl::Claim& c) { return c.listener == listener; });
  // Erasing drops our reference; a dispatch in progress holds its own.
  std::erase_if(impl_->listeners, [&](const RefPtr<EventListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForNode(Node* node) {
  if (!node) return;
  std::vector<RefPtr<EventListener>> gone;
  for (const auto& l : impl_->listeners) {
    if (l->node_ == node) gone.push_back(l);
  }
  for (const auto& l : gone) removeEventListener(l.get());
}

void EventDispatcher::treeChanged() {
  impl_->orderValid = false;
}

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<Touch>& touches,
                                      Node* runningScene) {
  if (touches.empty()) return;
  const auto& listeners = impl_->ordered(runningScene);
  if (listeners.empty()) return;
  Impl::Level level(*impl_);
  std::vector<Touch> local = touches;
  std::vector<bool> swallowed(local.size(), false);

  for (const auto& ref : listeners) {
    if (ref->kind_ != EventListener::Kind::TouchOneByOne) continue;
    auto* l = static_cast<EventListenerTouchOneByOne*>(ref.get());
    for (size_t i = 0; i < local.size(); ++i) {
      if (swallowed[i] || !live(*l)) continue;
      Touch* t = &local[i];
      RefPtr<Node> keep(l->getNode());
      bool took = false;
      if (phase == TouchPhase::Began) {
        if (l->onTouchBegan && l->onTouchBegan(t)) {
          impl_->claims.push_back({l, t->id});
          took = true;
        }
      } else if (impl_->claimed(l, t->id)) {
        took = true;
        if (phase != TouchPhase::Moved) impl_->unclaim(l, t->id);
        const auto& fn = phase == TouchPhase::Moved   ? l->onTouchMoved
                         : phase == TouchPhase::Ended ? l->onTouchEnded
                                                      : l->onTouchCancelled;
        if (fn) fn(t);
      }
      if (took && l->isSwallowTouches()) swallowed[i] = true;
    }
  }

  std::vector<Touch*> rest;
  rest.reserve(local.size());
  for (size_t i = 0; i < local.size(); ++i) {
    if (!swallowed[i]) rest.push_back(&local[i]);
  }
  if (rest.empty()) return;
  for (const auto& ref : listeners) {
    if (ref->kind_ != EventListener::Kind::TouchAllAtOnce || !live(*ref)) continue;
    auto* l = static_cast<EventListenerTouchAllAtOnce*>(ref.get());
    const auto& fn = phase == TouchPhase::Began   ? l->onTouchesBegan
                     : phase == TouchPhase::Moved ? l->onTouchesMoved
                     : phase == TouchPhase::Ended ? l->onTouchesEnded
                                                  : l->onTouchesCancelled;
    if (!fn) continue;
    RefPtr<Node> keep(l->getNode());
    fn(rest);
  }
}

void EventDispatcher::dispatchAcceleration(const Acceleration& a, Node* runningScene) {
  const auto& listeners = impl_->ordered(runningScene);
  if (listeners.empty()) return;
  Impl::Level level(*impl_);
  for (const auto& ref : listeners) {
    if (ref->kind_ != EventListener::Kind::Acceleration || !live(*ref)) continue;
    auto* l = static_cast<EventListenerAcceleration*>(ref.get());
    if (!l->onAcceleration) continue;
    RefPtr<Node> keep(l->getNode());
    l->onAcceleration(a);
  }
}

}  // namespace eng
