// Choosing an icon: the picture lands in the Icons folder under a name the
// record can hold, and the record never names a file that is not there.
#include "editor/main/IconFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace editor {
namespace {

TEST(ChooseIcon, CopiesUnderAUniqueShortName) {
  testsupport::TempFolder tmp;
  const std::string data = tmp.File("data");
  std::filesystem::create_directories(tmp.File("pics"));
  tmp.Write("pics/Printer.ico", "P1");
  tmp.Write("pics/My Big Picture.png", "B1");
  tmp.Write("pics/x.txt", "T");
  tmp.Write("pics/éé.ICO", "E");

  struct Case {
    const char* Name;
    std::string Picture;
    std::string IconName;
    std::string Error;
    std::string Content;  // of the named file
  };
  const std::vector<Case> cases = {
      {"a short name is kept; the Icons folder is made", tmp.File("pics/Printer.ico"), "Printer.ico", "", "P1"},
      {"the same picture again is the same file", tmp.File("pics/Printer.ico"), "Printer.ico", "", "P1"},
      {"a long name is cut to 12 characters", tmp.File("pics/My Big Picture.png"), "MyBigPic.png", "", "B1"},
      {"a picture already in the Icons folder stays where it is", data + "/Icons/MyBigPic.png", "MyBigPic.png", "",
       "B1"},
      {"a name without plain characters", tmp.File("pics/\xe9\xe9.ICO"), "ICON.ICO", "", "E"},
      {"not a picture", tmp.File("pics/x.txt"), "", "Invalid file type selected.", ""},
      {"a picture that cannot be read", tmp.File("pics/gone.png"), "", "Icon could not be opened.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const IconChoice got = ChooseIcon(data, c.Picture);
    EXPECT_EQ(got.IconName, c.IconName);
    EXPECT_EQ(got.Error, c.Error);
    EXPECT_LE(got.IconName.size(), kMaxIconName);
    if (!got.IconName.empty()) {
      EXPECT_EQ(tmp.Read("data/Icons/" + got.IconName), c.Content);
    }
  }

  // Different pictures of one name get numbered names.
  tmp.Write("pics/Printer.ico", "P2");
  EXPECT_EQ(ChooseIcon(data, tmp.File("pics/Printer.ico")).IconName, "Printer1.ico");
  tmp.Write("pics/My Big Picture.png", "B2");
  EXPECT_EQ(ChooseIcon(data, tmp.File("pics/My Big Picture.png")).IconName, "MyBigPi1.png");
  EXPECT_EQ(tmp.Read("data/Icons/Printer.ico"), "P1");
  EXPECT_EQ(tmp.Read("data/Icons/Printer1.ico"), "P2");
}

}  // namespace
}  // namespace editor
