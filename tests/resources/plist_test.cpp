/*
 * Writes property lists, as XML and as binary, into a temporary asset folder and reads them back
 * through eng::FileUtils. Good files must give their values without a warning; bad ones must give
 * an empty dictionary and one warning that names the file. The helpers at the top build the bytes,
 * by text, through libplist or by hand for files the library would not write. The asset root is
 * static state of FileUtils, so a test sets it before reading and sets it again when it ends.
 */
#include <plist/plist.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

#include "engine/file_utils.h"
#include "fakes.h"
#include "resources/plist_reader.h"

namespace {

using ::testing::HasSubstr;

// Puts the body inside the usual XML header and plist element; the body has to bring its own root
// value.
std::string xml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">" +
         body + "</plist>\n";
}

// A depth of 2 gives two opening tags followed by two closing ones, with nothing inside the
// innermost array.
std::string nestedArrays(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<array>";
  for (int i = 0; i < depth; ++i) s += "</array>";
  return s;
}

// Binary form of a tree built with the library itself.
std::string toBinary(plist_t root) {
  char* bin = nullptr;
  uint32_t len = 0;
  plist_to_bin(root, &bin, &len);
  // Built with the length because binary lists contain zero bytes, and copied before the library's
  // buffer is released.
  std::string out(bin, len);
  plist_to_bin_free(bin);
  // This function takes over the tree, so a caller must not touch root afterwards.
  plist_free(root);
  return out;
}

// Builds levels that alternate between dictionary and array. Each pass adds an array and a
// dictionary and moves i on by two, so odd depths come out exactly: 31 takes 15 passes, 30 levels
// on top of the root. An even depth ends one level deeper than asked.
plist_t nestedDict(int depth) {
  plist_t root = plist_new_dict();
  plist_t at = root;
  for (int i = 1; i < depth; ++i) {
    plist_t child = plist_new_array();
    // The parent now owns the child, so freeing the root later frees the whole chain.
    plist_dict_set_item(at, "k", child);
    at = child;
    plist_t inner = plist_new_dict();
    plist_array_append_item(at, inner);
    at = inner;
    ++i;
  }
  return root;
}

// Gives each test its own folder as asset root, so names such as "effect.plist" can be used again
// without meeting another test's file.
class PlistFile : public ::testing::Test {
 protected:
  void SetUp() override { eng::FileUtils::setAssetRoot(dir.path()); }
  void TearDown() override { eng::FileUtils::setAssetRoot(""); }
  void write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the bytes as they are. The stream is a temporary that closes at the end of
    // the statement, so the file is complete before anything reads it.
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
  }
  fakes::TempDir dir;
};

TEST_F(PlistFile, ReadsAnEffectDefinitionWithEveryValueKind) {
  write("effect.plist", xml("<dict>"
                            "<key>maxParticles</key><integer>120</integer>"
                            "<key>duration</key><integer>-1</integer>"
                            "<key>speed</key><real>  2.5e2 </real>"
                            "<key>textureFileName</key><string>fire &amp; smoke.png</string>"
                            "<key>on</key><true/>"
                            "<key>list</key><array><integer>1</integer><string>two</string></array>"
                            "<key>inner</key><dict><key>x</key><real>-0.5</real></dict>"
                            "<key>empty</key><dict/>"
                            "</dict>"));
  fakes::LogCapture log;
  eng::ValueMap m = eng::FileUtils::getValueMapFromFile("effect.plist");
  EXPECT_TRUE(log.warnings.empty());
  EXPECT_EQ(m["maxParticles"].asInt(), 120);
  EXPECT_EQ(m["duration"].asInt(), -1);
  // The blanks around the number in the file are accepted.
  EXPECT_FLOAT_EQ(m["speed"].asFloat(), 250.f);
  EXPECT_EQ(m["textureFileName"].asString(), "fire & smoke.png");
  EXPECT_TRUE(m["on"].asBool());
  // Must hold before element 1 is read on the next line.
  ASSERT_EQ(m["list"].asValueVector().size(), 2u);
  EXPECT_EQ(m["list"].asValueVector()[1].asString(), "two");
  EXPECT_DOUBLE_EQ(m["inner"].asValueMap().at("x").asDouble(), -0.5);
  EXPECT_TRUE(m["empty"].isMap());
}

TEST_F(PlistFile, ReadsBinaryPropertyLists) {
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "maxParticles", plist_new_uint(50));
  plist_dict_set_item(root, "angle", plist_new_real(90.0));
  plist_dict_set_item(root, "textureFileName", plist_new_string("spark.png"));
  write("bin.plist", toBinary(root));
  fakes::LogCapture log;
  eng::ValueMap m = eng::FileUtils::getValueMapFromFile("bin.plist");
  // GoogleTest evaluates the streamed part just on failure, when there is a warning to show, so
  // the index is not used on an empty list.
  EXPECT_TRUE(log.warnings.empty()) << log.warnings[0];
  EXPECT_EQ(m["maxParticles"].asInt(), 50);
  EXPECT_DOUBLE_EQ(m["angle"].asDouble(), 90.0);
  EXPECT_EQ(m["textureFileName"].asString(), "spark.png");
}

