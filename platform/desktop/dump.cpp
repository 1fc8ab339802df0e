#include "dump.h"

#include "json.h"

namespace desk {

std::string formatDump(const DumpState& s) {
  JsonWriter w;
  w.beginObject();
  w.key("t").number(s.t);
  w.key("frame").integer(s.frame);
  // Seeds above 2^63 stay exact as text digits; JSON numbers have no size limit.
  w.key("seed").raw(std::to_string(s.seed));
  w.key("scene").string(s.scene);
  w.key("aboutShown").boolean(s.aboutShown);
  w.key("game");
  if (!s.game) {
    w.null();
  } else {
    const GameDump& g = *s.game;
    w.beginObject();
    w.key("gameRunning").boolean(g.gameRunning);
    w.key("isPaused").boolean(g.isPaused);
    w.key("level").integer(g.level);
    w.key("score").integer(g.score);
    w.key("timeToNextLevel").number(g.timeToNextLevel);
    w.key("levelDuration").number(g.levelDuration);
    w.key("spawnInterval").number(g.spawnInterval);
    w.key("enemyMoveDuration").number(g.enemyMoveDuration);
    w.key("enemiesPerSpawn").number(g.enemiesPerSpawn);
    w.key("addonsPerSpawn").integer(g.addonsPerSpawn);
    w.key("addonChance").integer(g.addonChance);
    w.key("enemiesActive").boolean(g.enemiesActive);
    w.key("laserPairActive").boolean(g.laserPairActive);
    w.key("aimAtTopCentre").boolean(g.aimAtTopCentre);
    w.key("superPointsActive").boolean(g.superPointsActive);
    w.key("pointsInWindow").integer(g.pointsInWindow);
    w.key("normalGunSelected").boolean(g.normalGunSelected);
    w.key("minigunSelected").boolean(g.minigunSelected);
    w.key("rocketSelected").boolean(g.rocketSelected);
    w.key("bombSelected").boolean(g.bombSelected);
    w.key("minigunAmmo").integer(g.minigunAmmo);
    w.key("rocketAmmo").integer(g.rocketAmmo);
    w.key("bombAmmo").integer(g.bombAmmo);
    w.key("bulletBar").integer(g.bulletBar);
    w.key("bombsInFlight").integer(g.bombsInFlight);
    w.key("currentMusic").string(g.currentMusic);
    w.key("MAX_SPEED_BULLET").number(g.MAX_SPEED_BULLET);
    w.key("player");
    if (!g.player) {
      w.null();
    } else {
      const PlayerDump& p = *g.player;
      w.beginObject();
      w.key("x").number(p.x);
      w.key("y").number(p.y);
      w.key("rotation").number(p.rotation);
      w.key("hp").number(p.hp);
      w.key("gunReady").boolean(p.gunReady);
      w.key("shieldActive").boolean(p.shieldActive);
      w.key("shieldTimeLeft").number(p.shieldTimeLeft);
      w.key("steeringFactor").number(p.steeringFactor);
      w.key("damageNormal").integer(p.damageNormal);
      w.key("damageMinigun").integer(p.damageMinigun);
      w.key("damageRocket").integer(p.damageRocket);
      w.key("damageBomb").integer(p.damageBomb);
      w.key("damageReduction").number(p.damageReduction);
      w.key("lowHpWarningOn").boolean(p.lowHpWarningOn);
      w.endObject();
    }
    w.key("boss");
    if (!g.boss) {
      w.null();
    } else {
      const BossDump& b = *g.boss;
      w.beginObject();
      w.key("kind").string(b.kind);
      w.key("level").integer(b.level);
      w.key("hp").integer(b.hp);
      w.key("maxHp").integer(b.maxHp);
      w.key("alive").boolean(b.alive);
      w.key("x").number(b.x);
      w.key("y").number(b.y);
      w.key("rotation").number(b.rotation);
      w.key("speed").number(b.speed);
      w.key("shotInterval").integer(b.shotInterval);
      w.endObject();
    }
    const CountsDump& c = g.counts;
    w.key("counts").beginObject();
    w.key("playerBullets").integer(c.playerBullets);
    w.key("enemies").integer(c.enemies);
    w.key("laserEnemies").integer(c.laserEnemies);
    w.key("bossBullets").integer(c.bossBullets);
    w.key("enemyBullets").integer(c.enemyBullets);
    w.key("addons").integer(c.addons);
    w.key("meteors").integer(c.meteors);
    w.endObject();
    w.key("enemies").beginArray();
    for (const EnemyDump& e : g.enemies) {
      w.beginObject();
      w.key("x").number(e.x);
      w.key("y").number(e.y);
      w.key("hp").number(e.hp);
      w.key("level").integer(e.level);
      w.key("hasBomb").boolean(e.hasBomb);
      w.key("tag").integer(e.tag);
      w.endObject();
    }
    w.endArray();
    w.key("addons").beginArray();
    for (const AddonDump& a : g.addons) {
      w.beginObject();
      w.key("type").string(a.type);
      w.key("x").number(a.x);
      w.key("y").number(a.y);
      w.endObject();
    }
    w.endArray();
    w.key("labels").beginObject();
    w.key("score").stringOrNull(g.scoreLabel);
    w.key("level").stringOrNull(g.levelLabel);
    w.key("levelTime").stringOrNull(g.levelTimeLabel);
    w.endObject();
    w.key("weaponCharts").beginArray();
    for (const WeaponChartDump& wc : g.weaponCharts) {
      w.beginObject();
      w.key("weaponName").string(wc.weaponName);
      w.key("ammo").integer(wc.ammo);
      w.key("label").stringOrNull(wc.label);
      w.key("isActive").boolean(wc.isActive);
      w.key("texture").stringOrNull(wc.texture);
      w.endObject();
    }
    w.endArray();
    w.key("results");
    if (!g.results) {
      w.null();
    } else {
      w.beginObject();
      w.key("yourScore").integer(g.results->yourScore);
      w.key("highscore").integer(g.results->highscore);
      w.endObject();
    }
    const TutorialDump& tu = g.tutorial;
    w.key("tutorial").beginObject();
    w.key("active").boolean(tu.active);
    w.key("step").integer(tu.step);
    w.key("nextGoal").integer(tu.nextGoal);
    w.key("bossPartDone").boolean(tu.bossPartDone);
    w.endObject();
    w.endObject();
  }
  w.key("store").beginObject();
  w.key("highscore").integer(s.store.highscore);
  w.key("isFirstTime").integer(s.store.isFirstTime);
  w.key("enemiesKilled").integer(s.store.enemiesKilled);
  w.key("bossesKilled").integer(s.store.bossesKilled);
  w.endObject();
  w.key("events").beginArray();
  for (const std::string& e : s.events) w.raw(e);
  w.endArray();
  w.endObject();
  return w.take();
}

namespace {

// Starts an event object: the clock first, then its type.
JsonWriter startEvent(double t, const char* type) {
  JsonWriter w;
  w.beginObject();
  w.key("t").number(t);
  w.key("type").string(type);
  return w;
}

}  // namespace

void EventLog::add(const char* type, const std::vector<std::pair<const char*, std::string>>& strings) {
  JsonWriter w = startEvent(t_, type);
  for (const auto& [k, v] : strings) w.key(k).string(v);
  w.endObject();
  events_.push_back(w.take());
}

void EventLog::sound(const std::string& file, double pitch, double pan, double gain) {
  if (!enabled_) return;
  JsonWriter w = startEvent(t_, "sound");
  w.key("file").string(file);
  w.key("pitch").number(pitch);
  w.key("pan").number(pan);
  w.key("gain").number(gain);
  w.endObject();
  events_.push_back(w.take());
}

void EventLog::music(const std::string& file, bool loop) {
  if (!enabled_) return;
  JsonWriter w = startEvent(t_, "music");
  w.key("file").string(file);
  w.key("loop").boolean(loop);
  w.endObject();
  events_.push_back(w.take());
}

void EventLog::musicStop() {
  if (enabled_) add("musicStop", {});
}

namespace {

// The dump's words for the game's service requests.
const char* callName(zen::ServiceCall call) {
  switch (call) {
    case zen::ServiceCall::SubmitScore:
      return "submitScore";
    case zen::ServiceCall::UnlockAchievement:
      return "unlockAchievement";
    case zen::ServiceCall::ShowLeaderboards:
      return "showLeaderboards";
    case zen::ServiceCall::ShowAchievements:
      return "showAchievements";
  }
  return "";
}

const char* roleName(zen::ServiceRole role) {
  switch (role) {
    case zen::ServiceRole::None:
      return "";
    case zen::ServiceRole::Highscore:
      return "highscore";
    case zen::ServiceRole::Kills30:
      return "kills30";
    case zen::ServiceRole::Kills100:
      return "kills100";
    case zen::ServiceRole::Bosses20:
      return "bosses20";
    case zen::ServiceRole::Minutes3:
      return "minutes3";
    case zen::ServiceRole::Level12:
      return "level12";
  }
  return "";
}

}  // namespace

void EventLog::service(const zen::ServiceRequest& request) {
  if (!enabled_) return;
  JsonWriter w = startEvent(t_, "service");
  w.key("call").string(callName(request.call));
  w.key("role").string(roleName(request.role));
  w.key("id").string(request.id);
  w.key("score").integer(request.score);
  w.endObject();
  events_.push_back(w.take());
}

void EventLog::message(const std::string& text) {
  if (enabled_) add("message", {{"text", text}});
}

void EventLog::bar(const std::string& text) {
  if (enabled_) add("bar", {{"text", text}});
}

void EventLog::ad(const std::string& location) {
  if (enabled_) add("ad", {{"location", location}});
}

void EventLog::share(const std::string& link, const std::string& description, zen::ShareDialog dialog) {
  if (!enabled_) return;
  add("share", {{"link", link},
                {"description", description},
                {"dialog", dialog == zen::ShareDialog::Feed ? "feed" : "share"}});
}

void EventLog::tweet(const std::string& text, const std::string& image) {
  if (enabled_) add("tweet", {{"text", text}, {"image", image}});
}

}  // namespace desk
