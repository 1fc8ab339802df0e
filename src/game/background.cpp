// The effect catalogue and the two background layers: a slow particle field and the looping dust sprite.
#include "engine/action.h"
#include "engine/file_utils.h"
#include "game/game_scene.h"

namespace zen {

void GameScene::setupEffectsMap() {
  for (size_t i = 0; i < kEffectFiles.size(); ++i)
    effects[i] = eng::FileUtils::getValueMapFromFile(kEffectFiles[i]);

  // Runs before the visible size is stored in the scene, so it asks the director.
  const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
  auto particles = eng::ParticleSystem::create(effect("smoke.plist"));
  particles->setSpeed(200.0f);
  particles->setPosVar({vs.width, vs.height});
  addChild(particles.get());
  backgroundParticles = particles.get();
}

const eng::ValueMap& GameScene::effect(std::string_view file) const {
  for (size_t i = 0; i < kEffectFiles.size(); ++i)
    if (file == kEffectFiles[i]) return effects[i];
  return noEffect_;
}

eng::RefPtr<eng::ParticleSystem> GameScene::oneShotEffect(std::string_view file) {
  return oneShotEffects.take(effect(file));
}

void GameScene::setUpBackground() {
  const float W = visibleSize.width, H = visibleSize.height;
  auto dust = eng::Sprite::create("bg_front_spacedust.png");
  const float h = dust->getContentSize().height;
  if (h > 0) dust->setScale(H / 0.3f / h);
  dust->setPosition(0.f, W + dust->getBoundingBox().size.height);
  dust->setAnchorPoint({0.5f, 0.5f});
  dust->setOpacity(110);
  const float travel = -1.5f * dust->getBoundingBox().size.height;
  // Each sprite resets itself at the end of its pass: a previous game's sprite keeps its own loop.
  dust->runAction(eng::RepeatForever::create(eng::Sequence::create(
      {eng::MoveBy::create(20.0f, {0.f, travel}), eng::CallFuncN::create([this](eng::Node* n) {
         if (n == background)
           afterBackgroundMove();
         else
           resetBackgroundSprite(n);
       })})));
  addChild(dust.get());
  background = dust.get();
}

void GameScene::afterBackgroundMove() {
  if (background) resetBackgroundSprite(background);
}

void GameScene::resetBackgroundSprite(eng::Node* sprite) {
  sprite->setPosition(0.f, visibleSize.width + sprite->getBoundingBox().size.height);
  sprite->setRotation(180.f);
}

}  // namespace zen
