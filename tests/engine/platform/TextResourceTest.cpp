// Text resources by name: found, missing, refused names, unreadable and oversized files.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Settings.h"
#include "engine/platform/TextResource.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby {
namespace {

// Puts a fresh folder in place as the content folder for each test, fills it with files and loads
// them by folder and name. The checks tell three outcomes apart: loaded with text, Missing with no
// error, and Failed with an error that says why. The override is shared static state, so it is set
// before each test body and cleared after it.
class TextResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Write does not create parent folders, so game and game/sub must exist first.
    std::filesystem::create_directories(content.File("game/sub"));
    ContentFolder::SetOverride(content.path());
  }
  // Runs before content is destroyed, so the override is cleared while its folder still exists.
  void TearDown() override { ContentFolder::SetOverride(""); }
  testing::TempFolder content;
};

TEST_F(TextResourceTest, FindsJsonBeforeTextAndReportsAbsentNamesAsMissing) {
  content.Write("game/config.json", R"({"a":1})");
  content.Write("game/config.txt", "plain");
  content.Write("game/notes.txt", "just text");
  content.Write("game/sub/deep.json", "[]");
  TextResource config = TextResources::Load("game", "config");
  ASSERT_TRUE(config.loaded());
  // Both config.json and config.txt exist; getting the JSON text shows which extension is tried
  // first.
  EXPECT_EQ(config.text, R"({"a":1})");
  EXPECT_EQ(TextResources::Load("game", "notes").text, "just text");
  EXPECT_EQ(TextResources::Load("game/sub", "deep").text, "[]");
  TextResource none = TextResources::Load("game", "absent");
  EXPECT_EQ(none.status, TextResource::Status::Missing);
  EXPECT_TRUE(none.error.empty());
}

TEST_F(TextResourceTest, NamesThatCouldLeaveTheContentFolderFailWithoutReading) {
  // A file the bad names would reach if they were joined as paths.
  content.Write("secret.json", "{}");
  struct Case {
    const char* folder;
    const char* name;
  } cases[] = {{"game", "../secret"}, {"game/..", "secret"}, {"/etc", "passwd"},
               {"game", ""},          {"game", ".hidden"},   {"game//sub", "deep"},
               {"game", "a/b"},       {"game", "a\\b"},      {"game", "x\nname"}};
  for (const Case& c : cases) {
    TextResource r = TextResources::Load(c.folder, c.name);
    // Failed rather than Missing shows that the name itself was refused: game/sub/deep is not
    // written in this test, so a lookup would have reported Missing.
    EXPECT_EQ(r.status, TextResource::Status::Failed) << c.folder << " " << c.name;
    EXPECT_NE(r.error.find("is not a text resource name"), std::string::npos) << r.error;
  }
}

TEST_F(TextResourceTest, UnreadableOrOversizedResourcesFailNamingTheProblem) {
  // A directory with a resource's file name: the path exists, so the result is a failure and not a
  // missing resource.
  std::filesystem::create_directories(content.File("game/folder.json"));
  TextResource folder = TextResources::Load("game", "folder");
  EXPECT_EQ(folder.status, TextResource::Status::Failed);
  EXPECT_FALSE(folder.error.empty());
  // One byte over the limit is enough to be refused, and no partial text is handed back.
  content.Write("game/big.json", std::string(TextResources::kMaxBytes + 1, ' '));
  TextResource big = TextResources::Load("game", "big");
  EXPECT_EQ(big.status, TextResource::Status::Failed);
  EXPECT_NE(big.error.find("MiB"), std::string::npos) << big.error;
  EXPECT_TRUE(big.text.empty());
}

}  // namespace
}  // namespace cubby
