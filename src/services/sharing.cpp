// Sharing the game to the two social networks.
#include "services/sharing.h"

#include "engine/file_utils.h"
#include "game/game_scene.h"
#include "services/game_events.h"

namespace zen {

void GameScene::shareLink() {
  if (!events) return;
  const std::string link = SharingSettings::storePage;
  const std::string description = SharingSettings::shareDescription;
  // The feed dialog takes the same link and description when the share dialog cannot present them.
  const bool share = events->canPresentShareDialog(link, description);
  events->share(link, description, share ? ShareDialog::Share : ShareDialog::Feed);
}

void GameScene::tweet() {
  if (!events) return;
  const std::string text = std::string(SharingSettings::tweetText) + SharingSettings::storePage + " " +
                           SharingSettings::secondStorePage;
  events->tweet(text, eng::FileUtils::fullPathForFilename(SharingSettings::tweetImage));
}

}  // namespace zen
