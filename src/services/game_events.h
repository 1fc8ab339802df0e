// What the game tells the outside world besides sound: the front end records these as events.
#pragma once

#include <string>

namespace zen {

class GameEvents {
 public:
  virtual ~GameEvents() = default;
  // A floating message was shown.
  virtual void message(const std::string& /*text*/) {}
  // The notification bar slides in with this text.
  virtual void bar(const std::string& /*text*/) {}
  // A game-services call: submitScore, unlockAchievement, showLeaderboards or showAchievements.
  virtual void service(const std::string& /*call*/, const std::string& /*role*/, const std::string& /*id*/,
                       long long /*score*/) {}
  virtual void ad(const std::string& /*location*/) {}
  virtual void share(const std::string& /*link*/, const std::string& /*description*/,
                     const std::string& /*dialog*/) {}
  virtual void tweet(const std::string& /*text*/, const std::string& /*image*/) {}
};

}  // namespace zen
