#include "window_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "engine/sprite.h"
#include "game/game_scene.h"
#include "sdlbackend/backend.h"

namespace desk {
namespace {

// After a stall the game catches up by at most this many steps, then drops the rest of the backlog.
constexpr int kMaxStepsPerPicture = 4;

// The game pauses and resumes on a tap on its top bar; the pause key taps there.
bool pauseTap(Driver& d, Command* c) {
  zen::GameScene* g = d.gameScene();
  if (!g || !g->upperInfoBar) return false;
  eng::Rect r = g->upperInfoBar->getBoundingBox();
  if (g->upperInfoNode) r.origin += g->upperInfoNode->getPosition();
  c->kind = CommandKind::Tap;
  c->points.push_back({r.getMidX(), r.getMidY()});
  return true;
}

// The window's input as the script command that means the same. A touch's end is not a command: every
// tap ends on the frame after it began, in a window as in a replay.
bool toCommand(Driver& d, const sdlb::InputEvent& e, Command* c) {
  c->points.clear();
  switch (e.kind) {
    case sdlb::InputEvent::Pause:
      return pauseTap(d, c);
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

}  // namespace

int runWindow(Driver& driver, RunPlan plan, const std::string& recordPath, const std::string& header) {
  using Clock = std::chrono::steady_clock;
  std::FILE* record = nullptr;
  if (!recordPath.empty()) {
    record = std::fopen(recordPath.c_str(), "w");
    if (!record) {
      std::cerr << "zentrova: cannot record the game to " << recordPath << "\n";
    } else {
      std::fputs(header.c_str(), record);
      std::fflush(record);
      std::cerr << "zentrova: recording this game to " << recordPath << "\n";
    }
  }
  Session session(driver, std::move(plan));
  session.setRecorder([record](const Command& c) {
    if (!record || c.kind == CommandKind::Dump || c.kind == CommandKind::Screenshot) return;
    std::fputs((formatCommand(c) + "\n").c_str(), record);
    std::fflush(record);
  });

  const auto step = std::chrono::duration<double>(kFrameSeconds);
  const auto picture = std::chrono::duration<double>(1.0 / std::max(1, driver.backend().displayRefreshHz()));
  std::chrono::duration<double> backlog{0};
  auto last = Clock::now();
  std::vector<sdlb::InputEvent> events;
  bool running = true;
  while (running) {
    const auto pictureStart = Clock::now();
    events.clear();
    const bool open = driver.backend().pollInput(events);
    Command c;
    for (const sdlb::InputEvent& e : events)
      if (toCommand(driver, e, &c)) session.applyLive(c);
    if (!open && !driver.quitRequested()) {
      c.kind = CommandKind::Quit;
      c.points.clear();
      session.applyLive(c);
    }
    if (driver.quitRequested()) break;

    const auto now = Clock::now();
    backlog += now - last;
    last = now;
    backlog = std::min<std::chrono::duration<double>>(backlog, step * kMaxStepsPerPicture);
    while (backlog >= step) {
      if (!session.beforeFrame()) {
        running = false;
        break;
      }
      driver.frame();
      backlog -= step;
    }
    driver.backend().present(driver.director());
    // Without vsync present returns at once; do not spin faster than the display.
    const auto spent = Clock::now() - pictureStart;
    if (spent < picture * 0.9) std::this_thread::sleep_for(picture - spent);
  }
  if (record) std::fclose(record);
  return driver.failed() ? 1 : 0;
}

}  // namespace desk
