#include "input_map.h"

namespace desk {

bool inputToCommand(const sdlb::InputEvent& e, std::optional<Point> pauseTapAt, Command* c) {
  c->points.clear();
  switch (e.kind) {
    case sdlb::InputEvent::Pause:
      if (!pauseTapAt) return false;
      c->kind = CommandKind::Tap;
      c->points.push_back(*pauseTapAt);
      return true;
    case sdlb::InputEvent::TouchesBegan:
      if (e.touches.empty()) return false;
      c->kind = e.touches.size() == 1 ? CommandKind::Tap : CommandKind::Taps;
      for (const eng::Touch& t : e.touches) c->points.push_back({t.location.x, t.location.y});
      return true;
    case sdlb::InputEvent::TouchesMoved:
      if (e.touches.empty()) return false;
      c->kind = CommandKind::Drag;
      c->points.push_back({e.touches[0].location.x, e.touches[0].location.y});
      return true;
    case sdlb::InputEvent::Tilt:
      c->kind = CommandKind::Tilt;
      c->points.push_back({e.tilt.x, e.tilt.y});
      return true;
    case sdlb::InputEvent::Background:
      c->kind = CommandKind::Background;
      return true;
    case sdlb::InputEvent::Foreground:
      c->kind = CommandKind::Foreground;
      return true;
    case sdlb::InputEvent::Quit:
      c->kind = CommandKind::Quit;
      return true;
    case sdlb::InputEvent::TouchesEnded:
      return false;
  }
  return false;
}

}  // namespace desk
