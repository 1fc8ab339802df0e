#include "engine/node.h"

#include <algorithm>
#include <cmath>

#include "action_manager.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/log.h"
#include "scheduler.h"

namespace eng {

namespace {

// Cosine and sine of a clockwise angle in degrees, exact at the quarter turns so that boxes of
// upright or sideways sprites carry no rounding noise.
void rotationTerms(float degrees, double& c, double& s) {
  const double r = std::fmod(static_cast<double>(degrees), 360.0);
  if (r == 0) {
    c = 1, s = 0;
  } else if (r == 90 || r == -270) {
    c = 0, s = 1;
  } else if (r == 180 || r == -180) {
    c = -1, s = 0;
  } else if (r == 270 || r == -90) {
    c = 0, s = -1;
  } else {
    const double rad = r * 3.14159265358979323846 / 180.0;
    c = std::cos(rad), s = std::sin(rad);
  }
}

}  // namespace

RefPtr<Node> Node::create() {
  return RefPtr<Node>(new Node());
}

Node::Node() = default;

Node::~Node() {
  if (onListenerPath_) listenerPathChanged();
  for (Node* c : children_) {
    if (!c) continue;
    if (c->running_) c->onExit();
    c->parent_ = nullptr;
    c->release();
  }
  children_.clear();
  if (Director* d = Director::getInstance()) {
    d->getScheduler().unscheduleAllForTarget(this);
    d->getActionManager().removeAllActionsFromTarget(this);
    d->getEventDispatcher().removeEventListenersForNode(this);
  }
}

// --- tree -----------------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
  addChild(child, child ? child->z_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
  addChild(child, localZOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  if (!child) {
    log(LogLevel::Error, "node", "addChild: null child ignored");
    return;
  }
  if (child->parent_) {
    log(LogLevel::Error, "node", "addChild: the child already has a parent; ignored");
    return;
  }
  for (const Node* p = this; p; p = p->parent_) {
    if (p == child) {
      log(LogLevel::Error, "node", "addChild: a node cannot be its own descendant; ignored");
      return;
    }
  }
  if (child->onListenerPath_) child->listenerPathChanged();
  child->retain();
  child->parent_ = this;
  child->z_ = localZOrder;
  child->tag_ = tag;
  child->arrival_ = nextArrival_++;
  if (walks_ > 0) {
    // A walk holds indices into the children: the newcomer waits at the end for the sort after it.
    children_.push_back(child);
    childrenDirty_ = true;
  } else {
    sortChildrenIfNeeded();
    // Children stay sorted: the newcomer goes after every sibling with the same or a lower z.
    auto at = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                               [](int z, const Node* n) { return z < n->z_; });
    children_.insert(at, child);
  }
  if (running_) child->onEnter();
}

void Node::removeFromParent() {
  removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* c = getChildByTag(tag)) detachChild(c, cleanup);
}

void Node::removeAllChildren() {
  removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  for (;;) {
    auto last =
        std::find_if(children_.rbegin(), children_.rend(), [](const Node* c) { return c != nullptr; });
    if (last == children_.rend()) return;
    detachChild(*last, cleanup);
  }
}

void Node::detachChild(Node* child, bool cleanup) {
  // Kept alive to the end: onExit or cleanup may run game code that drops the last other reference.
  RefPtr<Node> keep(child);
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  // onExit may itself have removed the child; detach only what is still ours.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  if (child->onListenerPath_) child->listenerPathChanged();
  if (walks_ > 0) {
    *it = nullptr;  // compacted when the outermost walk ends
    ++holes_;
  } else {
    children_.erase(it);
  }
  child->parent_ = nullptr;
  child->release();
}

