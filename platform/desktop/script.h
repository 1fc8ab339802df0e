// Input scripts: one timed command a line. The window mode records what the player did in the same form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace desk {

enum class CommandKind {
  Tilt,
  Tap,
  Taps,
  Drag,
  Press,
  Move,
  Release,
  Dump,
  Screenshot,
  Background,
  Foreground,
  Set,
  SpawnAddon,
  Quit
};

struct Point {
  double x = 0, y = 0;
};

struct Command {
  double time = 0;
  CommandKind kind = CommandKind::Dump;
  std::vector<Point> points;  // tilt (x, y in g), tap, taps, drag, press, move, release
  std::vector<int> ids;       // press, move, release: the touch of each point
  std::string text;           // screenshot path, set field, addon kind
  double value = 0;           // set value
  int line = 0;               // where it came from, for warnings during the run
};

// The highest touch id press, move and release accept.
inline constexpr int kMaxTouchId = 1023;

// The fields `set` may assign.
const std::vector<std::string_view>& settableFields();
// The power-up kinds `spawn addon` accepts.
const std::vector<std::string_view>& addonKinds();

// Parses a whole script. On the first bad line returns false with "name:line: what is wrong".
bool parseScript(std::string_view text, std::string_view name, std::vector<Command>* out, std::string* error);
// Reads path ("-" for standard input) and parses it.
bool loadScript(const std::string& path, std::vector<Command>* out, std::string* error);

// One warning naming the lines timed after until, which the run ends before; empty when there are none.
std::string linesAfterWarning(const std::vector<Command>& script, std::string_view name, double until);

// One script line for a command (used to record window play); times read back as the same double.
std::string formatCommand(const Command& c);

}  // namespace desk
