// The window mode: real time, fixed steps of the frame interval, one picture per display refresh.
#pragma once

#include <string>

#include "runner.h"

namespace desk {

// Runs until the window closes, quit or --until; every input is recorded to recordPath (if not empty) as a
// script that replays the game headless. Returns the exit status.
int runWindow(Driver& driver, RunPlan plan, const std::string& recordPath, const std::string& header);

}  // namespace desk
