// A short-lived text or picture: shows at a point for 0.6 s, fades out in 0.3 s and is removed.
// The node removes itself at the end, so the message object may be dropped right after showMessage.
#pragma once

#include <string>

#include "engine/label.h"
#include "engine/sprite.h"

namespace zen {

class GameEvents;

class message {
 public:
  // Text form: an "Arial.ttf" label at position, added to parent. events (may be null) hears the text.
  message(const std::string& text, int fontSize, eng::Node* parent, eng::Vec2 position,
          GameEvents* events = nullptr);
  // Image form: a sprite from the file, W / widthDivisor wide, at position; not added to any node.
  message(const std::string& imageFile, float widthDivisor, eng::Node* parent, eng::Vec2 position);

  // mode "INSTANT" (place, stay, fade) or "MOVE" (travel to point first); any other mode does nothing.
  void showMessage(eng::Vec2 point, const std::string& mode);
  void setString(const std::string& text);
  // Removes the message's node from its parent.
  void afterShow();

  eng::RefPtr<eng::Label> label;
  eng::RefPtr<eng::Sprite> image;
  std::string form;
  eng::Node* parent = nullptr;

 private:
  eng::Node* node() const;
  GameEvents* events_ = nullptr;
};

}  // namespace zen
