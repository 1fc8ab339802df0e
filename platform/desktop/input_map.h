// Window input as the script command that means the same, so that a window game is applied, recorded and
// replayed through one path.
#pragma once

#include <optional>

#include "script.h"
#include "sdlbackend/backend.h"

namespace desk {

// False when the event is no command: a touch's end (every tap ends on the frame after it began, in a
// window as in a replay), an empty touch list, or the pause key with no top bar to tap (pauseTapAt).
bool inputToCommand(const sdlb::InputEvent& e, std::optional<Point> pauseTapAt, Command* c);

}  // namespace desk
