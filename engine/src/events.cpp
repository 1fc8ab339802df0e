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
  // Scratch, kept to avoid allocating on every event.
  std::vector<std::pair<const Node*, int>> ranks;
  int nextRank = 0;

  void rank(const Node* n) {
    const auto& children = n->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) rank(children[i]);
    for (auto& r : ranks) {
      if (r.first == n) r.second = nextRank;
    }
    ++nextRank;
    for (; i < children.size(); ++i) rank(children[i]);
  }

  // One list per dispatch depth: a call-back may dispatch again, and we allocate only when a list grows.
  std::deque<std::vector<RefPtr<EventListener>>> orderedLists;  // deque: growing keeps references
  std::vector<std::pair<int, size_t>> keyed;                    // (draw rank, registration index)
  int depth = 0;

  // The listeners whose node is in the running scene, the node drawn on top first.
  std::vector<RefPtr<EventListener>>& ordered(Node* scene) {
    if (orderedLists.size() <= static_cast<size_t>(depth)) orderedLists.resize(depth + 1);
    auto& out = orderedLists[depth];
    out.clear();
    if (!scene || listeners.empty()) return out;
    ranks.clear();
    for (const auto& l : listeners) ranks.emplace_back(l->getNode(), -1);
    nextRank = 0;
    rank(scene);
    keyed.clear();
    for (size_t i = 0; i < listeners.size(); ++i) {
      if (ranks[i].second >= 0) keyed.emplace_back(ranks[i].second, i);
    }
    // Top first; listeners of one node keep the order they were added in.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& k : keyed) out.push_back(listeners[k.second]);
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
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->node_) return;
  listener->node_ = nullptr;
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

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<Touch>& touches,
                                      Node* runningScene) {
  if (touches.empty()) return;
  const auto& listeners = impl_->ordered(runningScene);
  if (listeners.empty()) return;
  Impl::Level level(*impl_);
  std::vector<Touch> local = touches;
  std::vector<bool> swallowed(local.size(), false);

  for (const auto& ref : listeners) {
    auto* l = dynamic_cast<EventListenerTouchOneByOne*>(ref.get());
    if (!l) continue;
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
    auto* l = dynamic_cast<EventListenerTouchAllAtOnce*>(ref.get());
    if (!l || !live(*l)) continue;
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
    auto* l = dynamic_cast<EventListenerAcceleration*>(ref.get());
    if (!l || !live(*l) || !l->onAcceleration) continue;
    RefPtr<Node> keep(l->getNode());
    l->onAcceleration(a);
  }
}

}  // namespace eng
