/*
 * Plays short scripts through the player and compares what they leave behind: files in a temporary
 * folder, the text typed, the message boxes in Boxes and the text windows in Texts. Scripts reach
 * the folder through absolute paths or through a text variable that holds its path. Boxes, Texts
 * and the player's AbortFlag carry over from one play to the next within a test, so the tables of
 * cases reset what they check before each play. The later tests cover input that could block or
 * exhaust the player: a named pipe and a file of 100000 records.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/DateTime.h"
#include "tests/player/CommandFixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the sanitizer through __has_feature. The test is nested because a compiler
// without that macro could not parse the call in a single condition.
#define KEYLOOM_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro instead of offering the feature test.
#define KEYLOOM_ASAN 1
#endif
#ifdef KEYLOOM_ASAN
// Declared by hand, so no sanitizer header is needed. AddressSanitizer replaces malloc, and the C
// library's own count would then miss the program's blocks.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace player {
namespace {

namespace fs = std::filesystem;

// Bytes the program holds on its heap now.
std::size_t HeapInUse() {
#ifdef KEYLOOM_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  // mallinfo2 counts in size_t, where the older mallinfo uses int and can wrap on a large heap.
  return mallinfo2().uordblks;
#endif
}

class FileCommandTest : public CommandFixture, public ::testing::Test {
 protected:
  // Builds a whole loop from its parts. The numbers are passed as text because the script wants
  // them zero-padded: kind ADF, variable 001, first 000003, count 000002 and body x give
  // "<ADFBEG:001:000003:000002:file>x<ADFEND>".
  std::string Loop(std::string_view kind, std::string_view var, std::string_view first, std::string_view count,
                   std::string_view file, std::string_view body) {
    // Any kind other than ADF gets the BTF end token.
    const bool delimited = kind == "ADF";
    return "<" + std::string(kind) + "BEG:" + std::string(var) + ":" + std::string(first) + ":" +
           std::string(count) + ":" + std::string(file) + ">" + std::string(body) + (delimited ? "<ADFEND>" : "<BTFEND>");
  }
};

// The first play runs four commands in one script, so their order matters: the copy must come
// before the rename, which takes one.txt away. Deleting the absent nothing.txt must pass without a
// box.
TEST_F(FileCommandTest, FolderAndFileCommandsChangeTheDisk) {
  fs::create_directories(folder.File("a/b"));
  player.State.TextVariables[3] = folder.Path();
  folder.Write("one.txt", "1");
  PlayTyped("<MKDIR:%T3%/a/b/c/d><COPYFILE:%T3%/one.txt;%T3%/two.txt><RENFILE:%T3%/one.txt;%T3%/a/three.txt>"
       "<DELFILE:%T3%/nothing.txt>");
  EXPECT_TRUE(fs::is_directory(folder.File("a/b/c/d")));
  EXPECT_EQ(folder.Read("two.txt"), "1");
  EXPECT_EQ(folder.Read("a/three.txt"), "1");
  EXPECT_FALSE(fs::exists(folder.File("one.txt")));
  PlayTyped("<DELFILE:%T3%/two.txt>");
  EXPECT_FALSE(fs::exists(folder.File("two.txt")));
  EXPECT_TRUE(Boxes.empty());

  // A folder that cannot be made names the first prefix that failed.
  folder.Write("plain", "");
  PlayTyped("<MKDIR:" + folder.File("plain/x/y") + ">");
  EXPECT_EQ(Boxes, std::vector<std::string>{"Create Folder Failed: Folder \"" + folder.File("plain/") +
                                            "\" could not be created."});
}

// The first flag letter sends the line to the error log, the second puts date and time before it.
// The path and the message are parted by the \x01 character, which also closes the message.
TEST_F(FileCommandTest, LogLinesGoToTheirFileOrTheErrorLog) {
  const std::string log = folder.File("run.log");
  // Taken before the play and compared exactly, so the desktop clock must still give the same date
  // and time text when the stamped line is written.
  const double now = desktop.Now();
  PlayTyped("<LOGFILE:NN:" + log + "\x01plain\x01><LOGFILE:NY:" + log + "\x01stamped\x01>");
  EXPECT_EQ(folder.Read("run.log"),
            "plain\r\n" + base::ShortDateText(now) + " " + base::LongTimeText(now) + " stamped\r\n");
  // With the error-log flag the file part does not matter.
  PlayTyped("<LOGFILE:YN:" + log + "\x01to the error log\x01>");
  EXPECT_NE(folder.Read("ERRORLOG.TXT").find(" to the error log\r\n"), std::string::npos);
  EXPECT_EQ(folder.Read("run.log").find("error log"), std::string::npos);

  // Logging creates a missing file but not a missing folder, so this line is lost and a box says
  // so.
  PlayTyped("<LOGFILE:NN:" + folder.File("none/x.log") + "\x01lost\x01>");
  EXPECT_EQ(Boxes, std::vector<std::string>{"Log Message To File: Could not add message to " +
                                            folder.File("none/x.log") + ".  Most likely due to an anvalid file name."});
}

TEST_F(FileCommandTest, DelimitedLoopsPlayTheirBodyForEachRecordAsked) {
  // The second record has a doubled quote inside a field, which must come out as one quote. The
  // third has only two fields, so %T3% must be emptied there and not keep the "y" of the record
  // before.
  folder.Write("data.csv",
               "\"r1\",\"a\",\"x\"\r\n\"r2\",\"say \"\"hi\"\"\",\"y\"\r\n\"r3\",\"c\"\r\n\"r4\",\"d\",\"w\"\r\n\"r5\",\"e\",\"v\"\r\n");
  const std::string file = folder.File("data.csv");
  const std::string body = "%T1%-%T2%-%T3%|";
  // First counts records from 1, and a count of zero means up to the end of the file. First 3 with
  // count 2 plays r3 and r4; first 4 with count 9 plays r4 and r5 and stops quietly at the end.
  const struct {
    const char* First;
    const char* Count;
    const char* Typed;
  } cases[] = {
      {"000001", "000000", "r1-a-x|r2-say \"hi\"-y|r3-c-|r4-d-w|r5-e-v|"},
      {"000003", "000002", "r3-c-|r4-d-w|"},
      {"000003", "000000", "r3-c-|r4-d-w|r5-e-v|"},
      {"000004", "000009", "r4-d-w|r5-e-v|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.First) + " " + c.Count);
    // The period after the loop shows that play goes on behind the end token.
    EXPECT_EQ(PlayTyped(Loop("ADF", "001", c.First, c.Count, file, body) + "."), std::string(c.Typed) + ".");
  }
  // Fields past variable 99 are dropped.
  EXPECT_EQ(PlayTyped(Loop("ADF", "098", "000001", "000001", file, "%T98%%T99%")), "r1a");
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(FileCommandTest, TextLoopsStoreEachWholeLine) {
  // Quotes and commas are plain text to this loop: the whole line lands in one variable, without
  // its line end.
  folder.Write("lines.txt", "one, \"two\"\r\nthree\r\n");
  player.State.TextVariables[9] = folder.Path();
  EXPECT_EQ(PlayTyped(Loop("BTF", "007", "000001", "000000", "%T9%/lines.txt", "[%T7%]")), "[one, \"two\"][three]");
}

// A missing or badly formatted file ends the text in hand: a repeat's body
// or a text file played, and what follows them plays; a missing end token
// (and a variable outside the bank) stops the whole macro.
TEST_F(FileCommandTest, LoopErrorsEndTheTextInHandAndAMissingEndTheMacro) {
  // The quote is never closed, which makes the record badly formatted.
  folder.Write("bad.csv", "\"open\n");
  folder.Write("good.csv", "\"a\"\n");
  const struct {
    std::string Script;
    std::string Box;   // a message window
    std::string Text;  // a text window
    // Tells whether AbortFlag is left set. It stays false for missing and badly formatted files,
    // although their messages also say that the macro will abort.
    bool Aborts;
  } cases[] = {
      {Loop("ADF", "001", "000001", "000000", folder.File("none.csv"), "x") + "y",
       "Process ASCII Delimited File Failed: Specified file of \"" + folder.File("none.csv") +
           "\" could not be found on your computer. Macro will abort.",
       "", false},
      {Loop("BTF", "001", "000001", "000000", folder.File("none.csv"), "x") + "y",
       "Process Text File Failed: Specified file of \"" + folder.File("none.csv") +
           "\" could not be found on your computer. Macro will abort.",
       "", false},
      {Loop("ADF", "001", "000001", "000000", folder.File("bad.csv"), "x") + "y", "",
       "Process ASCII Delimited File Failed: The specified file of \"" + folder.File("bad.csv") +
           "\" does not appear to be a properly formatted ASCII delimited file. An ASCII delimited file requires a "
           "unique format of each field being surrounded by double quotes and seperated by a comma.  Macro will "
           "abort.",
       false},
      {"<ADFBEG:001:000001:000000:" + folder.File("good.csv") + ">xy", "",
       "Process ASCII Delimited File Failed: No \"Ending Statement\" specified for ending the processing of the ASCII "
       "Delimited File.  Place the \"ASCII File Process End\" command in your macro. This macro will abort.",
       true},
      {"<BTFBEG:001:000001:000000:" + folder.File("good.csv") + ">xy", "",
       "Process Text File Failed: No \"Ending Statement\" specified for ending the processing of the Text File.  "
       "Place the \"Text File Process End\" command in your macro. This macro will abort.",
       true},
      {Loop("ADF", "100", "000001", "000000", folder.File("good.csv"), "x") + "y",
       "Process ASCII Delimited File Failed: T100 is not a valid variable name.", "", true},
      {Loop("BTF", "000", "000001", "000000", folder.File("good.csv"), "x") + "y",
       "Process Text File Failed: T0 is not a valid variable name.", "", true},
  };
  for (const auto& c : cases) {
    folder.Write("inner.txt", c.Script);
    // The script alone, then inside a repeat and inside a text file, each
    // followed by "z".
    const struct {
      std::string Script;
      std::string Typed;
    } plays[] = {
        {c.Script, ""},
        {"<REPEAT:0001>" + c.Script + "<ENDREP>z", c.Aborts ? "" : "z"},
        {"<TFILE:" + folder.File("inner.txt") + ">z", c.Aborts ? "" : "z"},
    };
    // The outer "z" tells the two outcomes apart: it is typed when only the inner text ended, and
    // missing when the whole macro stopped. The "x" and "y" of the script itself are typed in
    // neither case.
    for (const auto& p : plays) {
      SCOPED_TRACE(p.Script);
      Boxes.clear();
      Texts.clear();
      // An aborting case leaves the flag set, which would spoil the check of the next play.
      player.State.AbortFlag = false;
      EXPECT_EQ(PlayTyped(p.Script), p.Typed);
      EXPECT_EQ(player.State.AbortFlag, c.Aborts);
      // A case fills either Box or Text, and the one filled decides which list is examined.
      const std::vector<std::string>& told = c.Box.empty() ? Texts : Boxes;
      // Stops here on an empty list, since front() on it would be undefined.
      ASSERT_FALSE(told.empty());
      EXPECT_EQ(told.front(), c.Box.empty() ? c.Text : c.Box);
    }
  }
}

// A named pipe given to a command that reads or writes a named file is
// refused at once, with the command's own failure: nothing waits for a
// writer or a reader that never comes.
TEST_F(FileCommandTest, APipeIsRefusedAtOnceByEveryFileCommand) {
  const std::string pipe = folder.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Should a command wait on the pipe all the same, its other end is opened
  // after a while, so that the test fails instead of hanging.
  std::atomic<bool> done{false}, rescued{false};
  // Gives the commands five seconds (100 waits of 50 ms), then opens the pipe again and again
  // until the test is done, because a later command may get stuck as well.
  std::thread watchdog([&] {
    for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    while (!done) {
      rescued = true;
      // Opening for both reading and writing supplies whichever end a blocked command is waiting
      // for, and on Linux it does not block itself.
      const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // Closing again lets a command that is reading see the end of the file.
      if (fd >= 0) ::close(fd);
    }
  });
  const std::string unreadable =
      "Process ASCII Delimited File Failed: The specified file of \"" + pipe +
      "\" does not appear to be a properly formatted ASCII delimited file. An ASCII delimited file requires a unique "
      "format of each field being surrounded by double quotes and seperated by a comma.  Macro will abort.";
  // The refusals differ by command: the clipboard, text file and text loop commands say nothing
  // and play goes on, the delimited loop reports a bad format and drops the "y" after it, and
  // logging shows its usual box.
  const struct {
    std::string Script;
    std::string Typed;
    std::string Told;  // the box or text window, if any
  } cases[] = {
      {"<CLIPF:" + pipe + ">a", "a", ""},
      {"<TFILE:" + pipe + ">a", "a", ""},
      {Loop("BTF", "001", "000001", "000000", pipe, "x") + "y", "y", ""},
      {Loop("ADF", "001", "000001", "000000", pipe, "x") + "y", "", unreadable},
      {"<LOGFILE:NN:" + pipe + "\x01line\x01>a", "a",
       "Log Message To File: Could not add message to " + pipe + ".  Most likely due to an anvalid file name."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    Boxes.clear();
    Texts.clear();
    EXPECT_EQ(PlayTyped(c.Script), c.Typed);
    // Both lists are joined so that a message of the wrong kind, or a second one, fails the
    // comparison too.
    std::vector<std::string> told = Boxes;
    told.insert(told.end(), Texts.begin(), Texts.end());
    EXPECT_EQ(told, c.Told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Told});
    EXPECT_FALSE(rescued) << "the command waited on the pipe";
  }
  // Must come before the join, or the watchdog would loop forever. For the same reason nothing
  // between starting the thread and joining it may return early, as an ASSERT would: destroying a
  // thread that is still joinable ends the program.
  done = true;
  watchdog.join();
}

TEST_F(FileCommandTest, ALoopOverAHundredThousandLinesRunsInBoundedMemory) {
  {
    // The inner block closes the stream, so the whole file is on disk before its size is checked.
    // Each record takes 87 bytes plus the digits of its number, about 9.2 million bytes in all.
    std::ofstream out(folder.File("big.csv"), std::ios::binary);
    const std::string filler(80, 'f');
    for (int i = 0; i < 100000; ++i) out << "\"" << i << "\",\"" << filler << "\"\r\n";
  }
  ASSERT_GT(fs::file_size(folder.File("big.csv")), 8000000u);
  // The body waits a millisecond, so the heap can be looked at while the
  // loop runs.
  std::size_t peak = 0;
  const std::size_t before = HeapInUse();
  // Looks at the heap thirteen times, at 1000, 8919 and so on up to 96028 ms. The 100000 waits of
  // one millisecond keep the loop running past the last of them.
  for (int ms = 1000; ms < 100000; ms += 7919) desktop.After(ms, [&] { peak = std::max(peak, HeapInUse()); });
  player.DoMacro(Loop("ADF", "001", "000001", "000000", folder.File("big.csv"), "<MSD:0001>"));
  // Records are numbered from 0, so this value shows that the loop reached the last one.
  EXPECT_EQ(player.State.TextVariables[1], "99999");
  // Fails if no sample was taken, in which case the limit below would prove nothing.
  EXPECT_GT(peak, 0u);
  // The allowance is about a ninth of the file, so holding all the records in memory would exceed
  // it.
  EXPECT_LT(peak, before + 1000000);
}

}  // namespace
}  // namespace player
