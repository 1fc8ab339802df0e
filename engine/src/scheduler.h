// Per-node interval timers and frame hooks, stepped by the director in game time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Node;

class Scheduler {
 public:
  using Callback = std::function<void(float)>;

  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Fires first interval + delay after this call, then every interval; 1 + repeat times in all
  // (repeat >= kRepeatForever: until unscheduled). An existing (target, key) keeps its call-back and
  // takes the new interval, repeat and delay.
  void schedule(Callback fn, Node* target, const std::string& key, double interval, unsigned repeat,
                double delay);
  void unschedule(Node* target, const std::string& key);
  bool isScheduled(const Node* target, const std::string& key) const;
  void scheduleUpdate(Node* target);
  void unscheduleUpdate(Node* target);
  // Timers and frame hook of the target.
  void unscheduleAllForTarget(Node* target);
  void unscheduleAll();

  // Frame hooks first, then timers; targets outside the running scene wait. Any call-back may schedule
  // or unschedule anything, and may remove or destroy its own node.
  void update(double dt);

  size_t timerCount() const;

 private:
  struct Timer {
    Node* target;
    std::string key;
    Callback fn;
    double interval;
    double delay;
    double accumulated = 0;  // toward the next firing
    double sinceFired = 0;   // handed to the call-back
    unsigned repeat;
    unsigned fired = 0;
    bool removed = false;
  };
  struct Hook {
    Node* target;
    bool removed = false;
  };

  Timer* findTimer(const Node* target, const std::string& key);
  const Timer* findTimer(const Node* target, const std::string& key) const;
  void compact();

  std::vector<Timer> timers_;
  // Timers made during update wait here so that the vector being walked never moves.
  std::vector<Timer> incoming_;
  std::vector<Hook> hooks_;
  std::vector<Hook> incomingHooks_;
  int updating_ = 0;
  bool dirty_ = false;
};

}  // namespace eng
