/*
 * Builds the main menu scene and carries a tap from there to the game. createScene makes the scene
 * and init fills it once, laying out each piece from the visible size. After that, control comes
 * from touches and the two buttons. A tap starts the fly-out and a half-second timer whose end
 * calls goGame, which replaces this scene. The about page is an overlay in the same scene, and
 * aboutShown decides whether a tap closes it or starts the game.
 */
#include "app/menu_game.h"

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/particle_system.h"
#include "game/game_scene.h"
#include "services/native_utils.h"

namespace zen {

MenuGame::MenuGame(GameEvents* ev, SessionValues* session) : events(ev), session_(session) {}
MenuGame::~MenuGame() = default;

// The constructor cannot report failure, so init does. If it fails, the reference drops the
// half-built scene and the caller gets null.
eng::RefPtr<MenuGame> MenuGame::createScene(GameEvents* events, SessionValues* session) {
  eng::RefPtr<MenuGame> scene(new MenuGame(events, session));
  if (!scene->init()) return nullptr;
  return scene;
}

namespace {
// Scales both ways by one factor, so the proportions stay. With W = 640 the logo's target is 640 /
// 1.8 = 355.6, and an image 711 wide gets a scale of about 0.5. A node without width keeps its
// scale, which avoids a division by zero.
void scaleToWidth(eng::Node* node, float width) {
  const float w = node->getContentSize().width;
  if (w > 0) node->setScale(width / w);
}
}  // namespace

bool MenuGame::init() {
  eng::Director* d = eng::Director::getInstance();
  if (!d) return false;
  const float W = d->getVisibleSize().width, H = d->getVisibleSize().height;
  setContentSize(d->getVisibleSize());
  aboutShown = false;

  // Kept in a member, as each starting tap builds the logo's trail from it without reading the
  // file again.
  shipMenuEffect = eng::FileUtils::getValueMapFromFile("ship_menu_effect.plist");
  menuBackgroundEffect = eng::FileUtils::getValueMapFromFile("menu_bg.plist");

  auto backdrop = eng::Sprite::create("menuColor.png");
  backdrop->setScale(W, H);
  backdrop->setAnchorPoint({0.f, 0.f});
  // It covers the whole picture and has no transparent pixel: blending it would only cost fill.
  backdrop->setBlendMode(eng::BlendMode::None);
  addChild(backdrop.get());

  auto particles = eng::ParticleSystem::create(menuBackgroundEffect);
  particles->setStartRadius(particles->getStartRadius() + W / 640.f * 200.f);
  addChild(particles.get());

  if (eng::AudioEngine* audio = d->getAudioEngine()) {
    audio->setBackgroundMusicVolume(1.0f);
    audio->playBackgroundMusic("menu.mp3", true);
  }

  auto logoSprite = eng::Sprite::create("logo.png");
  auto titleSprite = eng::Sprite::create("title.png");
  auto tapTo = eng::Sprite::create("TapTo.png");
  auto start = eng::Sprite::create("Start.png");
  auto about = eng::MenuItemImage::create("aboutAuthor.png", "aboutAuthor.png",
                                          [this](eng::Node* sender) { goAboutAuthor(sender); });
  auto scores = eng::MenuItemImage::create("leaderboard.png", "leaderboard.png",
                                           [this](eng::Node* sender) { GoScores(sender); });
  // These members do not own the nodes. The local references keep them alive until the menu and
  // the scene take them as children at the end.
  logo = logoSprite.get();
  title = titleSprite.get();
  tapToSprite = tapTo.get();
  startSprite = start.get();
  aboutAuthorItem = about.get();
  leaderboardItem = scores.get();

  scaleToWidth(leaderboardItem, W / 5.33f);
  scaleToWidth(logo, W / 1.8f);
  scaleToWidth(title, W / 1.3f);
  scaleToWidth(tapToSprite, W / 3.56f);
  scaleToWidth(startSprite, W / 2.39f);
  scaleToWidth(aboutAuthorItem, W / 5.33f);

  // Half the scaled size is added to place the item by its centre: on a 640 by 960 picture its
  // left edge is at 150 and its lower edge at 20. The about button ends at 490, leaving the same
  // 150 on the right.
  const eng::Size ls = leaderboardItem->getContentSize();
  const float lsc = leaderboardItem->getScale();
  leaderboardItem->setPosition(W / 640.f * 150.f + ls.width * 0.5f * lsc,
                               H / 960.f * 20.f + ls.height * 0.5f * lsc);
  aboutAuthorItem->setPosition(W / 640.f * 490.f, H / 960.f * 20.f);
  aboutAuthorItem->setAnchorPoint({1.f, 0.f});
  logo->setPosition(W * 0.5f, H / 960.f * 530.f);
  logo->setAnchorPoint({0.5f, 0.5f});
  title->setPosition(W * 0.5f, H - 15.f);
  title->setAnchorPoint({0.5f, 1.f});
  tapToSprite->setPosition(W * 0.5f, H / 960.f * 250.f);
  tapToSprite->setAnchorPoint({0.5f, 0.f});
  startSprite->setPosition(W * 0.5f, H / 960.f * 155.f);
  startSprite->setAnchorPoint({0.5f, 0.f});

  title->runAction(eng::RepeatForever::create(eng::Sequence::create(
      {eng::TintTo::create(0.8f, 150, 200, 255), eng::TintTo::create(0.7f, 255, 255, 255)})));

  // Item positions are relative to the menu, so with the menu at the origin they read as scene
  // coordinates.
  auto menu = eng::Menu::create({leaderboardItem, aboutAuthorItem});
  menu->setPosition(0.f, 0.f);

  // ScaleTo takes absolute scales, so this must be read after scaleToWidth has set the fitted one.
  // One pulse takes 1.0 + 0.25 + 0.25 + 0.9 = 2.4 s.
  const float s = startSprite->getScale();
  startSprite->runAction(eng::RepeatForever::create(
      eng::Sequence::create({eng::DelayTime::create(1.0f), eng::ScaleTo::create(0.25f, s + 0.2f),
                             eng::ScaleTo::create(0.25f, s), eng::DelayTime::create(0.9f)})));

  touchListener_ = eng::EventListenerTouchAllAtOnce::create();
  touchListener_->onTouchesBegan = [this](const std::vector<eng::Touch*>& t) { onTouchesBegan(t); };
  d->getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener_.get(), this);