Node* Node::getChildByTag(int tag) const {
  if (tag == kInvalidTag) return nullptr;
  sortChildrenIfNeeded();
  for (Node* c : children_) {
    if (c && c->tag_ == tag) return c;
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  sortChildrenIfNeeded();
  for (Node* c : children_) {
    if (c && c->name_ == name) return c;
  }
  return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
  sortChildrenIfNeeded();
  return children_;
}

template <class Fn>
void Node::walkChildren(Fn&& fn) const {
  sortChildrenIfNeeded();
  // fn may drop the last other reference to this node (by removing it or its parent): hold it to the end.
  // A node whose count is still zero is not yet behind a handle, and a retain would delete it on release.
  Node* self = const_cast<Node*>(this);
  const bool hold = getReferenceCount() > 0;
  if (hold) self->retain();
  ++walks_;
  // Only the children present at the start; removed ones leave a null slot, newcomers sit past the end.
  const size_t n = children_.size();
  for (size_t i = 0; i < n; ++i) {
    Node* c = children_[i];
    if (!c) continue;
    RefPtr<Node> keep(c);
    fn(c);
  }
  if (--walks_ == 0 && holes_ > 0) {
    children_.erase(std::remove(children_.begin(), children_.end(), nullptr), children_.end());
    holes_ = 0;
  }
  if (hold) self->release();
}

void Node::forEachChild(const std::function<void(Node*)>& fn) const {
  walkChildren([&fn](Node* c) { fn(c); });
}

size_t Node::getChildrenCount() const {
  return children_.size() - holes_;
}

void Node::setLocalZOrder(int z) {
  if (z == z_) return;
  z_ = z;
  if (onListenerPath_) listenerPathChanged();
  if (parent_) {
    // A moved child comes after the siblings already at its new z.
    arrival_ = parent_->nextArrival_++;
    parent_->childrenDirty_ = true;
  }
}

void Node::sortChildrenIfNeeded() const {
  // Re-sorting waits for the walks to end: they hold indices.
  if (!childrenDirty_ || walks_ > 0) return;
  if (onListenerPath_) listenerPathChanged();
  std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

void Node::listenerPathChanged() const {
  if (Director* d = Director::getInstance()) d->getEventDispatcher().treeChanged();
}

// --- properties -----------------------------------------------------------------------------------------

void Node::setAnchorPoint(Vec2 a) {
  anchor_ = a;
  transformDirty_ = true;
}

void Node::setContentSize(Size s) {
  contentSize_ = s;
  contentPending_ = false;
  transformDirty_ = true;
}

void Node::settleContentSize() const {
  contentPending_ = false;
  contentSize_ = findContentSize();
}

void Node::setScale(float s) {
  setScale(s, s);
}

void Node::setScale(float sx, float sy) {
  scaleX_ = sx;
  scaleY_ = sy;
  transformDirty_ = true;
}

void Node::setScaleX(float sx) {
  setScale(sx, scaleY_);
}
void Node::setScaleY(float sy) {
  setScale(scaleX_, sy);
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
  transformDirty_ = true;
}

// --- geometry -------------------------------------------------------------------------------------------

const AffineTransform& Node::updateTransform() const {
  // Most nodes that move keep their angle: the sine and cosine are kept for it.
  if (!(rotation_ == termsFor_)) {
    rotationTerms(rotation_, cos_, sin_);
    termsFor_ = rotation_;
  }
  const double c = cos_, s = sin_;
  // Clockwise rotation in a y-up frame: (x, y) -> (x cos + y sin, -x sin + y cos), after the scale.
  const double a = c * scaleX_, b = -s * scaleX_, cc = s * scaleY_, d = c * scaleY_;
  const Size& size = getContentSize();
  const double ax = static_cast<double>(anchor_.x) * size.width;
  const double ay = static_cast<double>(anchor_.y) * size.height;
  transform_.a = static_cast<float>(a);
  transform_.b = static_cast<float>(b);
  transform_.c = static_cast<float>(cc);
  transform_.d = static_cast<float>(d);
  transform_.tx = static_cast<float>(position_.x - (a * ax + cc * ay));
  transform_.ty = static_cast<float>(position_.y - (b * ax + d * ay));
  transformDirty_ = false;
  boxDirty_ = true;
  return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
  return getNodeToWorldTransform().inverse();
}

Rect Node::updateBoundingBox() const {
  const AffineTransform& t = getNodeToParentTransform();
  if (boxDirty_) {
    const Size& size = getContentSize();
    box_ = t.applyToRect(Rect(0, 0, size.width, size.height));
    boxDirty_ = false;
  }
  return box_;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

// --- actions --------------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  Director* d = Director::getInstance();
  if (!d) {
    warnOnce("node.runAction.noDirector", "runAction: no director; the action does not run");
    return action;
  }
  d->getActionManager().addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() {
  if (Director* d = Director::getInstance()) d->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
  if (Director* d = Director::getInstance()) {
    if (action && action->getTarget() == this) d->getActionManager().removeAction(action);
  }
}

void Node::stopActionByTag(int tag) {
  if (Director* d = Director::getInstance()) d->getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  Director* d = Director::getInstance();
  return d && tag != kInvalidTag ? d->getActionManager().getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
  Director* d = Director::getInstance();
  return d ? d->getActionManager().getNumberOfRunningActionsInTarget(this) : 0;
}

// --- timers ---------------------------------------------------------------------------------------------

void Node::schedule(TimerCallback fn, const std::string& key, float interval, unsigned repeat, float delay) {
  Director* d = Director::getInstance();
  if (!d) {
    warnOnce("node.schedule.noDirector", "schedule: no director; the timer does not run");
    return;
  }
  d->getScheduler().schedule(std::move(fn), this, key, interval, repeat, delay);
}

void Node::schedule(TimerCallback fn, const std::string& key, float interval) {
  schedule(std::move(fn), key, interval, kRepeatForever, 0.f);
}

void Node::scheduleOnce(TimerCallback fn, const std::string& key, float delay) {
  schedule(std::move(fn), key, 0.f, 0, delay);
}

void Node::unschedule(const std::string& key) {
  if (Director* d = Director::getInstance()) d->getScheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
  Director* d = Director::getInstance();
  return d && d->getScheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() {
  if (Director* d = Director::getInstance()) d->getScheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
  if (Director* d = Director::getInstance()) d->getScheduler().unscheduleUpdate(this);
}

void Node::unscheduleAllCallbacks() {
  if (Director* d = Director::getInstance()) d->getScheduler().unscheduleAllForTarget(this);
}

void Node::update(float) {}

// --- lifecycle ------------------------------------------------------------------------------------------

void Node::onEnter() {
  running_ = true;
  if (Director* d = Director::getInstance()) d->getActionManager().resumeTarget(this);
  walkChildren([](Node* c) {
    if (!c->running_) c->onEnter();
  });
}

void Node::onExit() {
  walkChildren([](Node* c) {
    if (c->running_) c->onExit();
  });
  running_ = false;
  if (Director* d = Director::getInstance()) d->getActionManager().pauseTarget(this);
}

void Node::cleanup() {
  if (Director* d = Director::getInstance()) {
    d->getActionManager().removeAllActionsFromTarget(this);
    d->getScheduler().unscheduleAllForTarget(this);
    d->getEventDispatcher().removeEventListenersForNode(this);
  }
  walkChildren([](Node* c) { c->cleanup(); });
}

// --- drawing --------------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentOpacity) {
  if (!visible_) return;
  sortChildrenIfNeeded();
  const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
  const float opacity = parentOpacity * (opacity_ / 255.f);
  size_t i = 0;
  // Drawing runs no game code, so the children cannot change under this walk. A drawing made inside a
  // walk (a capture from a call-back) meets the walk's null slots.
  for (; i < children_.size() && (!children_[i] || children_[i]->z_ < 0); ++i) {
    if (children_[i]) children_[i]->visit(renderer, world, opacity);
  }
  draw(renderer, world, opacity);
  for (; i < children_.size(); ++i) {
    if (children_[i]) children_[i]->visit(renderer, world, opacity);
  }
}

void Node::draw(Renderer&, const AffineTransform&, float) {}

// --- scene and layer ------------------------------------------------------------------------------------

RefPtr<Scene> Scene::create() {
  RefPtr<Scene> s(new Scene());
  if (Director* d = Director::getInstance()) s->setContentSize(d->getVisibleSize());
  return s;
}

RefPtr<Layer> Layer::create() {
  RefPtr<Layer> l(new Layer());
  if (!l->init()) return nullptr;
  return l;
}

bool Layer::init() {
  Director* d = Director::getInstance();
  if (!d) return false;
  setContentSize(d->getVisibleSize());
  return true;
}

}  // namespace eng
