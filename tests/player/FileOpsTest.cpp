/*
 * Calls the file functions directly on a fresh temporary folder for each test, without a player or
 * a script. The functions report failure through their results: false, an empty optional, or for
 * CreateFolder the prefix that could not be made.
 */
#include "player/FileOps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace player {
namespace {

// Gives the permission bits alone, without the file type. A path that cannot be examined gives 0.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

TEST(FileOps, CreateFolderMakesTheMissingParents) {
  testsupport::TempFolder dir;
  std::filesystem::create_directories(dir.File("a/b"));
  // An empty result means success here; a value names the folder that failed.
  EXPECT_EQ(CreateFolder(dir.File("a/b/c/d")), std::nullopt);
  EXPECT_TRUE(FolderExists(dir.File("a/b/c/d")));
  EXPECT_TRUE(FolderExists(dir.File("a/b/c/")));
  EXPECT_EQ(CreateFolder(dir.File("a/b/c/d/")), std::nullopt);  // there already

  // A file in the way: the first prefix that could not be made is named.
  dir.Write("plain", "x");
  // The prefix comes back with its trailing slash, and the deeper e and f are not mentioned.
  EXPECT_EQ(CreateFolder(dir.File("plain/e/f")), dir.File("plain/"));
  EXPECT_FALSE(FolderExists(dir.File("plain")));
  EXPECT_TRUE(FolderExists("/"));
}

TEST(FileOps, CopyOverwritesRenameDoesNot) {
  testsupport::TempFolder dir;
  dir.Write("src", "new");
  dir.Write("dst", "old");
  EXPECT_TRUE(CopyFileOver(dir.File("src"), dir.File("dst")));
  EXPECT_EQ(dir.Read("dst"), "new");

  dir.Write("keep", "kept");
  // The refused rename must also leave src in place, since the rename to "moved" below still needs
  // it.
  EXPECT_FALSE(RenameFile(dir.File("src"), dir.File("keep")));
  EXPECT_EQ(dir.Read("keep"), "kept");
  EXPECT_TRUE(RenameFile(dir.File("src"), dir.File("moved")));
  EXPECT_EQ(dir.Read("moved"), "new");

  EXPECT_TRUE(DeleteFile(dir.File("moved")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("moved")));
  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_FALSE(DeleteFile(dir.File("folder")));
}

TEST(FileOps, TextLinesGoToFilesOnlyTheirOwnerReads) {
  testsupport::TempFolder dir;
  EXPECT_FALSE(WriteTextLine(dir.File("clip.txt"), "x", true));  // appending never creates
  EXPECT_FALSE(std::filesystem::exists(dir.File("clip.txt")));
  EXPECT_TRUE(WriteTextLine(dir.File("clip.txt"), "first", false));
  // Group and others get no access, though the usual umask would let them read a new file.
  EXPECT_EQ(ModeOf(dir.File("clip.txt")), 0600u);
  EXPECT_TRUE(WriteTextLine(dir.File("clip.txt"), "second", true));
  EXPECT_EQ(dir.Read("clip.txt"), "first\r\nsecond\r\n");
  EXPECT_TRUE(WriteTextLine(dir.File("clip.txt"), "third", false));
  EXPECT_EQ(dir.Read("clip.txt"), "third\r\n");

  // Unlike WriteTextLine when appending, this creates the file on first use.
  EXPECT_TRUE(AppendLogLine(dir.File("run.log"), "one"));
  EXPECT_TRUE(AppendLogLine(dir.File("run.log"), "two"));
  EXPECT_EQ(dir.Read("run.log"), "one\r\ntwo\r\n");
  EXPECT_FALSE(AppendLogLine(dir.File("no/such/folder.log"), "lost"));
}

TEST(FileOps, ScriptTextFilesLoseAFinalCtrlZ) {
  testsupport::TempFolder dir;
  // The literal is split because c is a hex digit and would otherwise be read as part of the
  // escape. The length of 5 counts both control characters.
  dir.Write("a.txt", std::string("ab\x1A" "c\x1A", 5));
  // Only the last byte goes; the same character in the middle stays.
  EXPECT_EQ(ReadScriptTextFile(dir.File("a.txt")), std::string("ab\x1A" "c", 4));
  EXPECT_EQ(ReadScriptTextFile(dir.File("missing.txt")), std::nullopt);
}

}  // namespace
}  // namespace player
