#include "window_loop.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <thread>

#include "desktop_services.h"
#include "engine/sprite.h"
#include "game/game_scene.h"
#include "player/weapon_chart.h"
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

// Where a node is in the scene: the game's buttons sit in plain containers, neither scaled nor turned.
eng::Vec2 scenePosition(const eng::Node* n) {
  eng::Vec2 p = n->getPosition();
  for (const eng::Node* a = n->getParent(); a && a->getParent(); a = a->getParent()) p += a->getPosition();
  return p;
}

}  // namespace

WindowLoop::WindowLoop(Driver& driver, RunPlan plan, const std::string& recordPath, const std::string& header)
    : driver_(driver),
      session_(driver, std::move(plan)),
      last_(Clock::now()),
      lastPresent_(last_),
      nextPicture_(last_) {
  if (!recordPath.empty()) {
    record_ = std::fopen(recordPath.c_str(), "w");
    if (!record_) {
      std::cerr << "zentrova: cannot record the game to " << recordPath << "\n";
    } else {
      std::fputs(header.c_str(), record_);
      std::fflush(record_);
      std::cerr << "zentrova: recording this game to " << recordPath << "\n";
    }
  }
  session_.setRecorder([this](const Command& c) {
    if (!record_ || c.kind == CommandKind::Dump || c.kind == CommandKind::Screenshot) return;
    std::fputs((formatCommand(c) + "\n").c_str(), record_);
    std::fflush(record_);
  });
  // Over the field the ship fires into, the pointer is a crosshair; over the bar and the buttons, an arrow.
  driver_.backend().setCrosshairArea([this](eng::Vec2 p) {
    const zen::GameScene* g = driver_.gameScene();
    return g && !driver_.services().isShowing() && !onTopBar(*g, p) &&
           p.y > g->visibleSize.height - g->playAreaSize.height;
  });
}

WindowLoop::~WindowLoop() {
  driver_.backend().setCrosshairArea({});
  if (record_) std::fclose(record_);
}

Targets WindowLoop::targets() {
  Targets t;
  t.pauseTap = pauseTapPoint(driver_);
  const zen::GameScene* g = driver_.gameScene();
  if (!g || driver_.services().isShowing()) return t;
  std::vector<const zen::weaponChart*> charts;
  for (const auto& chart : g->weaponCharts)
    if (chart && chart->sprite) charts.push_back(chart.get());
  std::sort(charts.begin(), charts.end(), [](const zen::weaponChart* a, const zen::weaponChart* b) {
    return scenePosition(a->sprite.get()).x < scenePosition(b->sprite.get()).x;
  });
  for (const zen::weaponChart* chart : charts) {
    const eng::Vec2 p = scenePosition(chart->sprite.get());
    const std::string& w = chart->weaponName;
    const bool selected = (w == "NORMAL_GUN" && g->normalGunSelected) ||
                          (w == "MINIGUN" && g->minigunSelected) || (w == "BOMB" && g->bombSelected) ||
                          (w == "ROCKET" && g->rocketSelected);
    if (selected) t.selectedWeapon = static_cast<int>(t.weaponButtons.size());
    t.weaponButtons.push_back({p.x, p.y});
  }
  t.firesByMoving = g->minigunSelected;
  return t;
}

bool WindowLoop::picture() {
  if (!running_) return false;
  const auto frame = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / std::max(1, driver_.backend().displayRefreshHz())));
  events_.clear();
  const bool open = driver_.backend().pollInput(events_);
  for (const sdlb::InputEvent& e : events_) {
    commands_.clear();
    inputToCommands(e, targets(), &commands_);
    for (Command& c : commands_) session_.applyLive(std::move(c));
  }
  if (!open && !driver_.quitRequested()) {
    Command quit;
    quit.kind = CommandKind::Quit;
    session_.applyLive(quit);
  }
  if (driver_.quitRequested()) return running_ = false;

  // The director's interval is the step; read each time, as the game may change it.
  const auto step = std::chrono::duration<double>(driver_.director().getAnimationInterval());
  const auto now = Clock::now();
  backlog_ += now - last_;
  last_ = now;
  backlog_ = std::min<std::chrono::duration<double>>(backlog_, step * kMaxStepsPerPicture);
  while (backlog_ >= step) {
    if (!session_.beforeFrame()) return running_ = false;
    driver_.frame();
    backlog_ -= step;
  }
  // In the background nothing moves: redraw now and then (the window may be uncovered), not every refresh.
  const bool still = !driver_.director().isAnimating();
  if (!still || Clock::now() - lastPresent_ >= std::chrono::milliseconds(250)) {
    driver_.backend().present(driver_.director());
    lastPresent_ = Clock::now();
  }
  // Without vsync present returns at once; do not spin faster than the display. Each picture's time counts
  // from the last one's, not from when its sleep ended, so that oversleeping does not slow the rate and
  // make the backlog put two steps in one picture now and then.
  nextPicture_ += frame;
  const auto after = Clock::now();
  if (nextPicture_ > after)
    std::this_thread::sleep_until(nextPicture_);
  else if (after - nextPicture_ > frame)
    nextPicture_ = after;  // late by more than a picture (a stall, or vsync slower than asked): no rush
  return true;
}

int WindowLoop::finish() {
  // Closing the window early is the player's choice: screenshots it cut off are named, not failed.
  session_.reportMissedScreenshots();
  return driver_.failed() ? 1 : 0;
}

int runWindow(Driver& driver, RunPlan plan, const std::string& recordPath, const std::string& header) {
  WindowLoop loop(driver, std::move(plan), recordPath, header);
  while (loop.picture()) {
  }
  return loop.finish();
}

}  // namespace desk
