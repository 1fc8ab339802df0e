/*
 * Wraps one label or one sprite, chosen by the constructor, and runs its short show as an action
 * sequence. node picks whichever form is in use, so showMessage and afterShow treat both alike.
 * The text form joins its parent at once, while the image form leaves that to the caller.
 */
#include "ui/message.h"

#include "engine/action.h"
#include "engine/director.h"
#include "services/game_events.h"

namespace zen {

message::message(const std::string& text, int fontSize, eng::Node* parentNode, eng::Vec2 position,
                 GameEvents* events)
    : form("text"), parent(parentNode), events_(events) {
  label = eng::Label::createWithSystemFont(text, "Arial.ttf", static_cast<float>(fontSize));
  label->setPosition(position);
  if (parent) parent->addChild(label.get());
}

message::message(const std::string& imageFile, float widthDivisor, eng::Node* parentNode, eng::Vec2 position)
    : form("image"), parent(parentNode) {
  image = eng::Sprite::create(imageFile);
  const float w = image->getContentSize().width;
  const float W = eng::Director::getInstance()->getVisibleSize().width;
  // On a screen 640 wide, a divisor of 4 and a picture 320 wide give 640 / 4 / 320 = 0.5.
  if (w > 0 && widthDivisor > 0) image->setScale(W / widthDivisor / w);
  image->setPosition(position);
}

eng::Node* message::node() const {
  if (form == "image") return image.get();
  return label.get();
}

void message::showMessage(eng::Vec2 point, const std::string& mode) {
  eng::Node* n = node();
  if (!n) return;
  eng::ActionPtr arrive;
  if (mode == "INSTANT")
    arrive = eng::Place::create(point);
  else if (mode == "MOVE")
    arrive = eng::MoveTo::create(0.7f, point);
  else
    return;
  // The end removes the node itself, so nothing here depends on this object outliving the show.
  n->runAction(eng::Sequence::create({arrive, eng::DelayTime::create(0.6f), eng::FadeOut::create(0.3f),
                                      eng::CallFunc::create([n] { n->removeFromParent(); })}));
  // An unknown mode has returned above, so only a show that really started is reported.
  if (events_ && form == "text") events_->message(label->getString());
}

void message::setString(const std::string& text) {
  if (label) label->setString(text);
}

void message::afterShow() {
  if (eng::Node* n = node()) n->removeFromParent();
}

}  // namespace zen
