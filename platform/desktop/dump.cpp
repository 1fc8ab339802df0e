/*
 * Writes the game's state as one line of JSON, and the happenings between dumps as small JSON
 * objects of their own. formatDump opens the outer object and hands each nested struct to the
 * write overload for its type; the optional and vector templates pass their contents back to those
 * same overloads. EventLog stamps an event with the time last set, serialises it at once and keeps
 * the text. Such texts go into a dump unchanged, so both halves share the writer but no state.
 */
#include "dump.h"

#include "json.h"

namespace desk {

namespace {

// The order of the calls is the order of the keys in the output, here and in the overloads below.
// Hit points go through number() for the player and the enemies, but through integer() for the
// boss.
void write(JsonWriter& w, const zen::PlayerDump& p) {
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

void write(JsonWriter& w, const zen::BossDump& b) {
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

void write(JsonWriter& w, const zen::CountsDump& c) {
  w.beginObject();
  w.key("playerBullets").integer(c.playerBullets);
  w.key("enemies").integer(c.enemies);
  w.key("laserEnemies").integer(c.laserEnemies);
  w.key("bossBullets").integer(c.bossBullets);
  w.key("enemyBullets").integer(c.enemyBullets);
  w.key("addons").integer(c.addons);
  w.key("meteors").integer(c.meteors);
  w.endObject();
}

void write(JsonWriter& w, const zen::EnemyDump& e) {
  w.beginObject();
  w.key("x").number(e.x);
  w.key("y").number(e.y);
  w.key("hp").number(e.hp);
  w.key("level").integer(e.level);
  w.key("hasBomb").boolean(e.hasBomb);
  w.key("tag").integer(e.tag);
  w.endObject();
}

void write(JsonWriter& w, const zen::AddonDump& a) {
  w.beginObject();
  w.key("type").string(a.type);
  w.key("x").number(a.x);
  w.key("y").number(a.y);
  w.endObject();
}

// An unset label or texture is written as null, which a reader can tell from an empty text.
void write(JsonWriter& w, const zen::WeaponChartDump& wc) {
  w.beginObject();
  w.key("weaponName").string(wc.weaponName);
  w.key("ammo").integer(wc.ammo);
  w.key("label").stringOrNull(wc.label);
  w.key("isActive").boolean(wc.isActive);
  w.key("texture").stringOrNull(wc.texture);
  w.endObject();
}

void write(JsonWriter& w, const zen::ResultsDump& r) {
  w.beginObject();
  w.key("yourScore").integer(r.yourScore);
  w.key("highscore").integer(r.highscore);
  w.endObject();
}

void write(JsonWriter& w, const zen::TutorialDump& t) {
  w.beginObject();
  w.key("active").boolean(t.active);
  w.key("step").integer(t.step);
  w.key("nextGoal").integer(t.nextGoal);
  w.key("bossPartDone").boolean(t.bossPartDone);
  w.endObject();
}

// isFirstTime goes out as a number, not as true or false, so a reader must compare it with 0 or 1.
void write(JsonWriter& w, const zen::StoreDump& s) {
  w.beginObject();
  w.key("highscore").integer(s.highscore);
  w.key("isFirstTime").integer(s.isFirstTime);
  w.key("enemiesKilled").integer(s.enemiesKilled);
  w.key("bossesKilled").integer(s.bossesKilled);
  w.endObject();
}

// Declared ahead of the templates because a call inside them finds only overloads already
// declared: argument-dependent lookup does not reach into an unnamed namespace. A new struct that
// is to be written through an optional or a list needs its overload above them too.
void write(JsonWriter& w, const zen::GameDump& g);

template <class T>
void write(JsonWriter& w, const std::optional<T>& v) {
  // An absent value still writes null, since the key before it is already in the text and must
  // have a value.
  if (v)
    write(w, *v);
  else
    w.null();
}

template <class T>
void write(JsonWriter& w, const std::vector<T>& list) {
  // An empty list gives [], never null; the writer places the commas between elements.
  w.beginArray();
  for (const T& v : list) write(w, v);
  w.endArray();
}

void write(JsonWriter& w, const zen::GameDump& g) {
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
  // key() returns the writer still waiting for a value, so the object that the overload opens
  // lands right behind the colon.
  write(w.key("player"), g.player);
  write(w.key("boss"), g.boss);
  write(w.key("counts"), g.counts);
  write(w.key("enemies"), g.enemies);
  write(w.key("addons"), g.addons);
  // This object has no struct of its own and is put together from three loose fields. Its score
  // and level are the texts on show, or null, while the outer keys of the same names hold the
  // integers.
  w.key("labels").beginObject();
  w.key("score").stringOrNull(g.scoreLabel);
  w.key("level").stringOrNull(g.levelLabel);
  w.key("levelTime").stringOrNull(g.levelTimeLabel);
  w.endObject();
  write(w.key("weaponCharts"), g.weaponCharts);
  write(w.key("results"), g.results);
  write(w.key("tutorial"), g.tutorial);
  w.endObject();
}

}  // namespace

// The scene's name and the about flag are lifted to the top level beside the clock, while the game
// and the store stay nested.
std::string formatDump(const DumpState& s) {
  JsonWriter w;
  w.beginObject();
  w.key("t").number(s.t);
  w.key("frame").integer(s.frame);
  // Seeds above 2^63 stay exact as text digits; JSON numbers have no size limit.
  w.key("seed").raw(std::to_string(s.seed));
  w.key("scene").string(s.game.scene);
  w.key("aboutShown").boolean(s.game.aboutShown);
  write(w.key("game"), s.game.game);
  write(w.key("store"), s.game.store);
  w.key("events").beginArray();
  // The events are finished JSON objects, so raw() puts them in as they are; string() would quote
  // and escape them a second time.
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
  // The object is still open: the caller adds its own fields and must close it before taking the
  // text.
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
  // An event that comes while the log is off is dropped, not held back for later. Numbers and
  // booleans do not fit add(), which takes strings only, so this event is built by hand.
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
  // The empty list leaves just the time and the type.
  if (enabled_) add("musicStop", {});
}

namespace {

// The dump's words for the game's service requests.
const char* callName(zen::ServiceCall call) {
  // Without a default label, compilers can warn when a new enumerator has no case here; the return
  // after the switch covers a value outside the enumeration.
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
      // A request without a role still writes its role key, with an empty text.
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
  // All four fields are written whatever the call is, so every service event has the same shape.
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
  // Any dialog other than Feed is written as "share".
  add("share", {{"link", link},
                {"description", description},
                {"dialog", dialog == zen::ShareDialog::Feed ? "feed" : "share"}});
}

void EventLog::tweet(const std::string& text, const std::string& image) {
  if (enabled_) add("tweet", {{"text", text}, {"image", image}});
}

}  // namespace desk
