// The heads-up display: weapon buttons, the faded score and the top bar (also the pause button).
#include "game/game_scene.h"
#include "player/weapon_chart.h"

namespace zen {

// The weapon charts come first because the play area is cut out of the screen by the height of
// chart 0. Labels and sprites are held here by local references; once addChild has taken them, the
// scene tree keeps them alive and the members are plain handles that own nothing.
void GameScene::setUpUI() {
  const float W = visibleSize.width, H = visibleSize.height;

  // The order fixes the indices: 0 normal gun, 1 minigun, 2 bomb, 3 rocket. afterRemove() and
  // replay() address the charts by these numbers.
  auto normal = std::make_unique<weaponChart>("NORMAL_GUN", this, -1);
  normal->activateTexture();
  weaponCharts.push_back(std::move(normal));
  weaponCharts.push_back(std::make_unique<weaponChart>("MINIGUN", this, 0));
  weaponCharts.push_back(std::make_unique<weaponChart>("BOMB", this, 0));
  weaponCharts.push_back(std::make_unique<weaponChart>("ROCKET", this, 0));

  playAreaSize = {W, H - weaponCharts.at(0)->getRealSize().height};

  auto points = eng::Label::createWithSystemFont("Points", "HoboStd.ttf", 120.f);
  points->setPosition(playAreaSize.width * 0.5f, playAreaSize.height * 0.5f + 150.f);
  points->setOpacity(100);
  points->setColor({100, 100, 255});
  addChild(points.get());
  scoreLabel = points.get();

  auto bar = eng::Sprite::create("upperInfoPlay.png");
  const eng::Size ts = bar->getContentSize();
  // Width and height scale separately: at W = 640 the bar becomes 256 by about 213, whatever the
  // picture's proportions. The bounding box below needs this scale already set.
  if (ts.width > 0 && ts.height > 0) bar->setScale(W / 2.5f / ts.width, W / 3.f / ts.height);
  bar->setPosition(W * 0.5f, H - bar->getBoundingBox().size.height * 0.5f);
  upperInfoBar = bar.get();

  auto info = eng::Node::create();
  info->addChild(bar.get());
  upperInfoNode = info.get();

  const eng::Vec2 at = bar->getPosition();
  auto caption = eng::Label::createWithSystemFont("LEVEL", "Arial.ttf", W / 640.f * 45.f);
  caption->setPosition(at.x, at.y + 10.f);
  auto levelText = eng::Label::createWithSystemFont("1", "Arial.ttf", W / 640.f * 60.f);
  levelText->setPosition(at.x, at.y - H / 1136.f * 40.f);
  auto timeText = eng::Label::createWithSystemFont("15", "Arial.ttf", W / 640.f * 35.f);
  timeText->setPosition(at.x, at.y + H / 1136.f * 55.f);
  info->addChild(caption.get());
  info->addChild(levelText.get());
  info->addChild(timeText.get());
  levelLabel = levelText.get();
  levelTimeLabel = timeText.get();

  addChild(info.get());
}

}  // namespace zen
