// Operations of features still to come. Until they are built they do nothing, so that the loop, the
// timers and the input routing can call them in their final order.
#include <cstdio>

#include "combat/addon.h"
#include "game/game_scene.h"
#include "player/pocisk.h"

namespace zen {

// Called from update when the countdown reaches zero. The caller reloads timeToNextLevel from
// levelDuration after this returns, so a duration changed here would already apply to the next
// countdown.
void GameScene::updateLevel() {
  trace("updateLevel");
}
void GameScene::gameOver() {
  trace("gameOver");
}
void GameScene::afterRemove() {
  trace("afterRemove");
}
void GameScene::ustawGracza() {
  trace("ustawGracza");
}
void GameScene::checkShipHP(float) {
  trace("checkShipHP");
}
void GameScene::pasekPociskowUpdate(float) {
  trace("pasekPociskowUpdate");
}
void GameScene::updateGunsAmmo(bool) {
  trace("updateGunsAmmo");
}
pocisk* GameScene::shootPocisk(eng::Vec2) {
  trace("shootPocisk");
  return nullptr;
}
void GameScene::deactivateChart(const std::string&) {
  trace("deactivateChart");
}
void GameScene::changeChartsTextures(const std::string&) {
  trace("changeChartsTextures");
}
void GameScene::detonateBomb(eng::Node*) {
  trace("detonateBomb");
}
// Receives the length of the current frame, not the time gathered since the last wave; update
// resets the accumulator once this returns.
void GameScene::spawnStatkow(float) {
  trace("spawnStatkow");
}
void GameScene::shootEnemies(float) {
  trace("shootEnemies");
}
void GameScene::checkBombEnemies(float) {
  trace("checkBombEnemies");
}
void GameScene::detonateEnemyBomb(eng::Node*) {
  trace("detonateEnemyBomb");
}
void GameScene::focusOnBoss(float) {
  trace("focusOnBoss");
}
void GameScene::scheduledBossUpdate(float) {
  trace("scheduledBossUpdate");
}
// Driven by its own timer 30 times a second, not by update, so gameRunning does not gate it.
void GameScene::focusOnMiddle(float) {
  trace("focusOnMiddle");
}
void GameScene::deleteBoss() {
  trace("deleteBoss");
}
void GameScene::checkLaserStatus() {
  trace("checkLaserStatus");
}
void GameScene::removeLasers() {
  trace("removeLasers");
}
void GameScene::bulletEnemyCollisions() {
  trace("bulletEnemyCollisions");
}
void GameScene::meteorsPlayerCollisions() {
  trace("meteorsPlayerCollisions");
}
void GameScene::playerBulletsBossCollisions() {
  trace("playerBulletsBossCollisions");
}
void GameScene::bossBulletsPlayerCollisions() {
  trace("bossBulletsPlayerCollisions");
}
// Reached only with a boss present, boss bullets in the list and the ship's shield up.
void GameScene::bossBulletsBossCollisions() {
  trace("bossBulletsBossCollisions");
}
void GameScene::enemiesBulletsEnemiesCollisions() {
  trace("enemiesBulletsEnemiesCollisions");
}
void GameScene::checkUnusedBossBullets() {
  trace("checkUnusedBossBullets");
}
void GameScene::bossBulletsEnemyCollisions() {
  trace("bossBulletsEnemyCollisions");
}
void GameScene::playerBulletsOtherBulletsCollisions() {
  trace("playerBulletsOtherBulletsCollisions");
}
// Skipped while the shield is up, whereas enemyBulletsPlayerCollisions runs with or without it.
void GameScene::enemyPlayerCollisions() {
  trace("enemyPlayerCollisions");
}
void GameScene::enemyBulletsPlayerCollisions() {
  trace("enemyBulletsPlayerCollisions");
}
// This and the other three checkUnused calls at the end of update come after the collision checks
// and just before sweepFinished, so whatever they mark as finished is erased in the same frame.
void GameScene::checkUnusedEnemies() {
  trace("checkUnusedEnemies");
}
void GameScene::checkUnusedEnemyBullets() {
  trace("checkUnusedEnemyBullets");
}
void GameScene::checkUnusedAddons() {
  trace("checkUnusedAddons");
}
void GameScene::checkUnusedMeteors() {
  trace("checkUnusedMeteors");
}
void GameScene::makeExplosionWithRangeAndPosition(int32_t, eng::Vec2) {
  trace("makeExplosionWithRangeAndPosition");
}
int32_t GameScene::getDamage(eng::Node*) {
  trace("getDamage");
  return 0;
}
void GameScene::updateScoreByPoints(int32_t, eng::Vec2, const std::string&) {
  trace("updateScoreByPoints");
}
void GameScene::updateScoreByPoints(int32_t, eng::Vec2, int32_t, const std::string&) {
  trace("updateScoreByPoints");
}
void GameScene::checkPerSecondPoints(float) {
  trace("checkPerSecondPoints");
}
void GameScene::unlock3minuteAward(float) {
  trace("unlock3minuteAward");
}
void GameScene::makeAddons(float) {
  trace("makeAddons");
}
void GameScene::checkAddons() {
  trace("checkAddons");
}
void GameScene::updateShieldTime(float) {
  trace("updateShieldTime");
}
void GameScene::spawnMeteors(float) {
  trace("spawnMeteors");
}
void GameScene::checkMeteorsCollisions() {
  trace("checkMeteorsCollisions");
}
void GameScene::checkHelper(float) {
  trace("checkHelper");
}
void GameScene::shareLink() {
  trace("shareLink");
}
void GameScene::tweet() {
  trace("tweet");
}
void GameScene::spawnAddonAt(const std::string&, float) {
  trace("spawnAddonAt");
}
void GameScene::onResultsTouch(eng::Vec2) {
  trace("onResultsTouch");
}
void GameScene::onAcceleraction(const eng::Acceleration&) {
  trace("onAcceleraction");
}
void GameScene::showViewFinder(eng::Vec2) {
  trace("showViewFinder");
}
void GameScene::onTouchesMoved(const std::vector<eng::Touch*>&) {
  trace("onTouchesMoved");
}

// The longest int32_t text is "-2147483648", 11 characters plus the terminator, so 16 bytes hold
// any value without truncation.
std::string GameScene::intToString(int32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  return buf;
}

// Inside this member the std:: prefix is essential: a plain to_string would find the member itself
// and recurse without end.
std::string GameScene::to_string(int32_t value) {
  return std::to_string(value);
}

// Formats with a number of significant digits, not decimals: 12.345 with 3 digits gives "12.3",
// and 0.5 gives "0.5" because %g drops trailing zeros. Once the whole part needs more digits than
// asked for, the text turns to exponent form: 1234.5 with 3 digits gives "1.23e+03".
std::string GameScene::setPrecision(float value, int digits) {
  // Written as a negated comparison so that NaN takes this branch too, along with zero and
  // negative values.
  if (!(value > 0)) return "BOSS";
  char buf[64];
  // snprintf never writes past the buffer; a very large digits value can at worst cut the text at
  // 63 characters.
  std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
  return buf;
}

}  // namespace zen
