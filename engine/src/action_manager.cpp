/*
 * Steps the actions attached to nodes and copes with actions being added or removed by the very
 * call-backs it runs. Each node with actions points to one entry, whose slots hold them; entries_
 * gives the stepping order. A removal only empties a slot and parks the reference in pending_.
 * update() compacts slots and recycles dead entries afterwards, and drain() releases what is
 * parked once depth_ is back at zero.
 */
#include "action_manager.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/node.h"

namespace eng {

struct detail::ActionEntry {
  Node* target = nullptr;        // retained while the entry is alive; null once it has died
  std::vector<Action*> actions;  // retained; null where one was removed, until the next sweep
  size_t live = 0;
  bool paused = false;
  bool holes = false;
};

ActionManager::ActionManager() {
  entries_.reserve(1024);
  pending_.reserve(256);
}

ActionManager::~ActionManager() {
  // Nodes freed below may ask us to stop their actions; they must find nothing.
  destroying_ = true;
  for (Entry* e : entries_) {
    if (e->target) e->target->actionEntry_ = nullptr;
  }
  ++depth_;
  for (Entry* e : entries_) {
    for (Action*& a : e->actions) {
      if (!a) continue;
      // The slot is emptied and the owner cleared before stop() runs, so a call-back that tries to
      // remove this action again finds nothing to do.
      Action* gone = std::exchange(a, nullptr);
      gone->owner_ = nullptr;
      gone->stop();
      pending_.push_back(gone);
    }
    if (e->target) pending_.push_back(std::exchange(e->target, nullptr));
  }
  entries_.clear();
  --depth_;
  drain();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
  return target ? target->actionEntry_ : nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target || destroying_) return;
  if (action->owner_) {
    log(LogLevel::Warning, "actions", "an action that is already running was started again; ignored");
    return;
  }
  Entry* e = find(target);
  if (!e) {
    if (free_.empty()) {
      pool_.push_back(std::make_unique<Entry>());
      free_.reserve(pool_.capacity());
      free_.push_back(pool_.back().get());
    }
    e = free_.back();
    free_.pop_back();
    // A reused entry arrives with an empty actions list, because sweep() erased its slots before
    // putting it in free_; the other fields must be reset here.
    e->target = target;
    e->paused = paused;
    e->live = 0;
    e->holes = false;
    target->retain();
    target->actionEntry_ = e;
    entries_.push_back(e);
  }
  action->retain();
  action->owner_ = target;
  e->actions.push_back(action);
  ++e->live;
  // Comes last, so that the slot, the count and the owner are already in place for whatever the
  // start calls. The entry is not touched after it.
  action->startWithTarget(target);
}

// Empties the slot instead of erasing it, so the indices of a loop over this entry stay valid. The
// reference goes to pending_ because the action may be in the middle of its own step; callers hold
// depth_ up meanwhile.
void ActionManager::detach(Entry* e, size_t slot) {
  Action* a = std::exchange(e->actions[slot], nullptr);
  e->holes = true;
  needsSweep_ = true;
  --e->live;
  a->owner_ = nullptr;
  if (a->getTarget()) a->stop();  // not twice for one stopped by hand
  pending_.push_back(a);
  if (e->live == 0) retire(e);
}

// Leaves the dead entry in entries_ so that update() keeps its place; sweep() takes it out. A node
// that gets an action before then receives another entry, at the end of the order.
void ActionManager::retire(Entry* e) {
  e->target->actionEntry_ = nullptr;
  pending_.push_back(std::exchange(e->target, nullptr));
  needsSweep_ = true;
}

void ActionManager::removeAction(Action* action) {
  if (!action || !action->owner_) return;
  Entry* e = find(action->owner_);
  if (!e) return;
  auto it = std::find(e->actions.begin(), e->actions.end(), action);
  if (it == e->actions.end()) return;
  // While this is raised, a removal made from within stop() only adds to pending_; the release
  // waits for the drain() below.
  ++depth_;
  detach(e, static_cast<size_t>(it - e->actions.begin()));
  --depth_;
  drain();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Entry* e = find(target);
  if (!e) return;
  ++depth_;
  // The size is read anew each round, so an action that stop() adds to this entry is removed too.
  // When the last one goes, target becomes null and ends the loop.
  for (size_t i = 0; i < e->actions.size() && e->target; ++i) {
    if (e->actions[i]) detach(e, i);
  }
  --depth_;
  drain();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (tag == kInvalidTag) return;
  Entry* e = find(target);
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i) {
    if (e->actions[i] && e->actions[i]->getTag() == tag) {
      ++depth_;
      detach(e, i);
      --depth_;
      drain();
      return;
    }
  }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  if (tag == kInvalidTag) return nullptr;
  const Entry* e = find(target);
  if (!e) return nullptr;
  for (Action* a : e->actions) {
    if (a && a->getTag() == tag) return a;
  }
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const Entry* e = find(target);
  // The slots may include empty ones, so their number would be too high.
  return e ? e->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
  if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
  ++depth_;
  // Entries added by call-backs lie beyond this count and wait for the next update. Indices are
  // used because entries_ may reallocate as it grows.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry* e = entries_[i];
    // Actions this entry gets during the loop wait for the next update.
    const size_t n = e->actions.size();
    // Pausing takes effect at once: if the first of three actions pauses the target, the other two
    // are not stepped in this update.
    for (size_t j = 0; j < n && e->target && !e->paused; ++j) {
      Action* a = e->actions[j];
      if (!a) continue;
      // One that was stopped by hand has no target left to act on. A timed action's step is its advance.
      auto* timed = a->timed_ ? static_cast<FiniteTimeAction*>(a) : nullptr;
      if (a->getTarget()) {
        if (timed) {
          timed->advance(dt);
        } else {
          a->step(dt);
        }
      }
      // The call-backs may have removed it (its slot is then empty) or its whole target.
      if (e->actions[j] == a && ((timed ? timed->isDone() : a->isDone()) || !a->getTarget())) detach(e, j);
    }
  }
  // Removals made between updates also wait for this point; until then the loop above passes over
  // their empty slots and dead entries.
  if (needsSweep_) sweep();
  --depth_;
  drain();
}

void ActionManager::sweep() {
  needsSweep_ = false;
  for (Entry* e : entries_) {
    if (!e->holes) continue;
    e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
    e->holes = false;
  }
  // Compacts in place and keeps the order: with A, a dead B and C, A stays at 0, B goes to free_,
  // C moves to 1 and the size becomes 2.
  size_t kept = 0;
  for (Entry* e : entries_) {
    if (e->target) {
      entries_[kept++] = e;
    } else {
      free_.push_back(e);  // never grows: reserved for the whole pool
    }
  }
  entries_.resize(kept);
}

void ActionManager::drain() {
  if (depth_ > 0 || draining_) return;
  // A release may destroy an object that removes further actions. The nested drain() then returns
  // at once and this loop picks up what was added, so a chain of releases does not recurse. Each
  // reference is popped before its release, since pending_ may change during it.
  draining_ = true;
  while (!pending_.empty()) {
    Ref* r = pending_.back();
    pending_.pop_back();
    r->release();
  }
  draining_ = false;
}

}  // namespace eng
