#include "window_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <thread>

#include "desktop_services.h"
#include "engine/sprite.h"
#include "game/game_scene.h"
#include "input_map.h"
#include "sdlbackend/backend.h"
#include "top_bar.h"

namespace desk {
namespace {

// After a stall the game catches up by at most this many steps, then drops the rest of the backlog.
constexpr int kMaxStepsPerPicture = 4;

// The game pauses and resumes on a tap on its top bar: the pause key taps there. Over a record screen of
// the game services it taps anywhere, which closes the screen.
std::optional<Point> pauseTapPoint(Driver& d) {
  if (d.services().isShowing()) return Point{d.size().width * 0.5, d.size().height * 0.5};
  zen::GameScene* g = d.gameScene();
  if (!g || !g->upperInfoBar) return std::nullopt;
  const eng::Vec2 p = topBarTapPoint(*g);
  return Point{p.x, p.y};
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

  const auto picture = std::chrono::duration<double>(1.0 / std::max(1, driver.backend().displayRefreshHz()));
  std::chrono::duration<double> backlog{0};
  auto last = Clock::now();
  std::vector<sdlb::InputEvent> events;
  bool running = true;
  auto lastPresent = Clock::now();
  while (running) {
    const auto pictureStart = Clock::now();
    events.clear();
    const bool open = driver.backend().pollInput(events);
    Command c;
    for (const sdlb::InputEvent& e : events)
      if (inputToCommand(e, e.kind == sdlb::InputEvent::Pause ? pauseTapPoint(driver) : std::nullopt, &c))
        session.applyLive(c);
    if (!open && !driver.quitRequested()) {
      c.kind = CommandKind::Quit;
      c.points.clear();
      session.applyLive(c);
    }
    if (driver.quitRequested()) break;

    // The director's interval is the step; read each time, as the game may change it.
    const auto step = std::chrono::duration<double>(driver.director().getAnimationInterval());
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
    // In the background nothing moves: redraw now and then (the window may be uncovered), not every refresh.
    const bool still = !driver.director().isAnimating();
    if (!still || Clock::now() - lastPresent >= std::chrono::milliseconds(250)) {
      driver.backend().present(driver.director());
      lastPresent = Clock::now();
    }
    // Without vsync present returns at once; do not spin faster than the display.
    const auto spent = Clock::now() - pictureStart;
    if (spent < picture * 0.9) std::this_thread::sleep_for(picture - spent);
  }
  if (record) std::fclose(record);
  // Closing the window early is the player's choice: screenshots it cut off are named, not failed.
  session.reportMissedScreenshots();
  return driver.failed() ? 1 : 0;
}

}  // namespace desk
