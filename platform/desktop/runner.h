// What a run does at each frame start: script lines, the bot, periodic dumps and screenshots, in that
// order. Both the headless loop and the window loop drive the same session.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app_driver.h"
#include "bot.h"
#include "options.h"
#include "script.h"

namespace desk {

struct RunPlan {
  std::vector<Command> script;
  std::optional<double> until;  // none: until quit
  std::optional<double> dumpEvery;
  std::vector<ScreenshotAt> screenshots;
  bool bot = false;
};

class Session {
 public:
  Session(Driver& driver, RunPlan plan);
  // Applies what is due at the start of the next frame; false once the run is over.
  bool beforeFrame();
  // Window input, stamped with the clock and applied like a script line.
  void applyLive(Command c);
  void setRecorder(std::function<void(const Command&)> fn) { record_ = std::move(fn); }
  // Names each --screenshot-at the run ended before; true if there was one.
  bool reportMissedScreenshots() const;

 private:
  void apply(const Command& c);
  Driver& driver_;
  RunPlan plan_;
  size_t nextLine_ = 0;
  size_t nextShot_ = 0;
  double nextDump_ = 0;  // index of the next periodic dump
  Bot bot_;
  std::function<void(const Command&)> record_;
};

// Steps as fast as it can; returns the exit status.
int runHeadless(Driver& driver, RunPlan plan);

}  // namespace desk