TEST_F(PlistFile, NestingUpToTheLimitIsAccepted) {
  // plist > dict > 31 arrays: the dictionary and its arrays make 32 levels.
  write("deep-ok.plist", xml("<dict><key>a</key>" + nestedArrays(31) + "</dict>"));
  // 31 levels, because nestedDict cannot make exactly 32; its next size, 33, serves as the
  // too-deep case further down.
  write("deep-ok-bin.plist", toBinary(nestedDict(31)));
  fakes::LogCapture log;
  EXPECT_EQ(eng::FileUtils::getValueMapFromFile("deep-ok.plist").size(), 1u);
  EXPECT_EQ(eng::FileUtils::getValueMapFromFile("deep-ok-bin.plist").size(), 1u);
  EXPECT_TRUE(log.warnings.empty());
}

// A binary plist laid out by hand: one-byte offsets and references, object 0 at the top.
std::string bplist(const std::vector<std::string>& objects) {
  std::string b = "bplist00", table;
  for (const std::string& o : objects) {
    // The offset is noted before the object is added, so it points at its first byte. The first
    // object sits at 8, right after the header; a second one after a three-byte object sits at 11.
    // Offsets are one byte, so the list must stay under 256 bytes.
    table += static_cast<char>(b.size());
    b += o;
  }
  const size_t tableAt = b.size();
  // The trailer ends in three 8-byte big-endian numbers: object count, top object and table
  // offset. Setting the last byte of the first and third is enough for small values, and the
  // second stays 0 for object 0.
  std::string trailer(32, '\0');
  trailer[6] = 1;  // offset size
  trailer[7] = 1;  // reference size
  trailer[15] = static_cast<char>(objects.size());
  trailer[31] = static_cast<char>(tableAt);
  return b + table + trailer;
}

TEST_F(PlistFile, BadFilesGiveAnEmptyDictionaryAndOneWarningNamingTheFile) {
  plist_t rootArray = plist_new_array();
  // The array holds a dictionary, to show that one further in does not make up for the wrong root.
  plist_array_append_item(rootArray, plist_new_dict());
  std::string binary = toBinary(nestedDict(3));
  // -3e9 is below what an int holds, while the 1.5 before it is fine. The warning must therefore
  // point at list[1], counting from 0.
  plist_t hugeInArray = plist_new_dict(), list = plist_new_array();
  plist_array_append_item(list, plist_new_real(1.5));
  plist_array_append_item(list, plist_new_real(-3e9));
  plist_dict_set_item(hugeInArray, "list", list);
  // Drops the last n bytes. 12 bytes off the XML end in the middle of the closing dict tag; 5
  // bytes off the binary cut into its 32-byte trailer.
  auto cut = [](std::string s, size_t n) { return s.substr(0, s.size() - n); };
  struct Case {
    const char* name;
    // A std::string and not a C string, since several cases carry zero bytes that would end a C
    // string early.
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"root-array.plist", xml("<array><dict/></array>"), "not a dictionary"},
      {"root-string.plist", xml("<string>x</string>"), "not a dictionary"},
      {"root-array-bin.plist", toBinary(rootArray), "not a dictionary"},
      {"truncated.plist", cut(xml("<dict><key>a</key><integer>1</integer></dict>"), 12), ""},
      {"unbalanced.plist", xml("<dict><key>a</key><array></dict>"), ""},
      {"garbage.plist", "this is not a property list", ""},
      {"empty.plist", "", "empty"},
      {"too-deep.plist", xml("<dict><key>a</key>" + nestedArrays(32) + "</dict>"), "deeper"},
      {"too-deep-bin.plist", toBinary(nestedDict(33)), "deeper"},
      {"bad-integer.plist", xml("<dict><key>a</key><integer>12abc</integer></dict>"), "integer"},
      {"bad-real.plist", xml("<dict><key>a</key><real>fast</real></dict>"), "real"},
      {"nan-real.plist", xml("<dict><key>a</key><real>nan</real></dict>"), "real"},
      {"huge-real.plist", xml("<dict><key>blendFuncSource</key><real>1e20</real></dict>"),
       "key 'blendFuncSource': 1e+20 is out of range"},
      {"huge-integer.plist",
       xml("<dict><key>e</key><dict><key>maxParticles</key><integer>-2147483648</integer></dict></dict>"),
       "key 'e.maxParticles': -2147483648 is out of range"},
      {"huge-real-bin.plist", toBinary(hugeInArray), "key 'list[1]'"},
      {"entities.plist", "<!DOCTYPE plist [<!ENTITY a \"aaaa\">]><plist><dict/></plist>", "declarations"},
      {"oversized.plist", xml("<dict><key>a</key><string>" + std::string(70000, 'x') + "</string></dict>"),
       "larger"},
      {"truncated-bin.plist", cut(binary, 5), ""},
      // A dictionary whose only value is itself ("Qa" is the one-letter string "a").
      {"cyclic-bin.plist", bplist({std::string("\xD1\x01\x00", 3), "Qa"}), "itself"},
      // Found by fuzzing: the library aborts on these.
      {"int-key-bin.plist", bplist({"\xD1\x01\x02", "\x10\x05", "Qa"}), "key"},
      {"nul-key-bin.plist", bplist({"\xD1\x01\x02", "Ra" + std::string(1, '\0'), "Qa"}), "NUL"},
      {"nul-string.plist", xml("<dict><key>t</key><string>a" + std::string(1, '\0') + "b</string></dict>"),
       "NUL"},
      {"nul-reference.plist", xml("<dict><key>a&#x00;b</key><true/></dict>"), "NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, c.bytes);
    // A new capture per case, so the count below belongs to one file.
    fakes::LogCapture log;
    EXPECT_TRUE(eng::FileUtils::getValueMapFromFile(c.name).empty());
    // The second read must give the same empty result without warning again.
    EXPECT_TRUE(eng::FileUtils::getValueMapFromFile(c.name).empty());
    ASSERT_EQ(log.warnings.size(), 1u) << "one warning, even when read twice";
    EXPECT_THAT(log.warnings[0], HasSubstr(c.name));
    EXPECT_THAT(log.warnings[0], HasSubstr(c.reason));
  }
}

