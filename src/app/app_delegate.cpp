#include "app/app_delegate.h"

#include <string>

#include "app/menu_game.h"
#include "app/preload.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "services/game_events.h"

namespace zen {

AppDelegate::AppDelegate(GameEvents* events) : events_(events) {}

bool AppDelegate::applicationDidFinishLaunching() {
  eng::Director* director = eng::Director::getInstance();
  if (!director) return false;
  // The plug-ins are the front end's (through events); so is the window, made with the director.
  if (events_) events_->start(PluginStart::Ads);
  if (events_) events_->start(PluginStart::SharingLogIn);
  loadTextures();
  director->setAnimationInterval(0.016666666666666666);
  director->setDisplayStats(false);
  if (events_) events_->start(PluginStart::Sharing);
  // A repeated launch keeps the scene that runs.
  if (director->getRunningScene()) return true;
  auto menu = MenuGame::createScene(events_, &session_);
  if (!menu) return false;
  director->runWithScene(menu.get());
  return true;
}

void AppDelegate::loadTextures() {
  eng::Director* director = eng::Director::getInstance();
  if (!director) return;
  if (eng::AudioEngine* audio = director->getAudioEngine())
    for (std::string_view s : kPreloadSounds) audio->preload(std::string(s));
  if (eng::TextureCache* textures = director->getTextureCache())
    for (std::string_view s : kPreloadImages) textures->addImage(std::string(s));
}

void AppDelegate::applicationDidEnterBackground() {
  eng::Director* director = eng::Director::getInstance();
  if (!director) return;
  director->stopAnimation();
  // The system may end a program in the background without a word.
  if (eng::KeyValueStore* store = director->getStore()) store->flush();
}

void AppDelegate::applicationWillEnterForeground() {
  if (eng::Director* director = eng::Director::getInstance()) director->startAnimation();
}

}  // namespace zen
