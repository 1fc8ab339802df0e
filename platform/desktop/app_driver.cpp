/*
 * Runs the game on the desktop, driven by commands. start() builds the backend, clipboard,
 * services and root, launches the game, then takes the director from it and makes the clock;
 * apply(), frame() and capture() rely on these. apply() carries out one command between frames, by
 * queueing touches, changing game fields or writing output, and frame() advances the clock by one
 * tick. A tap is ended by a later frame, through down_, endNextFrame_ and endingIds_. Sounds and
 * the game's outside calls gather in log_ until capture() takes them into a dump.
 */
#include "app_driver.h"

#include <cstdio>
#include <iostream>

#include "app/app_delegate.h"
#include "app/game_root.h"
#include "app/menu_game.h"
#include "app/preload.h"
#include "desktop_services.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "game/game_scene.h"
#include "game/state_dump.h"
#include "headless/clock.h"
#include "player/player.h"
#include "sdlbackend/backend.h"
#include "services/game_events.h"

namespace desk {

namespace {
// What a backend reports of a touch: its id and where it is.
eng::Touch rawTouch(int id, eng::Vec2 at) {
  eng::Touch t;
  t.id = id;
  t.location = at;
  return t;
}
}  // namespace

// The game's outside calls, written into the dump's events.
class Driver::Recorder : public zen::GameEvents {
 public:
  explicit Recorder(EventLog* log) : log_(log) {}
  void message(const std::string& text) override { log_->message(text); }
  void bar(const std::string& text) override { log_->bar(text); }
  void service(const zen::ServiceRequest& request) override { log_->service(request); }
  void ad(const std::string& location) override { log_->ad(location); }
  void share(const std::string& link, const std::string& description, zen::ShareDialog dialog) override {
    log_->share(link, description, dialog);
  }
  void tweet(const std::string& text, const std::string& image) override { log_->tweet(text, image); }

