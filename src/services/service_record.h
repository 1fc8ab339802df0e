// The desktop's own game-services record: the best scores of each leaderboard and the achievements
// unlocked, each with its date, in a small text file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zen {

class ServiceRecord {
 public:
  // Scores kept per leaderboard.
  static constexpr size_t kBestScores = 10;
  static constexpr size_t kMaxBytes = 64 * 1024;

  struct Score {
    std::string id;
    int32_t score = 0;
    std::string date;
    bool operator==(const Score&) const = default;
  };
  struct Achievement {
    std::string id;
    std::string date;
    bool operator==(const Achievement&) const = default;
  };

  // An id fits a line of the file: 1 to 200 printable characters, no blank.
  static bool validId(std::string_view id);

  // Keeps the score if it is among the best of its leaderboard (an equal score goes after the older one).
  // False when nothing changed.
  bool addScore(std::string_view id, int32_t score, std::string_view date);
  // The first unlock counts; false when it was unlocked already (or the id is not valid).
  bool unlock(std::string_view id, std::string_view date);

  // Best first.
  std::vector<Score> best(std::string_view id) const;
  // Null while locked.
  const Achievement* achievement(std::string_view id) const;
  bool empty() const { return scores_.empty() && achievements_.empty(); }

  std::string format() const;
  // False, with the reason, for anything format() would not have written.
  static bool parse(std::string_view text, ServiceRecord& out, std::string* why);

 private:
  std::vector<Score> scores_;  // by leaderboard in order of first appearance, best first within one
  std::vector<Achievement> achievements_;  // in unlock order
};

}  // namespace zen
