// The notification bar: slides down from the top edge pushing another node down with it, stays, and
// slides back up. Its text is visible from the start, at the bar's slid-in place.
#pragma once

#include <string>

#include "engine/label.h"
#include "engine/sprite.h"

namespace zen {

class GameEvents;

class messageBar {
 public:
  messageBar(eng::Node* parent, const std::string& text, GameEvents* events = nullptr);
  // Stops a pending hide that would call back into this object; the nodes stay until their slide ends.
  ~messageBar();
  messageBar(const messageBar&) = delete;
  messageBar& operator=(const messageBar&) = delete;

  // Slides in over 0.4 s pushing node down by the bar's height, waits seconds, then hides.
  void showMessage(eng::Node* node, float seconds);
  // Slides out over 0.3 s and removes bar and label; the pushed node returns. Only the first call acts.
  void hideMessage();
  // Removes the bar and the label from their parent.
  void destructor();

  eng::RefPtr<eng::Sprite> bar;
  eng::Node* pushedNode = nullptr;
  eng::Node* parent = nullptr;
  eng::RefPtr<eng::Label> label;

 private:
  float barHeight_ = 0;
  bool hidden_ = false;
  GameEvents* events_ = nullptr;
};

}  // namespace zen