 private:
  EventLog* log_;
};

Driver::Driver() = default;

Driver::~Driver() {
  // The scenes go with the root; the sounds they play or stop on the way out still reach the log. Quitting:
  // the root waits for the store's newest values to reach the disk.
  root_.reset();
  // The observer captures this driver, so it is taken off before the driver goes.
  if (backend_ && backend_->services().audio) backend_->services().audio->setObserver({});
}

// error must not be null: a failed launch writes to it. What was built before a failure stays in
// the driver until its destructor runs.
bool Driver::start(const DriverConfig& config, std::string* error) {
  config_ = config;
  sdlb::BackendOptions bo;
  bo.logicalSize = config.size;
  bo.assetsDir = config.assetsDir;
  bo.preloadImages.assign(zen::kPreloadImages.begin(), zen::kPreloadImages.end());
  bo.firstImages.assign(zen::kFirstPictureImages.begin(), zen::kFirstPictureImages.end());
  backend_ = sdlb::Backend::create(config.backend, bo, error);
  if (!backend_) return false;

  log_.setEnabled(config.recordEvents);
  recorder_ = std::make_unique<Recorder>(&log_);
  const zen::ServiceSettings settings;
  // Headless runs keep the player's clipboard as it is.
  if (backend_->hasWindow())
    clipboard_ = makeSdlClipboard();
  else
    clipboard_ = std::make_unique<MemoryClipboard>();
  services_ = std::make_unique<DesktopServices>(DesktopServices::recordPathFor(config.storePath), settings,
                                                clipboard_.get(), recorder_.get());
  root_ = std::make_unique<zen::GameRoot>(zen::RootConfig{.storePath = config.storePath,
                                                          .bridge = services_.get(),
                                                          .settings = settings,
                                                          .observer = recorder_.get()});

  eng::Services services = backend_->services();
  if (services.audio) {
    services.audio->setObserver([this](const eng::AudioEvent& e) {
      switch (e.kind) {
        case eng::AudioEvent::Sound:
          log_.sound(e.file, e.pitch, e.pan, e.gain);
          break;
        case eng::AudioEvent::Music:
          log_.music(e.file, e.loop);
          break;
        case eng::AudioEvent::MusicStop:
          log_.musicStop();
          break;
      }
    });
  }
  // The clock does not exist yet, so what the game reports while launching is stamped with 0.
  log_.setTime(0);
  if (!root_->launch({.visibleSize = config.size, .seed = config.seed, .services = services})) {
    *error = "the game failed to start";
    return false;
  }
  director_ = root_->director();
  clock_ = std::make_unique<eng::headless::HeadlessClock>(*director_);
  director_->setAccelerometerReading({sdlb::kRestTiltX, sdlb::kRestTiltY, 0, 0});
  return true;
}

// The same scene the dump shows, so that a line acts on what the dump at its time reports.
eng::Scene* Driver::currentScene() const {
  eng::Scene* pending = director_->getPendingScene();
  return pending ? pending : director_->getRunningScene();
}

// Remembers the casts for the scene last asked about, so the dynamic_casts run again when the
// scene changes and not on each call. Both pointers are null for a scene of another kind.
const Driver::SceneKind& Driver::sceneKind() const {
  eng::Scene* s = currentScene();
  if (!s) {
    sceneKind_ = {};
  } else if (sceneKind_.scene.get() != s) {
    sceneKind_.scene = s;
    sceneKind_.game = dynamic_cast<zen::GameScene*>(s);
    sceneKind_.menu = dynamic_cast<zen::MenuGame*>(s);
  }
  return sceneKind_;
}

zen::GameScene* Driver::gameScene() const {
  return sceneKind().game;
}

zen::MenuGame* Driver::menu() const {
  return sceneKind().menu;
}

void Driver::warn(const Command& c, const std::string& what) {
  std::cerr << "zentrova: " << config_.scriptName << ":" << c.line << ": warning: " << what << "\n";
}

void Driver::apply(const Command& c) {
  // Events that the command causes at once get the current time, not the time at which the last
  // frame began.
  log_.setTime(time());
  switch (c.kind) {
    case CommandKind::Tilt:
      director_->setAccelerometerReading({c.points[0].x, c.points[0].y, 0, time()});
      break;
    case CommandKind::Tap:
    case CommandKind::Taps: {
      // A tap that is still to end goes first, so that its end does not follow this one's start.
      flushEnds();
      std::vector<eng::Touch> began;
      for (const Point& pt : c.points) {
        const int id = freeTouchId();
        const eng::Vec2 p(static_cast<float>(pt.x), static_cast<float>(pt.y));
        // Marked as down inside the loop so that the next point gets another id: with 0 held, two
        // points get 1 and 2.
        down_[id] = p;
        began.push_back(rawTouch(id, p));
        // The end is two frame() calls away: the first swaps the id into endingIds_ and ticks with
        // the touch down, the second queues its end before ticking.
        endNextFrame_.push_back(id);
      }
      director_->queueTouches(eng::TouchPhase::Began, std::move(began));
      break;
    }
    case CommandKind::Drag: {
      // A drag moves finger 0 to the first point, whatever else is held; queue() pairs points with
      // ids, so both lists are cut to one.
      Command move = c;
      move.ids = {0};
      move.points.resize(1);
      queue(eng::TouchPhase::Moved, move);
      break;
    }
    case CommandKind::Press:
      queue(eng::TouchPhase::Began, c);
      break;
    case CommandKind::Move:
      queue(eng::TouchPhase::Moved, c);
      break;
    case CommandKind::Release:
      queue(eng::TouchPhase::Ended, c);
      break;
    case CommandKind::Dump:
      printDump();
      break;
    case CommandKind::Screenshot:
      screenshot(c.text);
      break;
    case CommandKind::Background:
      // inBackground_ makes a repeated command do nothing: the application hears of each change
      // once.
      if (!inBackground_) root_->application().applicationDidEnterBackground();
      inBackground_ = true;
      break;
    case CommandKind::Foreground:
      if (inBackground_) root_->application().applicationWillEnterForeground();
      inBackground_ = false;
      break;
    case CommandKind::Set:
      setField(c);
      break;
    case CommandKind::SpawnAddon: {
      zen::GameScene* g = gameScene();
      // The addon appears at the ship's x, so without a ship and its sprite there is no place for
      // it.
      if (!g || !g->playerShip || !g->playerShip->sprite) {
        warn(c, "spawn addon " + c.text + " has no effect: no player ship yet");
        break;
      }
      g->spawnAddonAt(c.text, g->playerShip->sprite->getPositionX());
      break;
    }
    case CommandKind::Quit:
      quit_ = true;
      break;
  }
}

void Driver::setField(const Command& c) {
  const std::string& f = c.text;
  const double v = c.value;
  // This field belongs to the session, which exists without a running game, so it is handled
  // before the scene is asked for.
  if (f == "MAX_SPEED_BULLET") {
    root_->session().MAX_SPEED_BULLET = static_cast<float>(v);
    return;
  }
  // In the chain below the scene's own fields come before the check for a ship and the ship's
  // fields after it, so score can be set before the ship exists and hp cannot.
  zen::GameScene* g = gameScene();
  if (!g) {
    warn(c, "set " + f + " has no effect: no game is running");
    return;
  }
  // The script parser has checked each value against the field's range.
  if (f == "level")
    g->level = static_cast<int16_t>(v);
  else if (f == "score")
    g->score = static_cast<int32_t>(v);
  else if (f == "timeToNextLevel")
    g->timeToNextLevel = static_cast<float>(v);
  else if (f == "bulletBar")
    g->bulletBar = static_cast<int16_t>(v);
  else if (f == "minigunAmmo")
    g->minigunAmmo = static_cast<int16_t>(v);
  else if (f == "rocketAmmo")
    g->rocketAmmo = static_cast<int16_t>(v);
  else if (f == "bombAmmo")
    g->bombAmmo = static_cast<int16_t>(v);
  else if (f == "addonChance")
    g->addonChance = static_cast<int32_t>(v);
  else if (!g->playerShip)
    warn(c, "set " + f + " has no effect: no player ship yet");
  else if (f == "hp")
    g->playerShip->hp = static_cast<float>(v);
  else if (f == "damageReduction")
    g->playerShip->damageReduction = static_cast<float>(v);
  else if (f == "steeringFactor")
    g->playerShip->steeringFactor = static_cast<float>(v);
}

int Driver::freeTouchId() const {
  // The lowest id not held: with 0 and 2 down it gives 1. An id is free again once its end is
  // queued.
  int id = 0;
  while (down_.count(id)) ++id;
  return id;
}

// Touches held and let go by the player (or a script written so): each ends when it is released, not a
// frame after it began.
void Driver::queue(eng::TouchPhase phase, const Command& c) {
  std::vector<eng::Touch> touches;
  for (size_t i = 0; i < c.points.size() && i < c.ids.size(); ++i) {
    const int id = c.ids[i];
    const eng::Vec2 p(static_cast<float>(c.points[i].x), static_cast<float>(c.points[i].y));
    touches.push_back(rawTouch(id, p));
    // The id is now under manual control, so an end still due from a tap is called off; otherwise
    // it would cut this touch short or end it twice.
    std::erase(endingIds_, id);
    std::erase(endNextFrame_, id);
    // A move of an id that is not down is queued too, but not recorded: recording it would make
    // freeTouchId() skip an id nobody holds.
    if (phase == eng::TouchPhase::Ended)
      down_.erase(id);
    else if (phase == eng::TouchPhase::Began || down_.count(id))
      down_[id] = p;
  }
  director_->queueTouches(phase, std::move(touches));
}

void Driver::flushEnds() {
  if (endingIds_.empty()) return;
  std::vector<eng::Touch> ended;
  for (int id : endingIds_) {
    auto it = down_.find(id);
    if (it == down_.end()) continue;
    ended.push_back(rawTouch(id, it->second));
    down_.erase(it);
  }
  endingIds_.clear();
  if (!ended.empty()) director_->queueTouches(eng::TouchPhase::Ended, std::move(ended));
}

double Driver::time() const {
  return clock_ ? clock_->now() : 0.0;
}

int64_t Driver::frameCount() const {
  return clock_ ? static_cast<int64_t>(clock_->frames()) : 0;
}

void Driver::frame() {
  log_.setTime(time());
  // Order matters: ends due from the previous frame go first, then this frame's taps move into the
  // emptied list. With the swap first, a tap would start and end in the same tick.
  flushEnds();
  std::swap(endingIds_, endNextFrame_);
  clock_->tick();
}

DumpState Driver::capture() {
  return {.t = time(),
          .frame = frameCount(),
          .seed = config_.seed,
          .game = zen::dumpScene(*director_, root_->store()),
          .events = log_.take()};
}

void Driver::printDump() {
  std::string line = formatDump(capture());
  line += '\n';
  // Written in one piece and flushed at once, so a program reading the pipe gets each dump without
  // waiting for the buffer to fill.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

bool Driver::screenshot(const std::string& path) {
  if (backend_->renderToPng(*director_, path)) return true;
  std::cerr << "zentrova: could not write the screenshot " << path << "\n";
  // apply() ignores the result, so failed_ is what remembers that a picture was lost.
  failed_ = true;
  return false;
}

}  // namespace desk
