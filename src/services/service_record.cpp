/*
 * Keeps scores and achievements in two vectors and converts them to and from a line-based text.
 * addScore holds each leaderboard's scores together, best first and at most kBestScores long;
 * best, format and parse all rely on that order. parse checks the same rules line by line,
 * building a separate record that replaces the caller's only when the whole text passes.
 */
#include "services/service_record.h"

#include <algorithm>
#include <charconv>

namespace zen {

namespace {

constexpr std::string_view kHeader = "# zentrova services record 1";

// A date as the record writes it: one word, no blank.
bool validDate(std::string_view date) {
  return ServiceRecord::validId(date);
}

bool fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

// The next blank-separated word of s, taken off its front.
std::string_view word(std::string_view& s) {
  // Without a blank, end is npos: the whole rest becomes the word and s is left empty. Two blanks
  // in a row give an empty word, which validId refuses.
  size_t end = s.find(' ');
  std::string_view w = s.substr(0, end);
  s = end == std::string_view::npos ? std::string_view() : s.substr(end + 1);
  return w;
}

}  // namespace

bool ServiceRecord::validId(std::string_view id) {
  if (id.empty() || id.size() > 200) return false;
  // Blanks and line breaks are the file's separators, so an id holding one could not be read back.
  return std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c != 0x7f; });
}

bool ServiceRecord::addScore(std::string_view id, int32_t score, std::string_view date) {
  if (!validId(id) || !validDate(date)) return false;
  // first to end is this leaderboard's run. For a new id all three searches stop at scores_.end(),
  // so the score is appended as a new run.
  auto first = std::find_if(scores_.begin(), scores_.end(), [&](const Score& s) { return s.id == id; });
  auto end = std::find_if(first, scores_.end(), [&](const Score& s) { return s.id != id; });
  // Strictly lower, so an equal score stays behind the older one: adding 70 to 90, 70, 50 puts it
  // third.
  auto at = std::find_if(first, end, [&](const Score& s) { return s.score < score; });
  // The distance reaches kBestScores only when the board is full and no kept score is lower.
  if (static_cast<size_t>(at - first) >= kBestScores) return false;
  // Inserting can move the vector's storage, so first and end must be searched again before they
  // are used.
  scores_.insert(at, Score{std::string(id), score, std::string(date)});
  // Whatever fell off the end of this leaderboard's best.
  first = std::find_if(scores_.begin(), scores_.end(), [&](const Score& s) { return s.id == id; });
  end = std::find_if(first, scores_.end(), [&](const Score& s) { return s.id != id; });
  // A full board briefly holds eleven scores here, and the lowest is dropped.
  if (static_cast<size_t>(end - first) > kBestScores) scores_.erase(first + kBestScores, end);
  return true;
}

bool ServiceRecord::unlock(std::string_view id, std::string_view date) {
  if (!validId(id) || !validDate(date) || achievement(id)) return false;
  achievements_.push_back({std::string(id), std::string(date)});
  return true;
}

std::vector<ServiceRecord::Score> ServiceRecord::best(std::string_view id) const {
  std::vector<Score> out;
  for (const Score& s : scores_)
    if (s.id == id) out.push_back(s);
  return out;
}

// The pointer leads into achievements_, so a later successful unlock may invalidate it.
const ServiceRecord::Achievement* ServiceRecord::achievement(std::string_view id) const {
  for (const Achievement& a : achievements_)
    if (a.id == id) return &a;
  return nullptr;
}

std::string ServiceRecord::format() const {
  std::string text(kHeader);
  text += '\n';
  for (const Score& s : scores_)
    text += "score " + s.id + ' ' + std::to_string(s.score) + ' ' + s.date + '\n';
  for (const Achievement& a : achievements_) text += "achievement " + a.id + ' ' + a.date + '\n';
  return text;
}

bool ServiceRecord::parse(std::string_view text, ServiceRecord& out, std::string* why) {
  // Cleared before any check, so a failed parse leaves an empty record and not the old one.
  out = ServiceRecord();
  if (text.size() > kMaxBytes) return fail(why, "larger than " + std::to_string(kMaxBytes) + " bytes");
  ServiceRecord r;
  int line = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    ++line;
    const std::string where = "line " + std::to_string(line);
    size_t nl = text.find('\n', pos);
    // Every line, the last included, must end in a line break; a text cut off within a line is
    // caught here.
    if (nl == std::string_view::npos) return fail(why, where + " is cut short");
    std::string_view s = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (line == 1) {
      if (s != kHeader) return fail(why, "bad header line");
      continue;
    }
    const std::string_view kind = word(s);
    const std::string_view id = word(s);
    if (!validId(id)) return fail(why, where + " has a bad id");
    if (kind == "score") {
      const std::string_view digits = word(s);
      int32_t value = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      // from_chars stops at the first character that is no digit, so 12x fails the end check,
      // while 2147483648 fails through ec as out of range.
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return fail(why, where + " has a score that is not a 32-bit integer");
      const std::string_view date = word(s);
      if (!validDate(date) || !s.empty()) return fail(why, where + " has a bad date");
      const std::vector<Score> sameBoard = r.best(id);
      if (!sameBoard.empty() && sameBoard.back().score < value) return fail(why, where + " is out of order");
      if (sameBoard.size() >= kBestScores) return fail(why, where + " is one score too many");
      // The board already has scores but the last one read belongs to another, as in the order A,
      // B, A. addScore needs each board in one run.
      if (!r.scores_.empty() && r.scores_.back().id != id && !sameBoard.empty())
        return fail(why, where + " is apart from its leaderboard");
      r.scores_.push_back({std::string(id), value, std::string(date)});
    } else if (kind == "achievement") {
      const std::string_view date = word(s);
      if (!validDate(date) || !s.empty()) return fail(why, where + " has a bad date");
      // The id and date have passed their checks by now, so unlock can only refuse a repeat.
      if (!r.unlock(id, date)) return fail(why, where + " repeats an achievement");
    } else {
      return fail(why, where + " is neither a score nor an achievement");
    }
  }
  if (line == 0) return fail(why, "empty file");
  out = std::move(r);
  return true;
}

}  // namespace zen
