/*
 * Runs the first-run tutorial on two counters: nextGoal, moved on by setTrue as game events come
 * in, and the helper's step, which follows on later ticks. GameScene::checkHelper drives a tick:
 * the helper turns set flags into new steps and bars, then the scene hands out ammunition and aims
 * the pointer for nextGoal. Because nextGoal can run ahead of step between two ticks, the scene
 * holds back its clearing of flags until step has caught up. A boss fight parks both counters at
 * kBossStep, and its end puts the saved step back into both.
 */
#include "ui/tutorial.h"

#include "engine/action.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "game/game_scene.h"
#include "player/weapon_chart.h"
#include "ui/message_bar.h"

namespace zen {

namespace {

// The scene's delayed call to makeNewBar: found by this tag when the helper goes first.
constexpr int kNextBarTag = 6201;
// Lies outside the goals 0 to 4 and the finished step 5, so while it is set setTrue accepts no
// goal and both switches fall to their default.
constexpr int16_t kBossStep = 10;

}  // namespace

tutorialVariables::tutorialVariables() {
  reload();
}

void tutorialVariables::reload() {
  isEnemyKilled = isAddonGot = isMinigunUsed = isBombUsed = isRocketUsed = false;
  bossPartDone = isBossKilled = nextBossAppeared = bossAppeared = false;
  nextGoal = 0;
}

void tutorialVariables::setTrue(const std::string& name) {
  if (name == "isBossKilled") isBossKilled = true;
  // The two arrays must stay parallel and in goal order: with nextGoal 2 only "isMinigunUsed"
  // passes, sets flags[2] and makes nextGoal 3.
  static constexpr const char* kGoals[] = {"isEnemyKilled", "isAddonGot", "isMinigunUsed", "isRocketUsed"};
  bool* const flags[] = {&isEnemyKilled, &isAddonGot, &isMinigunUsed, &isRocketUsed};
  if (nextGoal >= 0 && nextGoal < 4) {
    if (name != kGoals[nextGoal]) return;
    *flags[nextGoal] = true;
    nextGoal += 1;
  } else if (nextGoal == 4 && name == "isBombUsed") {
    isBombUsed = true;
  }
}

const char* helper::barText(int step) {
  switch (step) {
    case 0:
      return "SHOOT ENEMIES";
    case 1:
      return "COLLECT ADDONS";
    case 2:
      return "USE MINIGUN";
    case 3:
      return "USE ROCKET";
    case 4:
      return "USE BOMB";
    default:
      return "";
  }
}

helper::helper(eng::Node* sceneNode, eng::Node* pushed, tutorialVariables* tutorialFlags, GameEvents* events)
    : scene(sceneNode), pushedNode(pushed), flags(tutorialFlags), events_(events) {
  // barText(0) has its own wording for this goal, used when a boss fight ends with step still 0.
  showBar("SHOOT ENEMIES !", 100.f);
}

helper::~helper() {
  // The delayed call captures this, so it must not outlive the helper. The scene is not owned, and
  // has to be alive here or null.
  if (scene) scene->stopActionByTag(kNextBarTag);
}

void helper::showBar(const std::string& text, float seconds) {
  // The new bar is built before the assignment destroys the old one, so for a moment both exist.
  bar = std::make_unique<messageBar>(scene, text, events_);
  bar->showMessage(pushedNode, seconds);
}

void helper::makeNewBar() {
  showBar(barText(step), 100.f);
}

void helper::hideHelper() {
  if (scene) scene->stopActionByTag(kNextBarTag);
  if (bar) bar->hideMessage();
}

void helper::showOk() {
  eng::Director* d = eng::Director::getInstance();
  if (!scene || !d) return;
  const eng::Size vs = d->getVisibleSize();
  auto ok = eng::Sprite::create("ok.png");
  ok->setPosition(vs.width * 0.5f, vs.height * 0.5f);
  ok->setOpacity(150);
  scene->addChild(ok.get());
  // Grows for 0.4 s, shrinks for 0.3 s and then leaves the scene by itself, so the helper keeps no
  // pointer to it. The next bar, due after 0.35 s, arrives while the mark is still on screen.
  ok->runAction(eng::Sequence::create(
      {eng::ScaleBy::create(0.4f, 1.5f), eng::ScaleTo::create(0.3f, 0.01f), eng::RemoveSelf::create()}));
}

void helper::goalReached() {
  showOk();
  if (bar) bar->hideMessage();
  if (!scene) return;
  // One next bar at a time: a goal reached while one is due replaces it. The helper calls it off when it
  // goes first (~helper, hideHelper).
  scene->stopActionByTag(kNextBarTag);
  // makeNewBar reads step when it runs, not here, so callers may set step at any point before the
  // delay ends.
  auto next =
      eng::Sequence::create({eng::DelayTime::create(0.35f), eng::CallFunc::create([this] { makeNewBar(); })});
  next->setTag(kNextBarTag);
  scene->runAction(next);
}

void helper::checkHelper() {
  if (!flags) return;
  tutorialVariables& f = *flags;
  if (f.bossAppeared) {
    if (bar) bar->hideMessage();
    showBar("KILL BOSS !", 1000.f);
    savedStep = step;
    step = kBossStep;
    f.nextGoal = kBossStep;
    // Cleared so that the start is handled once: a second pass would save kBossStep over savedStep
    // and lose the goal to return to.
    f.bossAppeared = false;
  }
  // Enters the boss step in the same way but puts up no bar of its own.
  if (f.nextBossAppeared) {
    savedStep = step;
    step = kBossStep;
    f.nextGoal = kBossStep;
    f.nextBossAppeared = false;
  }
  if (f.isBossKilled) {
    f.bossPartDone = true;
    // With savedStep 2, both counters return to 2 and goalReached brings up "USE MINIGUN" again.
    step = savedStep;
    f.nextGoal = savedStep;
    goalReached();
    f.isBossKilled = false;
    // The restored goal is judged from the next tick on, so goalReached runs at most once per
    // tick.
    return;
  }
  // One case runs per tick, so two goals reached together take two ticks to work through.
  switch (step) {
    case 0:
      if (f.isEnemyKilled) {
        step = 1;
        goalReached();
      }
      break;
    case 1:
      if (f.isAddonGot) {
        step = 2;
        goalReached();
      }
      break;
    case 2:
      if (f.isMinigunUsed) {
        step = 3;
        goalReached();
      }
      break;
    case 3:
      if (f.isRocketUsed) {
        step = 4;
        goalReached();
      }
      break;
    case 4:
      if (f.isBombUsed) {
        step = 5;
        showOk();
        if (bar) bar->hideMessage();
        // The scene tests this right after the helper returns, so the ticks stop in this same
        // pass.
        f.active = false;
        if (eng::Director* d = eng::Director::getInstance())
          if (eng::KeyValueStore* store = d->getStore()) store->setIntegerForKey("isFirstTime", 1);
      }
      break;
    default:
      break;
  }
}

namespace {

// The pointer bounces just above the button row, over the button of the weapon to use.
void pointAt(eng::Sprite* pan, const weaponChart& button) {
  if (!pan) return;
  // A button 100 high and a pointer 60 high give 100 + 30 + 20 = 150.
  const float y = button.getBoundingBox().size.height + pan->getBoundingBox().size.height * 0.5f + 20.f;
  pan->setPosition(button.sprite->getPositionX(), y);
  pan->runAction(eng::Sequence::create(
      {eng::MoveBy::create(0.3f, {0.f, 50.f}), eng::MoveBy::create(0.3f, {0.f, -50.f})}));
}

}  // namespace

void GameScene::checkHelper(float) {
  if (!tutorial) return;
  // Goes first, because shown below compares the step as this tick leaves it.
  if (tutorialHelper) tutorialHelper->checkHelper();
  if (currentBoss) {
    if (panSprite) panSprite->setVisible(false);
    if (iconSprite) iconSprite->setVisible(false);
  }
  const float W = visibleSize.width, H = visibleSize.height;
  // A goal's flag is cleared only once its bar shows: two goals reached within one tick would otherwise
  // lose the second before the helper gets to it, and the tutorial could never end.
  const bool shown = tutorialHelper && tutorialHelper->step >= tutorial->nextGoal;
  switch (tutorial->nextGoal) {
    case 2:
      // Set again on each tick while this is the goal, so the player cannot be left without the
      // ammunition it needs.
      minigunAmmo = 75;
      weaponCharts.at(1)->updateAmmo(75);
      // If a kill and an addon come between two ticks, nextGoal is 2 while step only reaches 1,
      // and the flag stays. The next tick moves step to 2, and it is cleared here.
      if (shown) tutorial->isAddonGot = false;
      pointAt(panSprite, *weaponCharts.at(1));
      if (iconSprite) {
        // A swipe: the minigun fires from touch movement.
        const eng::Vec2 start(W * 0.5f - W / 640.f * 100.f, H * 0.5f + H / 1136.f * 200.f);
        // In a view of 640 by 1136 the start is (220, 768). The curve's points are offsets from
        // it, so the swipe ends at (520, 768) before Place puts the icon back.
        iconSprite->setPosition(start);
        eng::BezierConfig swipe;
        swipe.controlPoint_1 = {W / 640.f * 150.f, H / 1136.f * 150.f};
        swipe.controlPoint_2 = {0.f, 0.f};
        swipe.endPosition = {W / 640.f * 300.f, 0.f};
        iconSprite->runAction(
            eng::Sequence::create({eng::BezierBy::create(0.3f, swipe), eng::Place::create(start)}));
      }
      break;
    case 3:
      rocketAmmo = 2;
      // Chart positions differ from goal order: the rocket, goal 3, is at 3, but the bomb, goal 4,
      // is at 2.
      weaponCharts.at(3)->updateAmmo(2);
      if (shown) tutorial->isMinigunUsed = false;
      pointAt(panSprite, *weaponCharts.at(3));
      break;
    case 4:
      bombAmmo = 2;
      weaponCharts.at(2)->updateAmmo(2);
      if (shown) tutorial->isBombUsed = false;
      pointAt(panSprite, *weaponCharts.at(2));
      break;
    default:
      break;
  }
  if (!tutorial->active) {
    unschedule("checkHelper");
    if (panSprite) panSprite->removeFromParent();
    if (iconSprite) iconSprite->removeFromParent();
    panSprite = nullptr;
    iconSprite = nullptr;
  }
}

}  // namespace zen
