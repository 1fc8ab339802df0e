// Runs every action of every node, in the order the nodes first got one. Owned by the director.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace eng {

class Action;
class Node;
class Ref;
namespace detail {
struct ActionEntry;
}

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Retains the action and its target and calls action->startWithTarget(target). `paused` applies only
  // when the target has no actions yet; otherwise the target keeps its paused state. An action that is
  // already running is refused with a warning.
  void addAction(Action* action, Node* target, bool paused);
  // Each of these calls stop() once on every action it removes. Safe at any time, also from inside a
  // call-back that update() is running.
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  // Removes the first action of the target with this tag.
  void removeActionByTag(int tag, Node* target);
  // The first running action of the target with this tag, or null (also for kInvalidTag).
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  // Steps every action of every unpaused target by dt. Actions added meanwhile first step in the next
  // update. A target and its actions stay alive until the update returns, whatever call-backs remove.
  void update(float dt);

 private:
  using Entry = detail::ActionEntry;

  Entry* find(const Node* target) const;
  // Drops the action from its slot; the entry dies when its last action goes.
  void detach(Entry* e, size_t slot);
  void retire(Entry* e);
  void sweep();
  // Releases what was let go, unless a caller further up the stack is still using it.
  void drain();

  std::vector<Entry*> entries_;  // stepping order
  std::vector<std::unique_ptr<Entry>> pool_;
  std::vector<Entry*> free_;
  std::vector<Ref*> pending_;
  int depth_ = 0;
  bool draining_ = false;
  bool needsSweep_ = false;
  bool destroying_ = false;
};

}  // namespace eng
