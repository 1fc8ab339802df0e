// Every file the generator writes into assets/, by kind. The game names these files; the asset tests check
// that each exists and decodes.
#pragma once

#include <string_view>

namespace assetgen {

// Four compile-time tables of file names, each sized by its own initialisers, so adding an asset
// means adding a literal and no count. The views point at string literals, which live as long as
// the program, so they can be copied and kept freely. A name is the whole key: it carries the
// extension and exact case, and nothing here rejects a duplicate. Order counts in the first group
// of images, so put a new image in the group that matches how it is loaded.
inline constexpr std::string_view kImages[] = {
    // Preloaded at start-up, in the order the game loads them.
    "aboutAuthorPage.png", "bg_front_spacedust.png", "viewFinder.png", "upperInfo.png", "gameOverBg.png",
    "facebook.png", "twitter.png", "invite.png", "leaderboard_over.png", "replay.png", "notification_bar.png",
    "pan.png", "ok.png", "icon.png", "rocketAddon.png", "bombAddon.png", "shieldAddon.png",
    "minigunAddon.png", "hpAddon.png", "bombDamageAddon300.png", "bombDamageAddon600.png",
    "normalDamageAddon100.png", "normalDamageAddon200.png", "reduceDamage10.png", "reduceDamage20.png",
    "rocketDamageAddon200.png", "rocketDamageAddon400.png", "weaponsSpeed100.png", "weaponsSpeed200.png",
    "shipSpeedUp10.png", "shipSpeedUp20.png", "upperInfoPaused.png", "upperInfoPlay.png", "pauseColor.png",
    "play.png", "ship500px.png", "fast_boss.png", "ship1.png", "ship2.png", "ufo_body.png", "ufo_lights.png",
    "minigun_ship.png", "ship_rocket.png", "ship3.png", "ship4.png", "enemy.png", "pocisk_player_fast.png",
    "pocisk_player_minigun.png", "pocisk_boss_fast.png", "pocisk_boss_minigun.png", "pocisk_enemy_normal.png",
    "bombChart.png", "minigunChart.png", "normalGunChart.png", "rocketChart.png", "bombChartActive.png",
    "minigunChartActive.png", "normalGunChartActive.png", "rocketChartActive.png", "bombChartNonActive.png",
    "minigunChartNonActive.png", "rocketChartNonActive.png", "Rocket100X250.png", "bomb.png",
    "meteor_brown.png", "meteor_brown2.png", "meteor_grey.png", "logo.png", "Start.png", "TapTo.png",
    "title.png", "aboutAuthor.png", "leaderboard.png", "Settings.png", "award.png",
    // Loaded by file name where used.
    "menuColor.png", "banner_twitter.jpg",
    // Textures named by the particle definitions.
    "particle_glow.png", "particle_spark.png", "particle_smoke.png", "particle_star.png"};

// The extension is part of the entry and is not uniform: hp_get.wav and boss_music1.wav to
// boss_music5.wav stand among .mp3 names. Changing a sound's format therefore changes its name
// here too.
inline constexpr std::string_view kSounds[] = {
    "boss_music.mp3",    "cantshoot.mp3",       "gun_loaded.mp3",
    "minigun.mp3",       "bomb_drop.mp3",       "click.mp3",
    "rocket_start.mp3",  "explosion_small.mp3", "enemy_bounce.mp3",
    "big_explosion.mp3", "bounce.mp3",          "explosion_medium.mp3",
    "low_hp.mp3",        "got_addon.mp3",       "laser.mp3",
    "game_music.mp3",    "hp_get.wav",          "background_music.mp3",
    "boss_music1.wav",   "boss_music2.wav",     "boss_music3.wav",
    "boss_music4.wav",   "boss_music5.wav",     "menu.mp3"};

// Hobo.ttf and HoboStd.ttf are separate entries; dropping one as a duplicate would lose a name.
inline constexpr std::string_view kFonts[] = {"Arial.ttf", "Hobo.ttf", "HoboStd.ttf"};

// These names match, one for one, the pairs that emitters() in particles.cpp builds. An effect
// added, renamed or removed there needs the same change here.
inline constexpr std::string_view kParticles[] = {
    "exhaust.plist",      "explosion.plist",       "shield.plist",
    "click.plist",        "rocket.plist",          "smoke.plist",
    "boss_damage.plist",  "enemy_explosion.plist", "lowHP.plist",
    "laser_effect.plist", "minigun_effect.plist",  "bomb_effect.plist",
    "blue_fire.plist",    "boss_background.plist", "psycho.plist",
    "superPoints.plist",  "ufo_effect.plist",      "ship_menu_effect.plist",
    "menu_bg.plist"};

}  // namespace assetgen
