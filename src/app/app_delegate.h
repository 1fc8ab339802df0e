// The application object: start-up, preloading and the two lifecycle reactions.
#pragma once

#include "game/session_values.h"

namespace zen {

class GameEvents;

class AppDelegate {
 public:
  // events may be null; it is handed down to the scenes.
  explicit AppDelegate(GameEvents* events = nullptr);
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // The director exists already (the front end made it with its services): preload, frame interval
  // 1/60 s, run the main menu. False when there is no director.
  bool applicationDidFinishLaunching();
  // Stops the frame loop only; music and a running game are left as they are.
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

  // Preloads every sound and image of the game.
  void loadTextures();

  // Values that last for the whole process and outlive every game scene.
  SessionValues& session() { return session_; }

 private:
  GameEvents* events_;
  SessionValues session_;
};

}  // namespace zen
