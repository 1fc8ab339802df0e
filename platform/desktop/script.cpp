/*
 * Reads input scripts into a time-ordered list of commands and writes commands back as script
 * lines. loadScript fetches the bytes and passes them to parseScript, which cuts them into lines,
 * strips comments and has parseLine check each remaining line against the kSyntax table.
 * formatCommand uses the same table in the other direction, so both sides agree on the command
 * names. The first bad line ends the parse with a message, and the caller's list is replaced only
 * when the whole script is good.
 */
#include "script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "numbers.h"

namespace desk {
namespace {

// One row of the command table: parseLine finds it by name, formatCommand by kind.
struct Syntax {
  std::string_view name;
  CommandKind kind;
  int args;  // -1: pairs of numbers; -3: triples of touch id and point
  std::string_view usage;
};

// Each kind has exactly one row. formatCommand appends the name of every row that matches, so a
// second name for a kind would put two names into a recorded line.
constexpr Syntax kSyntax[] = {
    {"tilt", CommandKind::Tilt, 2, "tilt X Y"},
    {"tap", CommandKind::Tap, 2, "tap X Y"},
    {"taps", CommandKind::Taps, -1, "taps X1 Y1 X2 Y2 ..."},
    {"drag", CommandKind::Drag, 2, "drag X Y"},
    {"press", CommandKind::Press, -3, "press ID X Y [ID X Y ...]"},
    {"move", CommandKind::Move, -3, "move ID X Y [ID X Y ...]"},
    {"release", CommandKind::Release, -3, "release ID X Y [ID X Y ...]"},
    {"dump", CommandKind::Dump, 0, "dump"},
    {"screenshot", CommandKind::Screenshot, 1, "screenshot PATH"},
    {"background", CommandKind::Background, 0, "background"},
    {"foreground", CommandKind::Foreground, 0, "foreground"},
    {"set", CommandKind::Set, 2, "set FIELD VALUE"},
    {"spawn", CommandKind::SpawnAddon, 2, "spawn addon KIND"},
    {"quit", CommandKind::Quit, 0, "quit"},
};

// The words are views into the line, so the script text must outlive them. A blank line gives no
// words, and trailing spaces add no empty one: "1 dump  " gives two words.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

struct FieldRange {
  bool whole;
  double min, max;
};

// The game keeps these in 16- and 32-bit integers and single-precision floats; a value outside would wrap.
FieldRange fieldRange(std::string_view field) {
  // For f32 only max counts: parseLine compares it with the magnitude, so negative values pass
  // too. It is the largest finite single-precision value.
  constexpr FieldRange i16{true, -32768, 32767}, i32{true, -2147483648.0, 2147483647.0},
      f32{false, 0, 3.4028234663852886e38};
  if (field == "score" || field == "addonChance") return i32;
  if (field == "level" || field == "bulletBar" || field == "minigunAmmo" || field == "rocketAmmo" ||
      field == "bombAmmo")
    return i16;
  // Any name not listed above is treated as a float, so a new integer field in settableFields must
  // be added to one of the tests above as well.
  return f32;
}

// Bytes that have no business in a text script (tabs and line ends are spacing).
bool isControl(char ch) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and pass for
  // control characters, and UTF-8 text would be refused.
  const auto c = static_cast<unsigned char>(ch);
  return (c < 0x20 && !std::isspace(c)) || c == 0x7F;
}

std::string quoted(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// Parses one non-empty line; returns an empty string or what is wrong with it.
std::string parseLine(const std::vector<std::string_view>& w, Command* c) {
  // Relies on the caller having skipped lines without words. On an error the command may be half
  // filled; parseScript then discards it.
  auto time = parseFinite(w[0]);
  if (!time) return "time " + quoted(w[0]) + " is not a number";
  if (*time < 0) return "time " + std::string(w[0]) + " is negative";
  c->time = *time;
  if (w.size() < 2) return "a command must follow the time";
  const Syntax* syntax = nullptr;
  for (const Syntax& s : kSyntax)
    if (s.name == w[1]) syntax = &s;
  if (!syntax) return "unknown command " + quoted(w[1]);
  c->kind = syntax->kind;
  // The time and the command name are not arguments: "2 tap 10 20" has four words and gives 2.
  const size_t given = w.size() - 2;
  if (syntax->args >= 0 && given != static_cast<size_t>(syntax->args))
    return std::string(syntax->name) + " takes " + std::to_string(syntax->args) + " argument" +
           (syntax->args == 1 ? "" : "s") + " (" + std::string(syntax->usage) + "), got " +
           std::to_string(given);
  // The message names taps outright because it is the only row with -1; another such command would
  // need the name taken from the row, as the triples below do.
  if (syntax->args == -1 && (given == 0 || given % 2 != 0))
    return "taps takes pairs of coordinates (" + std::string(syntax->usage) + "), got " +
           std::to_string(given) + " number" + (given == 1 ? "" : "s");
  if (syntax->args == -3 && (given == 0 || given % 3 != 0))
    return std::string(syntax->name) + " takes a touch id and a point per touch (" +
           std::string(syntax->usage) + "), got " + std::to_string(given) + " number" +
           (given == 1 ? "" : "s");

  // Returns an empty string on success, so each caller can pass a non-empty message straight on as
  // the result of parseLine.
  auto number = [&](std::string_view word, double* out) -> std::string {
    auto v = parseFinite(word);
    if (!v) return quoted(word) + " is not a number";
    *out = *v;
    return "";
  };
  switch (c->kind) {
    case CommandKind::Tilt:
    case CommandKind::Tap:
    case CommandKind::Taps:
    case CommandKind::Drag:
      // The count checks above guarantee whole pairs here. tilt, tap and drag yield one point,
      // while "taps 10 20 30 40" yields (10, 20) and (30, 40).
      for (size_t i = 2; i + 1 < w.size(); i += 2) {
        Point p;
        if (auto e = number(w[i], &p.x); !e.empty()) return e;
        if (auto e = number(w[i + 1], &p.y); !e.empty()) return e;
        c->points.push_back(p);
      }
      break;
    case CommandKind::Press:
    case CommandKind::Move:
    case CommandKind::Release:
      for (size_t i = 2; i + 2 < w.size(); i += 3) {
        double id = 0;
        Point p;
        if (auto e = number(w[i], &id); !e.empty()) return e;
        // Tested while still a double, so the cast to int below cannot overflow or drop a
        // fraction: 2.5, -1 and 1024 are all refused.
        if (id != std::floor(id) || id < 0 || id > kMaxTouchId)
          return "touch id " + quoted(w[i]) + " is not a whole number from 0 to " +
                 std::to_string(kMaxTouchId);
        if (auto e = number(w[i + 1], &p.x); !e.empty()) return e;
        if (auto e = number(w[i + 2], &p.y); !e.empty()) return e;
        // ids and points grow together, so ids[i] is the touch of points[i]; formatCommand depends
        // on that pairing.
        c->ids.push_back(static_cast<int>(id));
        c->points.push_back(p);
      }
      break;
    case CommandKind::Screenshot:
      c->text = std::string(w[2]);
      break;
    case CommandKind::Set: {
      const auto& fields = settableFields();
      if (std::find(fields.begin(), fields.end(), w[2]) == fields.end())
        return "unknown set field " + quoted(w[2]);
      c->text = std::string(w[2]);
      if (auto e = number(w[3], &c->value); !e.empty()) return e;
      const FieldRange range = fieldRange(w[2]);
      // "set level 40000" fails here with the range -32768 to 32767, and "set level 2.5" fails
      // because it differs from its floor.
      if (range.whole && (c->value != std::floor(c->value) || c->value < range.min || c->value > range.max))
        return std::string(w[2]) + " takes a whole number from " + formatExact(range.min) + " to " +
               formatExact(range.max) + ", not " + std::string(w[3]);
      if (!range.whole && std::fabs(c->value) > range.max)
        return std::string(w[2]) + " " + std::string(w[3]) + " is out of range";
      break;
    }
    case CommandKind::SpawnAddon: {
      // The word addon is required but not stored; formatCommand writes it back in front of the
      // kind.
      if (w[2] != "addon") return "spawn takes 'addon KIND', not " + quoted(w[2]);
      const auto& kinds = addonKinds();
      if (std::find(kinds.begin(), kinds.end(), w[3]) == kinds.end())
        return "unknown addon kind " + quoted(w[3]);
      c->text = std::string(w[3]);
      break;
    }
    // dump, background, foreground and quit carry no data, and the count check has already refused
    // extra words.
    default:
      break;
  }
  return "";
}

}  // namespace

const std::vector<std::string_view>& settableFields() {
  static const std::vector<std::string_view> fields = {
      "level",           "score",          "timeToNextLevel", "hp",
      "bulletBar",       "minigunAmmo",    "rocketAmmo",      "bombAmmo",
      "damageReduction", "steeringFactor", "addonChance",     "MAX_SPEED_BULLET"};
  return fields;
}

const std::vector<std::string_view>& addonKinds() {
  static const std::vector<std::string_view> kinds = {"SHIP_SPEED_UP_10",
                                                      "HP",
                                                      "MINIGUN",
                                                      "ROCKET",
                                                      "BOMB",
                                                      "SHIELD",
                                                      "ADD_DAMAGE_100_NORMAL",
                                                      "SHIP_SPEED_UP_20",
                                                      "ADD_DAMAGE_ROCKET_200",
                                                      "ADD_DAMAGE_BOMB_300",
                                                      "ADD_SPEED_WEAPONS_100",
                                                      "REDUCE_GETTING_DAMAGE_10%",
                                                      "ADD_DAMAGE_200_NORMAL",
                                                      "ADD_SPEED_WEAPONS_200",
                                                      "ADD_DAMAGE_ROCKET_400",
                                                      "ADD_DAMAGE_BOMB_600"};
  return kinds;
}

bool parseScript(std::string_view text, std::string_view name, std::vector<Command>* out,
                 std::string* error) {
  // Collected apart from *out, which therefore keeps its old content when a later line is bad.
  std::vector<Command> commands;
  double previous = 0;
  int lineNo = 0;
  // Some editors start UTF-8 files with a byte-order mark; it is not part of the first line.
  const size_t first = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (size_t pos = first; pos < text.size();) {
    // The last line may lack a newline: find then returns npos, min turns it into the text size,
    // and pos moves past the end and stops the loop. A final newline does not add an extra empty
    // line.
    size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before anything is skipped, so blank and comment lines keep the reported numbers in
    // step with an editor.
    ++lineNo;
    // A # starts a comment anywhere, even inside a screenshot path. The cut comes before the
    // control-character test, so that test does not look at comments.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (auto bad = std::find_if(line.begin(), line.end(), isControl); bad != line.end()) {
      static const char* hex = "0123456789abcdef";
      const auto b = static_cast<unsigned char>(*bad);
      *error = std::string(name) + ":" + std::to_string(lineNo) +
               ": the line holds a control character (byte 0x" + hex[b >> 4] + hex[b & 0xF] + ")";
      return false;
    }
    auto words = splitWords(line);
    if (words.empty()) continue;
    Command c;
    c.line = lineNo;
    std::string wrong = parseLine(words, &c);
    // Session::beforeFrame walks the list with one index and stops at the first line not yet due,
    // so a smaller time further down would run late. Equal times are allowed and keep their order
    // in the script.
    if (wrong.empty() && c.time < previous)
      wrong = "time " + std::string(words[0]) + " is earlier than the line before (" + formatExact(previous) +
              ")";
    if (!wrong.empty()) {
      *error = std::string(name) + ":" + std::to_string(lineNo) + ": " + wrong;
      return false;
    }
    previous = c.time;
    commands.push_back(std::move(c));
  }
  *out = std::move(commands);
  return true;
}