TEST_F(PlistFile, MissingAndRefusedNamesWarnOnce) {
  for (const char* name : {"missing.plist", "../outside.plist", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    fakes::LogCapture log;
    EXPECT_TRUE(eng::FileUtils::getValueMapFromFile(name).empty());
    // Stops the test here if nothing was logged, before warnings[0] is read.
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_THAT(log.warnings[0], HasSubstr(name));
  }
}

TEST_F(PlistFile, PipeIsRefusedWithoutWaitingForAWriter) {
  // Opening a pipe to read normally blocks until someone opens it to write. Nobody does here, so a
  // reader that simply opened it would hang.
  ASSERT_EQ(::mkfifo(dir.file("effect.plist").c_str(), 0600), 0);
  fakes::LogCapture log;
  EXPECT_TRUE(eng::FileUtils::getValueMapFromFile("effect.plist").empty());
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_THAT(log.warnings[0], HasSubstr("not a regular file"));
  EXPECT_FALSE(eng::FileUtils::readFile("effect.plist", 100).has_value());
}

// No files are needed, as just the joining of root and name is checked. Two dots are refused when
// they form a whole path step, so "..x.png" passes while "a/.." does not.
TEST(FileUtils, FullPathRefusesAbsoluteNamesAndParentSteps) {
  eng::FileUtils::setAssetRoot("/assets");
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {"ship.png", "/assets/ship.png"},
      {"fonts/Arial.ttf", "/assets/fonts/Arial.ttf"},
      {"..x.png", "/assets/..x.png"},
      {"a/../b.png", ""},
      {"..", ""},
      {"../b.png", ""},
      {"a/..", ""},
      {"/etc/passwd", ""},
      {"", ""},
  };
  fakes::LogCapture log;
  for (const Case& c : cases) EXPECT_EQ(eng::FileUtils::fullPathForFilename(c.name), c.path) << c.name;
  // Three of the nine names are accepted; each of the other six brings one warning.
  EXPECT_EQ(log.warnings.size(), 6u);
  // The root outlives this test, and there is no fixture here to set it again.
  eng::FileUtils::setAssetRoot("");
}

TEST_F(PlistFile, ReadFileHonoursTheByteLimit) {
  write("ten.txt", "0123456789");
  EXPECT_EQ(eng::FileUtils::readFile("ten.txt", 10), "0123456789");
  // One byte over the limit gives no content at all, not the first 9 bytes; a file of exactly the
  // limit is still read.
  EXPECT_EQ(eng::FileUtils::readFile("ten.txt", 9), std::nullopt);
  EXPECT_EQ(eng::FileUtils::readFile("nothing.txt", 10), std::nullopt);
  EXPECT_EQ(eng::FileUtils::readFile(".", 10), std::nullopt) << "a folder is not a file";
}

}  // namespace