  addChild(menu.get());
  addChild(logo);
  addChild(title);
  addChild(tapToSprite);
  addChild(startSprite);
  return true;
}

void MenuGame::goGame() {
  // Only the first call leaves: a second starting tap must not make a second game.
  if (leaving_) return;
  leaving_ = true;
  eng::Director* d = eng::Director::getInstance();
  // Stopped before the game scene is made, so that this cannot cut off music the new scene may
  // start.
  if (eng::AudioEngine* audio = d->getAudioEngine()) audio->stopBackgroundMusic();
  auto game = GameScene::createScene(events, session_);
  if (game) d->replaceScene(game.get());
}

void MenuGame::GoScores(eng::Node*) {
  NativeUtils::showLeaderboards(events);
}

void MenuGame::goAboutAuthor(eng::Node*) {
  // The page covers the buttons: a tap on them while it shows only closes it.
  if (aboutShown) {
    closeAboutPage();
    return;
  }
  const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
  aboutShown = true;
  auto page = eng::Sprite::create("aboutAuthorPage.png");
  const eng::Size ps = page->getContentSize();
  // Each axis is stretched on its own, so the page fills the picture whatever its shape.
  if (ps.width > 0 && ps.height > 0) page->setScale(vs.width / ps.width, vs.height / ps.height);
  page->setPosition(vs.width * 0.5f, vs.height * 0.5f);
  page->setBlendMode(eng::BlendMode::None);  // an opaque page over the whole picture
  // Must come before the page is added: the page is a child too and no Menu, so it would be hidden
  // with the rest.
  showCovered(false);
  addChild(page.get());
  aboutPage = page.get();
}

void MenuGame::closeAboutPage() {
  if (aboutPage) aboutPage->removeFromParent();
  // The parent's reference may have been the last, so the pointer must not be kept.
  aboutPage = nullptr;
  aboutShown = false;
  showCovered(true);
}

// Works on direct children only and shows them all again, so a child hidden for another reason
// would reappear when the page closes.
void MenuGame::showCovered(bool shown) {
  // What the opaque about page hides need not be drawn under it; the buttons stay, as they take taps.
  for (eng::Node* child : getChildren())
    if (!dynamic_cast<eng::Menu*>(child)) child->setVisible(shown);
}

// Where the touch landed does not matter. A tap that closes the about page does nothing else;
// starting the game takes another.
void MenuGame::onTouchesBegan(const std::vector<eng::Touch*>&) {
  if (aboutShown) {
    closeAboutPage();
    return;
  }
  const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
  const float W = vs.width, H = vs.height;

  auto trail = eng::ParticleSystem::create(shipMenuEffect);
  const eng::Rect lb = logo->getBoundingBox();
  trail->setPosition(lb.size.width * 0.5f, lb.size.height * 0.5f);
  logo->addChild(trail.get());
  // Sideways the logo just clears the picture: at W = 640 its centre goes from 320 to 820, and
  // with a half width of 177.8 its left edge ends at 642.
  logo->runAction(
      eng::EaseIn::create(eng::MoveBy::create(0.5f, {W / 640.f * 500.f, H / 1136.f * 500.f}), 2.0f));

  auto offTo = [](eng::Node* n, eng::Vec2 p) { n->runAction(eng::MoveTo::create(0.4f, p)); };
  // Anchored at mid-width, a piece is out of sight once its centre is half its width past the
  // edge. The height is kept, so it slides level.
  offTo(tapToSprite, {W + tapToSprite->getBoundingBox().size.width * 0.5f, tapToSprite->getPositionY()});
  offTo(startSprite, {-startSprite->getBoundingBox().size.width * 0.5f, startSprite->getPositionY()});
  offTo(title, {-title->getBoundingBox().size.width * 0.5f, title->getPositionY()});
  offTo(aboutAuthorItem,
        {aboutAuthorItem->getPositionX(), -aboutAuthorItem->getBoundingBox().size.height * 0.5f});
  offTo(leaderboardItem,
        {leaderboardItem->getPositionX(), -leaderboardItem->getBoundingBox().size.height * 0.5f});

  // The wait matches the logo's 0.5 s flight and outlasts the 0.4 s moves. Further taps in that
  // time queue more calls, which goGame ignores after the first.
  runAction(
      eng::Sequence::create({eng::DelayTime::create(0.5f), eng::CallFunc::create([this] { goGame(); })}));
}

}  // namespace zen
