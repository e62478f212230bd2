/*
 * Checks how settings files and environment variables decide the image library's static defaults:
 * the buffer size, the configuration file name and the font folder. The tests write win.ini, which
 * points to a second file, into the fixture's folder, call ReadConfiguration and then compare the
 * statics. Those statics outlive a test, so the fixture's destructor reads again from a folder
 * without settings.
 */
#include "imaging/config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/base/configdir.h"
#include "imaging/buffer.h"
#include "imaging/text/rfont.h"
#include "tests/support/env.h"
#include "tests/support/files.h"

namespace config_test {

using namespace rasteron;
using test_support::ScopedEnv;
using test_support::SettingsFolder;
using test_support::WriteFile;

namespace {

// Each test gets its own settings folder and leaves the library's values as
// a configuration-free start would.
class Config : public testing::Test {
protected:
  SettingsFolder dir;

  ~Config() override {
    // The override must still be in force during the read below. Member dir is destroyed only
    // after this body, so its path is still usable here.
    ScopedEnv empty("PIXMORA_CONFIG_DIR", dir / "none");
    ReadConfiguration();
  }

  // win.ini names cfg.ini, which holds the given text.
  std::string WriteConfig(const std::string& text) {
    const std::string cfg = dir / "cfg.ini";
    WriteFile(dir / "win.ini", "[QMX]\nconfig=" + cfg + "\n");
    WriteFile(cfg, text);
    return cfg;
  }
};

}  // namespace

TEST_F(Config, FolderComesFromTheEnvironment) {
  EXPECT_EQ(ConfigFolder(), dir.path());
  {
    ScopedEnv unset("PIXMORA_CONFIG_DIR", "");
    // Expecting one slash before pixmora shows that the trailing slash given here is not doubled.
    ScopedEnv xdg("XDG_CONFIG_HOME", "/x/conf/");
    EXPECT_EQ(ConfigFolder(), "/x/conf/pixmora");
    ScopedEnv relative("XDG_CONFIG_HOME", "rel");  // not absolute: ignored
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(ConfigFolder(), "/home/u/.config/pixmora");
  }
}

TEST_F(Config, NoEntryKeepsTheInitialValues) {
  // A value that is not the default, so that 256 below proves the read resets it.
  Buffer::default_x = 1;
  ReadConfiguration("/opt/pixmora/lib/");
  EXPECT_EQ(Buffer::default_x, 256);
  EXPECT_EQ(Buffer::default_y, 192);
  EXPECT_STREQ(Buffer::config_file, "");
  EXPECT_STREQ(RFont::path, "/opt/pixmora/lib/");
}

TEST_F(Config, LibraryFolderOfItsOwnFile) {
  ReadConfiguration();
  const std::string folder = LibraryFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder));
  EXPECT_STREQ(RFont::path, folder.c_str());
}

TEST_F(Config, LibraryInBinTakesTheSiblingFontsFolder) {
  struct Case {
    const char* library;
    const char* fonts;
  } cases[] = {
      {"/opt/Prog/Bin/", "/opt/Prog/FONTS/"}, {"/opt/Prog/bin", "/opt/Prog/FONTS/"}, {"/bin/", "/FONTS/"},
      {"/opt/cabin/", "/opt/cabin/"},         {"/opt/bin/x/", "/opt/bin/x/"},
  };
  // Only a last component equal to bin, in any case and with or without a final slash, is swapped
  // for FONTS; cabin merely ends in those letters, and in /opt/bin/x/ bin is not last.
  for (const Case& c : cases) {
    ReadConfiguration(c.library);
    EXPECT_STREQ(RFont::path, c.fonts) << c.library;
  }
}

TEST_F(Config, SetupSectionAndFontsFolder) {
  const std::string cfg = WriteConfig(
      "[config]\nsetup=Studio\n"
      "[studio.SETUP]\nwidth=800\n"  // no height: only the width changes
      "[dirs]\nfonts=/data/fonts\n");
  // Studio finds [studio.SETUP], so case does not matter. The fonts key wins over the bin rule,
  // which would give /opt/pixmora/FONTS/.
  ReadConfiguration("/opt/pixmora/bin/");
  EXPECT_STREQ(Buffer::config_file, cfg.c_str());
  EXPECT_EQ(Buffer::default_x, 800);
  EXPECT_EQ(Buffer::default_y, 192);
  EXPECT_STREQ(RFont::path, "/data/fonts/");

  // The unreadable width gives 256, not the 800 of the previous read, while height is still taken.
  WriteConfig("[config]\nsetup=a\n[a.setup]\nwidth=oops\nheight=64\n[dirs]\nfonts=/data/fonts/\n");
  ReadConfiguration("/opt/pixmora/bin/");
  EXPECT_EQ(Buffer::default_x, 256);
  EXPECT_EQ(Buffer::default_y, 64);
  EXPECT_STREQ(RFont::path, "/data/fonts/");
}

TEST_F(Config, MissingPiecesFallBack) {
  // The named file does not exist: values stay, fonts from the library folder.
  WriteFile(dir / "win.ini", "[qmx]\nCONFIG=" + dir / "nowhere.ini" + "\n");
  ReadConfiguration("/usr/lib/");
  EXPECT_EQ(Buffer::default_x, 256);
  EXPECT_STREQ(RFont::path, "/usr/lib/");
  EXPECT_STREQ(Buffer::config_file, (dir / "nowhere.ini").c_str());

  // No setup name, no fonts key.
  WriteConfig("[x.setup]\nwidth=5\n");
  // Nothing selects the x section, so its width of 5 is not used.
  ReadConfiguration("/usr/lib/");
  EXPECT_EQ(Buffer::default_x, 256);
  EXPECT_STREQ(RFont::path, "/usr/lib/");

  // A fonts path that does not fit is not cut to another folder.
  WriteConfig("[dirs]\nfonts=/" + std::string(300, 'f') + "\n");
  ReadConfiguration("/usr/lib/");
  EXPECT_STREQ(RFont::path, "/usr/lib/");
}

}  // namespace config_test
