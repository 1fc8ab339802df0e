// The state dump: one JSON object a line, keys in the order the outside tests expect. The game fills the
// structs (game/state_dump.h); this side only writes them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/state_dump.h"
#include "services/game_events.h"

namespace desk {

// A whole dump: the front end's clock, seed and events around what the game says of itself.
struct DumpState {
  double t;
  int64_t frame;
  uint64_t seed;
  zen::SceneDump game;
  std::vector<std::string> events;  // serialised event objects, oldest first
};

// One line of JSON, no newline.
std::string formatDump(const DumpState& s);

// What happened between two dumps, each stamped with the clock at that moment.
class EventLog {
 public:
  void setTime(double t) { t_ = t; }
  void setEnabled(bool on) { enabled_ = on; }
  void sound(const std::string& file, double pitch, double pan, double gain);
  void music(const std::string& file, bool loop);
  void musicStop();
  void service(const zen::ServiceRequest& request);
  void message(const std::string& text);
  void bar(const std::string& text);
  void ad(const std::string& location);
  void share(const std::string& link, const std::string& description, zen::ShareDialog dialog);
  void tweet(const std::string& text, const std::string& image);
  // The events since the last take, oldest first.
  std::vector<std::string> take() { return std::exchange(events_, {}); }

 private:
  void add(const char* type, const std::vector<std::pair<const char*, std::string>>& strings);
  std::vector<std::string> events_;
  double t_ = 0;
  bool enabled_ = true;
};

}  // namespace desk
