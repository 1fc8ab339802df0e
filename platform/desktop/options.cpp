/*
 * Turns the argument list into an Options value and holds the help text. parseOptions handles the
 * plain flags itself and looks up the options that take a value in the table from valueOptions,
 * whose entry checks the text and stores the result. The work happens on a local Options that is
 * moved to the caller only after the last argument has passed, so a failure leaves the caller's
 * struct untouched and sets one error line.
 */
#include "options.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "numbers.h"

namespace desk {
namespace {

// Larger sizes would only make the offscreen renderer fail later with a vaguer message.
constexpr int kMaxSide = 16384;

// Splits at the first x, so 640x1136 gives 640 and 1136, while 1x2x3 fails because 2x3 is not a
// number. Both sides are checked before either is stored, which keeps width and height set
// together or not at all.
bool parseSize(const std::string& v, Options* o) {
  size_t x = v.find('x');
  if (x == std::string::npos) return false;
  auto w = parseUnsigned(std::string_view(v).substr(0, x));
  auto h = parseUnsigned(std::string_view(v).substr(x + 1));
  if (!w || !h || *w == 0 || *h == 0 || *w > kMaxSide || *h > kMaxSide) return false;
  o->width = static_cast<int>(*w);
  o->height = static_cast<int>(*h);
  return true;
}

// allowZero separates the two callers: --until 0 is accepted, while --dump-every 0 is no interval
// and is refused.
bool parseSeconds(const std::string& v, bool allowZero, std::optional<double>* out) {
  auto d = parseFinite(v);
  if (!d || *d < 0 || (!allowZero && *d == 0)) return false;
  *out = *d;
  return true;
}

bool parseScreenshot(const std::string& v, Options* o) {
  // The first colon ends the time, so the path may hold more of them: 1.5:a:b.png means a:b.png at
  // 1.5 seconds.
  size_t colon = v.find(':');
  if (colon == std::string::npos || colon + 1 == v.size()) return false;
  auto t = parseFinite(std::string_view(v).substr(0, colon));
  if (!t || *t < 0) return false;
  o->screenshots.push_back({*t, v.substr(colon + 1)});
  return true;
}

struct ValueOption {
  const char* expected;  // said when the value is wrong
  std::function<bool(const std::string&, Options*)> apply;
};

const std::map<std::string, ValueOption>& valueOptions() {
  // Built on the first call and kept, so the iterator parseOptions holds into it stays valid. An
  // entry may write its field before it refuses the value, because the caller then drops the whole
  // Options.
  static const std::map<std::string, ValueOption> table = {
      {"--size", {"WxH with whole numbers from 1 to 16384", parseSize}},
      {"--seed",
       {"a whole number from 0 to 18446744073709551615",
        [](const std::string& v, Options* o) {
          o->seed = parseUnsigned(v);
          return o->seed.has_value();
        }}},
      {"--store",
       {"a file path",
        [](const std::string& v, Options* o) {
          o->storePath = v;
          return !v.empty();
        }}},
      {"--assets",
       {"a folder path",
        [](const std::string& v, Options* o) {
          o->assetsDir = v;
          return !v.empty();
        }}},
      {"--script",
       {"a file path or -",
        [](const std::string& v, Options* o) {
          o->scriptPath = v;
          return !v.empty();
        }}},
      {"--until",
       {"seconds, a number of at least 0",
        [](const std::string& v, Options* o) { return parseSeconds(v, true, &o->until); }}},
      {"--dump-every",
       {"seconds, a number greater than 0",
        [](const std::string& v, Options* o) { return parseSeconds(v, false, &o->dumpEvery); }}},
      {"--screenshot-at", {"T:PATH, T seconds of at least 0", parseScreenshot}},
  };
  return table;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options* out, std::string* error) {
  Options o;
  std::set<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Only the first = splits, so --store=a=b gives the path a=b. A single-dash -h=1 is not split
    // and ends as an unknown option.
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    auto flag = [&](bool* field) {
      if (inlineValue) {
        *error = name + ": takes no value";
        return false;
      }
      *field = true;
      return true;
    };
    if (name == "--headless") {
      if (!flag(&o.headless)) return false;
    } else if (name == "--bot") {
      if (!flag(&o.bot)) return false;
    } else if (name == "--help" || name == "-h") {
      if (!flag(&o.help)) return false;
    } else if (name == "--version") {
      if (!flag(&o.version)) return false;
    } else if (auto it = valueOptions().find(name); it != valueOptions().end()) {
      std::string value;
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // Steps over the argument used as the value. It is taken as it stands, even with a leading
        // dash, which lets "--script -" name standard input.
        value = args[++i];
      } else {
        *error = name + ": missing value (" + it->second.expected + ")";
        return false;
      }
      if (!it->second.apply(value, &o)) {
        *error = name + " '" + value + "': expected " + it->second.expected;
        return false;
      }
    } else {
      *error = "'" + args[i] + "': unknown option (see --help)";
      return false;
    }
    // Taking the last of two values would hide a mistake; only screenshots add up.
    if (name != "--screenshot-at" && !given.insert(name == "-h" ? "--help" : name).second) {
      *error = name + ": given more than once";
      return false;
    }
  }
  *out = std::move(o);
  return true;
}

// A raw string, printed with its spacing as written. It is not derived from valueOptions, so a new
// or changed option has to be entered here too.
std::string usageText() {
  return R"(usage:
  zentrova [options]              play in a window; with no display it runs a headless bot demo instead
  zentrova --headless [options]   simulate: no window, no audio device
options:
  --size WxH            visible size in points (window mode: logical size; headless default 640x1136)
  --seed N              random seed (default: from the clock; the first dump shows it)
  --store PATH          the key-value store file (headless default: a new empty store in a temporary folder)
  --assets DIR          asset folder (default: the built or installed one)
  --script PATH|-       input script: one command a line, each beginning with its time in seconds
  --until SECONDS       stop at this game time (headless default 60)
  --bot                 a built-in player steers, collects and fires
  --dump-every SECONDS  print the state at this interval of game time
  --screenshot-at T:PATH  render the frame at game time T into a PNG (repeatable)
  --help, --version
script commands:
  T tilt X Y | T tap X Y | T taps X1 Y1 X2 Y2 ... | T drag X Y | T dump | T screenshot PATH
  T background | T foreground | T set FIELD VALUE | T spawn addon KIND | T quit
exit status: 0 done; 2 bad arguments or a bad script line; 1 any other failure
)";
}

}  // namespace desk
