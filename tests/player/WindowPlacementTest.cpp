// Where the size and position tokens put a window, and how a launch text
// becomes a program with its arguments.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "player/WindowPlacement.h"
#include "tests/support/TempFolder.h"

namespace {

using foundation::TokenId;
using platform::Rect;

// Checks the placing of windows and the planning of launches through their return values alone: no
// window is moved and no program started. Placement turns a token, two numbers, the window's
// rectangle and the screen size into a new rectangle. Launch planning splits the parameters, looks
// a bare name up along a given path, and decides whether the file is run or opened as a document.
// The launch tests use real files in temporary folders, since the answer depends on mode bits and
// content.
TEST(WindowPlacement, EveryRowOnA400By300Window) {
  // Rectangles are left, top, right, bottom, so this one is 400 wide and 300 high.
  const Rect window{100, 50, 500, 350};
  const platform::Size screen{1000, 800};
  struct Case {
    TokenId Id;
    int A, B;
    Rect Placed;
  };
  // Size tokens keep the top left corner, position tokens keep the size. A percentage of size is
  // taken from the window, one of position from the screen: WPos2Per 10, -5 moves by 100 and -40,
  // from (100, 50) to (200, 10). Centring halves the space left over, (1000 - 400) / 2 = 300.
  // Nothing is held to the screen: WPos2 at 700 ends at 1000, below the 800 of height.
  const Case cases[] = {
      {TokenId::WSize, 640, 480, {100, 50, 740, 530}},
      {TokenId::WSizePix, 50, -20, {100, 50, 550, 330}},  // 450 x 280
      {TokenId::WSizePer, 50, 50, {100, 50, 700, 500}},   // 600 x 450
      {TokenId::WSizePer, -33, 0, {100, 50, 368, 350}},   // 400 - 132
      {TokenId::WPos, 10, 20, {10, 20, 410, 320}},
      {TokenId::WPos2, -5, 700, {-5, 700, 395, 1000}},
      {TokenId::WPos2Pix, -100, 10, {0, 60, 400, 360}},
      {TokenId::WPos2Per, 10, -5, {200, 10, 600, 310}},
      {TokenId::WPos2TL, 0, 0, {0, 0, 400, 300}},
      {TokenId::WPos2TC, 0, 0, {300, 0, 700, 300}},
      {TokenId::WPos2TR, 0, 0, {600, 0, 1000, 300}},
      {TokenId::WPos2LC, 0, 0, {0, 250, 400, 550}},
      {TokenId::WPos2CC, 0, 0, {300, 250, 700, 550}},
      {TokenId::WPos2RC, 0, 0, {600, 250, 1000, 550}},
      {TokenId::WPos2BL, 0, 0, {0, 500, 400, 800}},
      {TokenId::WPos2BC, 0, 0, {300, 500, 700, 800}},
      {TokenId::WPos2BR, 0, 0, {600, 500, 1000, 800}},
  };
  for (const Case& c : cases) {
    const auto placed = player::PlacedWindow(c.Id, c.A, c.B, window, screen);
    ASSERT_TRUE(placed);
    EXPECT_EQ(*placed, c.Placed) << static_cast<int>(c.Id) << " " << c.A << "," << c.B;
  }
  // A token that gives no rectangle yields an empty result, so callers must test it before use.
  EXPECT_FALSE(player::PlacedWindow(TokenId::WMax, 0, 0, window, screen));
}

TEST(WindowPlacement, ParametersSplitLikeACommandLine) {
  using V = std::vector<std::string>;
  EXPECT_EQ(player::SplitParameters(""), V{});
  EXPECT_EQ(player::SplitParameters("  -a  b "), (V{"-a", "b"}));
  // Quotes keep spaces together and are themselves dropped; an empty pair still counts as an
  // argument.
  EXPECT_EQ(player::SplitParameters("\"My Documents/a b.txt\" -x \"\""), (V{"My Documents/a b.txt", "-x", ""}));
  // No shell reads the text, so the semicolon and $HOME stay ordinary characters.
  EXPECT_EQ(player::SplitParameters("x;rm -rf $HOME"), (V{"x;rm", "-rf", "$HOME"}));
}

TEST(WindowPlacement, ProgramsAreFoundAlongThePath) {
  testsupport::TempFolder bin, docs;
  bin.Write("kltool", "#!/bin/sh\n");
  ::chmod(bin.File("kltool").c_str(), 0755);
  bin.Write("notes", "not a program");
  docs.Write("report.txt", "text");
  // The first folder does not exist, so the search must go on past it.
  const std::string path = "/nonexistent/folder:" + bin.Path();

  EXPECT_EQ(player::FindOnPath("kltool", path), bin.File("kltool"));
  EXPECT_EQ(player::FindOnPath("notes", path), std::nullopt);  // not executable

  const player::StartPlan tool = player::PlanStart("kltool", "-v \"two words\"", path);
  EXPECT_TRUE(tool.Program);
  EXPECT_EQ(tool.File, bin.File("kltool"));
  EXPECT_EQ(tool.Args, (std::vector<std::string>{"-v", "two words"}));

  const player::StartPlan doc = player::PlanStart(docs.File("report.txt"), "", path);
  EXPECT_FALSE(doc.Program);
  // The answer to a failed launch depends on the plan: 31 for this document, 2 for the missing
  // program below.
  EXPECT_EQ(player::LaunchFailureAnswer(doc), 31);
  const player::StartPlan web = player::PlanStart("http://example.com/a b", "", path);
  EXPECT_FALSE(web.Program);

  const player::StartPlan missing = player::PlanStart("nosuchprogram", "a", path);
  // A name found nowhere stays a program under the name as given, so the launch itself fails and
  // reports the file as not found.
  EXPECT_TRUE(missing.Program);
  EXPECT_EQ(missing.File, "nosuchprogram");
  EXPECT_EQ(player::LaunchFailureAnswer(missing), 2);
  EXPECT_EQ(player::LaunchFailureReason(2), "the specified file was not found.");
  EXPECT_EQ(player::LaunchFailureReason(42), "of an unknown Error #42.");
}

// A launch runs a file only when it is executable and of a program type,
// as a file manager decides; a document type goes to the desktop's opener
// even with the execute bit (every file on a FAT, NTFS or SMB mount has it).
TEST(WindowPlacement, OnlyExecutableProgramTypesRunEveryDocumentOpens) {
  testsupport::TempFolder files;
  const std::string script = "#!/bin/sh\necho ran\n";
  std::string elf;
  {
    std::ifstream in("/bin/true", std::ios::binary);
    elf.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x7f
  // escape.
  ASSERT_EQ(elf.rfind("\x7f" "ELF", 0), 0u);
  const struct {
    const char* Name;
    // A std::string, since the ELF bytes contain NULs that would end a C string early.
    std::string Content;
    mode_t Mode;
    bool Program;
  } cases[] = {
      {"notes.txt", script, 0755, false},  {"NOTES.TXT", script, 0755, false}, {"guide.pdf", script, 0755, false},
      {"photo.png", script, 0755, false},  {"tool.sh", script, 0755, true},     {"tool", script, 0755, true},
      {"tool.py", script, 0755, true},     {"program", elf, 0755, true},        {"program.bin", elf, 0755, true},
      {"readme", "plain text\n", 0755, false}, {"report", "%PDF-1.4\n", 0755, false}, {"sheet", "PK\x03\x04", 0755, false},
      {"letter.txt", "Dear Ann", 0644, false}, {"tool2.sh", script, 0644, false}, {"empty", "", 0755, false},
  };
  // Both the mode and the type must agree: tool2.sh lacks the execute bit, while notes.txt has it
  // and script content but is ruled out by its ending, in either case of letters. Names without an
  // ending are judged by content, so "tool" runs and "report" opens.
  for (const auto& c : cases) {
    files.Write(c.Name, c.Content);
    ASSERT_EQ(::chmod(files.File(c.Name).c_str(), c.Mode), 0);
    EXPECT_EQ(player::IsProgramFile(files.File(c.Name)), c.Program) << c.Name;
    const player::StartPlan plan = player::PlanStart(files.File(c.Name), "", "");
    EXPECT_EQ(plan.Program, c.Program) << c.Name;
    EXPECT_EQ(plan.File, files.File(c.Name)) << c.Name;
    // Named bare and found along the path, the file is started or opened just the same.
    const player::StartPlan bare = player::PlanStart(c.Name, "", files.Path());
    EXPECT_EQ(bare.Program, c.Program) << c.Name;
    // This holds for letter.txt and tool2.sh too, so the lookup of a bare name also finds files
    // that are not executable, which FindOnPath alone passes over.
    EXPECT_EQ(bare.File, files.File(c.Name)) << c.Name;
  }
  // A folder usually carries execute bits as well, so the mode alone would let it through.
  EXPECT_FALSE(player::IsProgramFile(files.Path()));  // a folder
  EXPECT_FALSE(player::IsProgramFile(files.File("missing")));
}

}  // namespace
