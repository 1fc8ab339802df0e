// What the game passes to the sharing package and the ad plug-in.
#pragma once

namespace zen {

struct SharingSettings {
  // The game's store page: the shared link, and the first link of the tweet.
  static constexpr const char* storePage = "https://store.zentrova.example/app";
  // The second link of the tweet.
  static constexpr const char* secondStorePage = "https://zentrova.example/get";
  // The profile the feed dialog posts to when the share dialog cannot present.
  static constexpr const char* shareTargetProfile = "100004811390227";

  static constexpr const char* shareDescription = "Try Zentrova by Quillmar";
  static constexpr const char* tweetText = "Checkout Zentrova ! ";
  static constexpr const char* tweetImage = "banner_twitter.jpg";
  // Where the interstitial shown as the results screen is built is requested.
  static constexpr const char* adLocation = "Android Korvessa";
};

}  // namespace zen
