// The window mode: real time, fixed steps of the director's frame interval, one picture per display refresh.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "input_map.h"
#include "runner.h"
#include "sdlbackend/backend.h"

namespace desk {

class WindowLoop {
 public:
  // Every input is recorded to recordPath (if not empty) as a script that replays the game headless.
  WindowLoop(Driver& driver, RunPlan plan, const std::string& recordPath, const std::string& header);
  ~WindowLoop();
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // One picture: the input that came, the steps real time asks for, and the picture shown. False once the
  // window closed, quit came or --until passed.
  bool picture();
  // Names the screenshots the run ended before; returns the exit status.
  int finish();

 private:
  using Clock = std::chrono::steady_clock;
  Targets targets();
  Driver& driver_;
  Session session_;
  std::FILE* record_ = nullptr;
  std::chrono::duration<double> backlog_{0};
  Clock::time_point last_, lastPresent_, nextPicture_;
  std::vector<sdlb::InputEvent> events_;
  std::vector<Command> commands_;
  bool running_ = true;
};

// Runs until the window closes, quit or --until. Returns the exit status.
int runWindow(Driver& driver, RunPlan plan, const std::string& recordPath, const std::string& header);

}  // namespace desk
