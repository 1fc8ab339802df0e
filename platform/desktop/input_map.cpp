#include "input_map.h"

namespace desk {

bool inputToCommand(const sdlb::InputEvent& e, std::optional<Point> pauseTapAt, Command* c) {
  c->points.clear();
  c->ids.clear();
  switch (e.kind) {
    case sdlb::InputEvent::Pause:
      if (!pauseTapAt) return false;
      c->kind = CommandKind::Tap;
      c->points.push_back(*pauseTapAt);
      return true;
    case sdlb::InputEvent::TouchesBegan:
    case sdlb::InputEvent::TouchesMoved:
    case sdlb::InputEvent::TouchesEnded:
      if (e.touches.empty()) return false;
      c->kind = e.kind == sdlb::InputEvent::TouchesBegan   ? CommandKind::Press
                : e.kind == sdlb::InputEvent::TouchesMoved ? CommandKind::Move
                                                           : CommandKind::Release;
      for (const eng::Touch& t : e.touches) {
        c->ids.push_back(t.id);
        c->points.push_back({t.location.x, t.location.y});
      }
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
  }
  return false;
}

}  // namespace desk
