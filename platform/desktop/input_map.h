// Window input as the script command that means the same, so that a window game is applied, recorded and
// replayed through one path.
#pragma once

#include <optional>

#include "script.h"
#include "sdlbackend/backend.h"

namespace desk {

// Touches become press, move and release lines with their ids, so that a replay holds and lets go as the
// player did. False when the event is no command: an empty touch list, or the pause key with no top bar
// to tap (pauseTapAt).
bool inputToCommand(const sdlb::InputEvent& e, std::optional<Point> pauseTapAt, Command* c);

}  // namespace desk
