/*
 * Places a bar just above the screen and its label where the bar will come to rest, then moves the
 * bar and a pushed node by the bar's height. showMessage runs a tagged sequence on the bar that
 * ends in hideMessage, which may also be called earlier. hidden_ is never reset, so one object
 * serves one show.
 */
#include "ui/message_bar.h"

#include "engine/action.h"
#include "engine/director.h"
#include "services/game_events.h"

namespace zen {

namespace {
// The bar's show sequence calls back into its messageBar; this tag finds it.
constexpr int kShowTag = 6101;
}  // namespace

messageBar::messageBar(eng::Node* parentNode, const std::string& text, GameEvents* events)
    : parent(parentNode), events_(events) {
  const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
  const float W = vs.width, H = vs.height;
  bar = eng::Sprite::create("notification_bar.png");
  if (parent) parent->addChild(bar.get());
  barHeight_ = bar->getBoundingBox().size.height;
  // With a height of 1136 and a bar of 100, the bar's centre starts at 1186 and slides to 1086,
  // where the label already is.
  bar->setPosition(W * 0.5f, H + barHeight_ * 0.5f);

  label = eng::Label::createWithSystemFont(text, "Arial.ttf", W / 640.f * 70.f);
  label->setPosition(W * 0.5f, H - barHeight_ * 0.5f);
  if (parent) parent->addChild(label.get());
}

messageBar::~messageBar() {
  if (bar) bar->stopActionByTag(kShowTag);
}

void messageBar::showMessage(eng::Node* node, float seconds) {
  // Kept as a plain pointer until the hide, so the node must live that long.
  pushedNode = node;
  auto show =
      eng::Sequence::create({eng::MoveBy::create(0.4f, {0.f, -barHeight_}), eng::DelayTime::create(seconds),
                             eng::CallFunc::create([this] { hideMessage(); })});
  show->setTag(kShowTag);
  bar->runAction(show);
  if (pushedNode) pushedNode->runAction(eng::MoveBy::create(0.4f, {0.f, -barHeight_}));
  if (events_) events_->bar(label->getString());
}

void messageBar::hideMessage() {
  // A second hide would lift the pushed node twice.
  if (hidden_) return;
  hidden_ = true;
  // On an early hide the show's own slide and its delayed callback must end before the bar turns
  // back.
  bar->stopActionByTag(kShowTag);
  eng::Node* b = bar.get();
  eng::Node* l = label.get();
  auto removeBoth = [b, l] {
    b->removeFromParent();
    l->removeFromParent();
  };
  bar->runAction(eng::Sequence::create(
      {eng::MoveBy::create(0.3f, {0.f, barHeight_}), eng::CallFunc::create(removeBoth)}));
  label->runAction(eng::Sequence::create(
      {eng::MoveBy::create(0.3f, {0.f, barHeight_}), eng::CallFunc::create(removeBoth)}));
  if (pushedNode) pushedNode->runAction(eng::MoveBy::create(0.4f, {0.f, barHeight_}));
}

void messageBar::destructor() {
  // Both go at once without a slide, and the pushed node is not moved back.
  if (bar) bar->removeFromParent();
  if (label) label->removeFromParent();
}

}  // namespace zen
