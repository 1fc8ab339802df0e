// The main menu: music, drifting particles, logo, title, start prompt, leaderboard and about buttons.
// A tap elsewhere sends the pieces off the screen and, half a second later, starts the game scene.
#pragma once

#include <vector>

#include "engine/events.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/value.h"

namespace zen {

class GameEvents;
struct SessionValues;

class MenuGame : public eng::Scene {
 public:
  // The game it starts uses these session values (its own when null).
  static eng::RefPtr<MenuGame> createScene(GameEvents* events = nullptr, SessionValues* session = nullptr);
  ~MenuGame() override;

  void goGame();
  void GoScores(eng::Node* sender);
  void goAboutAuthor(eng::Node* sender);
  void onTouchesBegan(const std::vector<eng::Touch*>& touches);

  eng::ValueMap shipMenuEffect;
  eng::ValueMap menuBackgroundEffect;
  bool aboutShown = false;
  eng::Sprite* logo = nullptr;
  eng::Sprite* title = nullptr;
  eng::Sprite* tapToSprite = nullptr;
  eng::Sprite* startSprite = nullptr;
  eng::MenuItemImage* aboutAuthorItem = nullptr;
  eng::MenuItemImage* leaderboardItem = nullptr;
  eng::Sprite* aboutPage = nullptr;

  GameEvents* events = nullptr;

 private:
  MenuGame(GameEvents* ev, SessionValues* session);
  bool init();
  void closeAboutPage();
  void showCovered(bool shown);
  bool leaving_ = false;
  SessionValues* session_ = nullptr;
  eng::RefPtr<eng::EventListenerTouchAllAtOnce> touchListener_;
};

}  // namespace zen
