/*
 * Checks command line parsing through parseOptions, which fills an Options value or returns false
 * with an error text. Options that were not given stay empty instead of holding a default, so the
 * caller can tell "not given" from any real value. Good input goes through parseOk, bad input
 * through a table of arguments and the message each must produce.
 */
#include "options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace desk {
namespace {

using ::testing::HasSubstr;

// A parse failure is reported together with the parser's message, but the Options value is still
// returned, so the checks in the calling test run on.
Options parseOk(std::vector<std::string> args) {
  Options o;
  std::string error;
  EXPECT_TRUE(parseOptions(args, &o, &error)) << error;
  return o;
}

TEST(Options, NoArgumentsMeansWindowWithDefaultsLeftToTheMode) {
  Options o = parseOk({});
  EXPECT_FALSE(o.headless);
  // These are optionals, so the test asks whether a value is present, and a seed of 0 that was
  // really given would count as present.
  EXPECT_FALSE(o.width || o.seed || o.storePath || o.assetsDir || o.scriptPath || o.until || o.dumpEvery);
  EXPECT_TRUE(o.screenshots.empty());
}

TEST(Options, EveryOptionIsRead) {
  // Both spellings are mixed here: the value as the next argument, and the value after an equals
  // sign. The seed is the largest unsigned 64-bit number, and a lone "-" is accepted as a script
  // path.
  Options o =
      parseOk({"--headless", "--size", "720x1280", "--seed", "18446744073709551615", "--store", "s.db",
               "--assets", "a", "--script", "-", "--until", "2.5", "--bot", "--dump-every=0.5",
               "--screenshot-at", "1:one.png", "--screenshot-at=2.25:dir/two:three.png"});
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.bot);
  EXPECT_EQ(*o.width, 720);
  EXPECT_EQ(*o.height, 1280);
  EXPECT_EQ(*o.seed, 18446744073709551615ull);
  EXPECT_EQ(*o.storePath, "s.db");
  EXPECT_EQ(*o.assetsDir, "a");
  EXPECT_EQ(*o.scriptPath, "-");
  EXPECT_EQ(*o.until, 2.5);
  EXPECT_EQ(*o.dumpEvery, 0.5);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].time, 1);
  EXPECT_EQ(o.screenshots[0].path, "one.png");
  EXPECT_EQ(o.screenshots[1].time, 2.25);
  EXPECT_EQ(o.screenshots[1].path, "dir/two:three.png");  // only the first colon separates
  EXPECT_TRUE(parseOk({"--help"}).help);
  EXPECT_TRUE(parseOk({"--version"}).version);
  // An end time of 0 is valid and present, whereas --dump-every refuses 0 in the table below.
  EXPECT_EQ(*parseOk({"--until", "0"}).until, 0);
}

TEST(Options, BadArgumentsNameTheArgumentAndTheFault) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Sizes need two positive whole numbers within a limit, so 0x100 fails for its zero width. The
  // text nan and inf are refused although C's number parsing would accept them. Repeats are
  // refused even when the value is the same, when the spelling differs, or when -h stands in for
  // --help, and the message then uses the long name.
  const Case cases[] = {
      {{"--fast"}, "'--fast': unknown option"},
      {{"headless"}, "'headless': unknown option"},
      {{"--size"}, "--size: missing value"},
      {{"--size", "640"}, "--size '640': expected WxH"},
      {{"--size", "0x100"}, "--size '0x100'"},
      {{"--size", "64x-1"}, "--size '64x-1'"},
      {{"--size", "99999x100"}, "--size '99999x100'"},
      {{"--size", "6.5x100"}, "--size '6.5x100'"},
      {{"--seed", "-1"}, "--seed '-1': expected a whole number"},
      {{"--seed", "12abc"}, "--seed '12abc'"},
      {{"--seed", "99999999999999999999"}, "--seed '99999999999999999999'"},
      {{"--until", "nan"}, "--until 'nan': expected seconds"},
      {{"--until", "inf"}, "--until 'inf'"},
      {{"--until", "-1"}, "--until '-1'"},
      {{"--until", "2s"}, "--until '2s'"},
      {{"--dump-every", "0"}, "--dump-every '0': expected seconds, a number greater than 0"},
      {{"--screenshot-at", "3"}, "--screenshot-at '3': expected T:PATH"},
      {{"--screenshot-at", "3:"}, "--screenshot-at '3:'"},
      {{"--screenshot-at", "x:a.png"}, "--screenshot-at 'x:a.png'"},
      {{"--store", ""}, "--store '': expected a file path"},
      {{"--bot=yes"}, "--bot: takes no value"},
      {{"--seed", "1", "--seed", "2"}, "--seed: given more than once"},
      {{"--until=5", "--headless", "--until", "5"}, "--until: given more than once"},
      {{"--bot", "--bot"}, "--bot: given more than once"},
      {{"-h", "--help"}, "--help: given more than once"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(parseOptions(c.args, &o, &error)) << c.args[0];
    // Only a part of the message is matched, so some rows check just the argument's name and value
    // and leave the explanation free to change.
    EXPECT_THAT(error, HasSubstr(c.message)) << c.args[0];
  }
}

TEST(Options, ScreenshotsAreTheOneRepeatableOption) {
  // The two spellings count as the same option, and the shots keep the order in which they were
  // given.
  Options o = parseOk({"--screenshot-at", "1:a.png", "--screenshot-at=2:b.png"});
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[1].path, "b.png");
}

}  // namespace
}  // namespace desk
