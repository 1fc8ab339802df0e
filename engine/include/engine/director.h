// The director: the one engine-wide object. It owns the clock, the scheduler, the actions, the event
// dispatcher and the random sources, and knows the services a backend provides.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/events.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "engine/types.h"

namespace eng {

class Node;
class Scene;
class Scheduler;
class ActionManager;
class Renderer;
class TextureCache;
class FontCache;
class AudioEngine;
class KeyValueStore;

// What a backend lends the director; any pointer may be null (that service is then absent).
struct Services {
  Renderer* renderer = nullptr;
  TextureCache* textures = nullptr;
  FontCache* fonts = nullptr;
  AudioEngine* audio = nullptr;
  KeyValueStore* store = nullptr;
};

class Director {
 public:
  // Becomes the current director until destroyed; at most one exists at a time.
  explicit Director(Size visibleSize, Services services = {}, uint64_t seed = 1);
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // The current director, or null.
  static Director* getInstance();

  Size getVisibleSize() const { return visibleSize_; }
  Vec2 getVisibleOrigin() const { return {}; }
  // The length of one step: the only source of it. Clocks, frame loops and script times derive from it.
  void setAnimationInterval(double seconds);
  double getAnimationInterval() const { return interval_; }
  void setDisplayStats(bool) {}

  // The first scene. Later scenes come in through replaceScene, at the start of the next step.
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const;
  // The scene replaceScene asked for, until the next step swaps it in; else null.
  Scene* getPendingScene() const;

  // Freezes timers, actions and frame hooks; input is still delivered.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // Stops the frame loop itself: step() does nothing until startAnimation.
  void stopAnimation();
  void startAnimation();
  bool isAnimating() const { return animating_; }

  // One fixed step of the frame interval: swap in a pending scene, deliver queued input, then (unless
  // paused) frame hooks, interval timers and actions. Returns false when animation is stopped.
  bool step();
  // Draws the running scene, if there is one and a renderer.
  void drawScene();
  // Game time: seconds the director has stepped while not paused.
  double getGameTime() const { return gameTime_; }
  uint64_t getTotalFrames() const { return frames_; }

  // Raw input from a backend, delivered at the next step in arrival order: only each touch's id and
  // location are read. The director alone derives a touch's start and previous locations, from the began
  // on (a touch first seen moving starts where it is first seen); an end or cancel forgets it.
  void queueTouches(TouchPhase phase, std::vector<Touch> touches);
  // The held accelerometer reading, delivered every accelerometer interval while enabled.
  void setAccelerometerReading(const Acceleration& a);
  void setAccelerometerEnabled(bool enabled);
  void setAccelerometerInterval(double seconds);

  Scheduler& getScheduler();
  ActionManager& getActionManager();
  EventDispatcher& getEventDispatcher();
  // Gameplay draws: one seeded source, so that a seed and a script replay a game exactly.
  Random& random() { return random_; }
  // Looks only (particles): never changes how a game plays.
  Random& effectsRandom() { return effectsRandom_; }

  const Services& services() const { return services_; }
  Renderer* getRenderer() const { return services_.renderer; }
  TextureCache* getTextureCache() const { return services_.textures; }
  FontCache* getFontCache() const { return services_.fonts; }
  AudioEngine* getAudioEngine() const { return services_.audio; }
  KeyValueStore* getStore() const { return services_.store; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Size visibleSize_;
  Services services_;
  double interval_ = 1.0 / 60.0;
  double gameTime_ = 0;
  uint64_t frames_ = 0;
  bool paused_ = false;
  bool animating_ = true;
  Random random_;
  Random effectsRandom_;
};

}  // namespace eng
