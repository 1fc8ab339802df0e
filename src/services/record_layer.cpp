/*
 * Builds a full-screen list as one named layer of nodes and hangs it on the scene. The class holds
 * no state: find and close recognise the layer by its name. show closes an earlier layer, lays out
 * the parts in proportion to the visible size, and ties a touch listener to the layer that removes
 * it again.
 */
#include "services/record_layer.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/events.h"
#include "engine/label.h"
#include "engine/sprite.h"

namespace zen {

namespace {

constexpr eng::Color4F kPanelFill{0.04f, 0.08f, 0.22f, 0.94f};
constexpr eng::Color4F kPanelBorder{0.35f, 0.9f, 1.f, 1.f};
constexpr eng::Color3B kTitleColour{170, 240, 255};
constexpr eng::Color3B kDimColour{120, 130, 160};

}  // namespace

eng::Node* RecordLayer::find(eng::Node* scene) {
  eng::Node* found = nullptr;
  if (scene)
    scene->forEachChild([&](eng::Node* n) {
      // Only what forEachChild visits is compared, and the last match wins. Since show closes the
      // old layer before adding one, a single match is the normal case.
      if (n->getName() == kName) found = n;
    });
  return found;
}

void RecordLayer::close(eng::Node* scene) {
  if (eng::Node* layer = find(scene)) layer->removeFromParent();
}

eng::Node* RecordLayer::show(eng::Node* scene, const std::string& icon, const std::string& title,
                             const std::vector<RecordRow>& rows) {
  eng::Director* director = eng::Director::getInstance();
  if (!scene || !director) return nullptr;
  close(scene);
  const eng::Size vs = director->getVisibleSize();
  const float W = vs.width, H = vs.height;
  // Lengths below are written for a 640 by 1136 screen and scaled per axis. On a 1280 wide screen
  // sx is 2, so the side margin of 30 becomes 60.
  const float sx = W / 640.f, sy = H / 1136.f;

  auto layer = eng::Node::create();
  layer->setName(kName);

  auto shade = eng::Sprite::create("pauseColor.png");
  const eng::Size ss = shade->getContentSize();
  // Each axis is stretched on its own to cover the screen; a picture without a size would divide
  // by zero.
  if (ss.width > 0 && ss.height > 0) shade->setScale(W / ss.width, H / ss.height);
  shade->setPosition(W * 0.5f, H * 0.5f);
  layer->addChild(shade.get());

  const float left = 30.f * sx, right = W - 30.f * sx;
  const float top = H - 150.f * sy, bottom = 130.f * sy;
  auto panel = eng::DrawNode::create();
  const eng::Vec2 corners[] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
  panel->drawPolygon(corners, 4, kPanelFill, 4.f * sx, kPanelBorder);
  layer->addChild(panel.get());

  auto badge = eng::Sprite::create(icon);
  const eng::Size bs = badge->getContentSize();
  if (bs.height > 0) badge->setScale(130.f * sy / bs.height);
  badge->setPosition(W * 0.5f, top);
  layer->addChild(badge.get());

  auto heading = eng::Label::createWithSystemFont(title, "Hobo.ttf", 60.f * sx);
  heading->setColor(kTitleColour);
  heading->setPosition(W * 0.5f, top - 120.f * sy);
  layer->addChild(heading.get());

  const float rowHeight = 56.f * sy;
  float y = top - 210.f * sy;
  // At scale 1 the panel's top is 986, so the first row sits at 776 and each next one 56 lower.
  for (size_t i = 0; i < std::min(rows.size(), kMaxRows); ++i, y -= rowHeight) {
    auto l = eng::Label::createWithSystemFont(rows[i].left, "Arial.ttf", 30.f * sx);
    // The left text grows rightwards from its position and the right text leftwards, which the
    // room computed below relies on.
    l->setAnchorPoint({0.f, 0.5f});
    l->setPosition(left + 30.f * sx, y);
    auto r = eng::Label::createWithSystemFont(rows[i].right, "Arial.ttf", 30.f * sx);
    r->setAnchorPoint({1.f, 0.5f});
    r->setPosition(right - 30.f * sx, y);
    // A long title gives way to its date rather than run under it.
    const float room = (r->getPositionX() - r->getContentSize().width) - l->getPositionX() - 20.f * sx;
    const float lw = l->getContentSize().width;
    // At scale 1 the title starts at 60 and the date ends at 580. A date 150 wide leaves 580 - 150
    // - 60 - 20 = 350, so a title 500 wide is scaled to 0.7.
    if (lw > room && room > 0) l->setScale(room / lw);
    if (rows[i].dim) {
      l->setColor(kDimColour);
      r->setColor(kDimColour);
    }
    layer->addChild(l.get());
    layer->addChild(r.get());
  }

  auto hint = eng::Label::createWithSystemFont("TAP TO CLOSE", "Arial.ttf", 26.f * sx);
  hint->setColor(kDimColour);
  hint->setPosition(W * 0.5f, bottom + 40.f * sy);
  layer->addChild(hint.get());

  // Swallowed: the tap that closes the screen is no tap of the game's.
  auto listener = eng::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  eng::Node* self = layer.get();
  listener->onTouchBegan = [self](eng::Touch*) {
    // This may destroy the layer, so self must not be used after it.
    self->removeFromParent();
    return true;
  };
  director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener.get(), self);

  scene->addChild(self, kZOrder);
  return self;
}

}  // namespace zen