bool loadScript(const std::string& path, std::vector<Command>* out, std::string* error) {
  // A script is a few thousand lines at most; anything this large is a wrong file, not a script.
  constexpr size_t kMaxBytes = 64u << 20;
  // The path also serves as the script name in messages, so errors from standard input begin with
  // "-:".
  const bool fromStdin = path == "-";
  FILE* f = stdin;
  if (!fromStdin) {
    // Not blocking in open: a FIFO with no writer would otherwise wait for one forever. The reads block
    // again, so a pipe with a writer is read to its end (one without ends at once).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!f && fd >= 0) ::close(fd);
  }
  if (!f) {
    *error = path + ": cannot read the script: " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buf[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() <= kMaxBytes) text.append(buf, n);
  // Saved before fclose, which may change errno.
  const int readErrno = std::ferror(f) ? errno : 0;
  if (!fromStdin) std::fclose(f);
  if (readErrno != 0) {
    *error = path + ": cannot read the script: " + std::strerror(readErrno);
    return false;
  }
  // The read loop stops once the limit is passed, so text exceeds it by at most one buffer. A
  // script of exactly 64 MiB is still accepted.
  if (text.size() > kMaxBytes) {
    *error = path + ": the script is larger than 64 MiB";
    return false;
  }
  return parseScript(text, path, out, error);
}

std::string linesAfterWarning(const std::vector<Command>& script, std::string_view name, double until) {
  constexpr size_t kNamed = 10;
  std::string lines;
  size_t count = 0;
  for (const Command& c : script) {
    // A line timed exactly at until is not counted: beforeFrame applies the lines that are due
    // before it tests for the end.
    if (!(c.time > until)) continue;
    // Counts past the tenth line but stops naming: with 12 late lines, ten numbers are listed,
    // followed by "and 2 more".
    if (++count <= kNamed) lines += (count > 1 ? ", " : "") + std::to_string(c.line);
  }
  if (count == 0) return {};
  if (count > kNamed) lines += " and " + std::to_string(count - kNamed) + " more";
  return std::string(name) + ": line" + (count > 1 ? "s " : " ") + lines + (count > 1 ? " are" : " is") +
         " timed after --until " + formatExact(until) + " and will not run";
}

// Writes the parts in the order parseLine reads them: time, name, ids and points, text, value. A
// touch becomes "2.5 press 3 100 200", a field "1 set hp 50", an addon "4 spawn addon HP".
std::string formatCommand(const Command& c) {
  std::string s = formatExact(c.time);
  for (const Syntax& syntax : kSyntax)
    if (syntax.kind == c.kind) s += " " + std::string(syntax.name);
  for (size_t i = 0; i < c.points.size(); ++i) {
    // Only press, move and release fill ids; for the other commands the list is empty and the
    // coordinates stand alone.
    if (i < c.ids.size()) s += " " + std::to_string(c.ids[i]);
    s += " " + formatExact(c.points[i].x) + " " + formatExact(c.points[i].y);
  }
  if (c.kind == CommandKind::SpawnAddon) s += " addon";
  if (!c.text.empty()) s += " " + c.text;
  if (c.kind == CommandKind::Set) s += " " + formatExact(c.value);
  return s;
}

}  // namespace desk
