// Scoring, score pop-ups, double points and the three-minute award.
#include <cstdio>
#include <sstream>

#include "engine/action.h"
#include "game/game_scene.h"
#include "services/native_utils.h"

namespace zen {

namespace {

// The labels a pop-up may take again: measuring a text through the font costs more than the rest of a
// pop-up, and the same few texts come back all game.
constexpr size_t kKeptPopUps = 48;

// A pop-up label of this text and size that is off the scene, made when there is none.
eng::RefPtr<eng::Label> popUpLabel(std::vector<eng::RefPtr<eng::Label>>& kept, const std::string& text,
                                   float fontSize) {
  eng::RefPtr<eng::Label>* spare = nullptr;
  for (auto& l : kept) {
    // Only this list holds a label that left the scene.
    if (l->getParent() || l->getReferenceCount() > 1) continue;
    if (l->getString() == text && l->getSystemFontSize() == fontSize) return l;
    if (!spare) spare = &l;
  }
  auto label = eng::Label::createWithSystemFont(text, "Hobo.ttf", fontSize);
  if (kept.size() < kKeptPopUps)
    kept.push_back(label);
  else if (spare)
    *spare = label;
  return label;
}

}  // namespace

// The pop-up swings up and to the right, comes back to where it started, and goes.
void GameScene::showPopUp(const std::string& text, int fontSize, bool doubled, eng::Vec2 position) {
  auto label = popUpLabel(keptPopUps, text, static_cast<float>(fontSize));
  label->setColor(doubled ? eng::Color3B{255, 255, 0} : eng::Color3B{0, 0, 255});
  label->setPosition(position);
  label->setLocalZOrder(0);  // so that a kept label is raised like a new one, after its siblings
  addChild(label.get());
  label->setLocalZOrder(10);
  label->runAction(eng::Sequence::create(
      {eng::BezierBy::create(0.6f, {{60.f, 100.f}, {160.f, 180.f}, {0.f, 0.f}}), eng::RemoveSelf::create()}));
}

void GameScene::updateScoreByPoints(int32_t points, eng::Vec2 position, const std::string& kind) {
  const int32_t awarded = superPointsActive ? 2 * points : points;
  score += awarded;
  pointsInWindow += awarded;
  if (scoreLabel) scoreLabel->setString(to_string(score));

  std::string text = "+" + intToString(points);
  if (superPointsActive) text += "X2 !";
  const float perPoint = visibleSize.width / 640.f;
  const int fontSize = static_cast<int>(perPoint * (kind == "BOSS" ? 100.f : 60.f));
  showPopUp(text, fontSize, superPointsActive, position);
}

void GameScene::updateScoreByPoints(int32_t points, eng::Vec2 position, int32_t count,
                                    const std::string& kind) {
  const int32_t awarded = points * count * (superPointsActive ? 2 : 1);
  score += awarded;
  pointsInWindow += awarded;
  if (scoreLabel) scoreLabel->setString(to_string(score));

  std::string text = "+" + intToString(count) + " X " + intToString(superPointsActive ? 2 * points : points);
  if (superPointsActive) text += " X2 !!!";
  const float base = kind == "BOSS" ? 100.f : 60.f;
  const int fontSize =
      static_cast<int>((10.f * static_cast<float>(count) + base) * visibleSize.width / 640.f);
  showPopUp(text, fontSize, superPointsActive, position);
}

void GameScene::checkPerSecondPoints(float) {
  if (pointsInWindow < 8 * level) {
    superPointsActive = false;
  } else {
    superPointsActive = true;
    auto burst = eng::ParticleSystem::create(effect("superPoints.plist"));
    burst->setAutoRemoveOnFinish(true);
    const float H = visibleSize.height;
    burst->setPosition(visibleSize.width * 0.5f, (H + (H - playAreaSize.height)) * 0.5f);
    addChild(burst.get());
  }
  pointsInWindow = 0;
}

void GameScene::unlock3minuteAward(float) {
  NativeUtils::unlockAchievement(events, ServiceRole::Minutes3);
}

std::string GameScene::intToString(int32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  return buf;
}

std::string GameScene::to_string(int32_t value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace zen
