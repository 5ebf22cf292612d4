/*
 * Plays commands that run, delete, switch on or off and swap macros, and compares the places that
 * must agree afterwards: the macro file, the table in glob, the hook library's copy of it and the
 * calls recorded by the monitor. Macros loaded by a test are numbered from 6, after five system
 * macros, and both the table and the menus refer to them by that number. The recorded calls are
 * compared in order, so a change in the sequence of a rebuild fails here too.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/Cipher.h"
#include "foundation/SyncRec.h"
#include "tests/player/CommandFixture.h"

namespace player {
namespace {

namespace gd = hook::gd;
using Calls = std::vector<std::string>;

class MacroCommandTest : public CommandFixture, public ::testing::Test {
 protected:
  // Reads from the macro store, not from the table in glob. A failed read marks the test as failed
  // and still returns a default record.
  foundation::TMacroRec FileRecord(int n) {
    foundation::TMacroRec rec;
    EXPECT_TRUE(store.GetMacroRec(n, rec));
    return rec;
  }
  // The items are macro numbers. They are copied without a bounds check, so a test must not pass
  // more than MenuItems can hold.
  static foundation::TMacroRec Menu(std::string_view nickname, foundation::TScopeCode scope,
                                    std::vector<std::uint16_t> items) {
    foundation::TMacroRec m = Macro(nickname, "");
    m.Scope = scope;
    m.IconName = "MENU";
    m.MenuCount = static_cast<std::uint16_t>(items.size());
    std::copy(items.begin(), items.end(), m.MenuItems.begin());
    return m;
  }
  // Entries beyond MenuCount are left out, so stale ones do not affect a comparison.
  static std::vector<std::uint16_t> Items(const foundation::TMacroRec& m) {
    return {m.MenuItems.begin(), m.MenuItems.begin() + m.MenuCount};
  }
  // Another user holds the network lock.
  void LockedByAnotherUser() {
    program.Settings.NetworkMode = true;
    lock.OpenSyncFile();
    // Keeps the count this side saw last and changes only the state and the time, so the record
    // says "in use" as of now.
    lock.SyncRec = {lock.LastSeenCount, foundation::ssInUse, desktop.Now()};
    ASSERT_TRUE(lock.WriteSyncRecord());
  }
};

TEST_F(MacroCommandTest, OtherMacrosFilesAndEncipheredTextPlayAsScript) {
  LoadMacros({Macro("Greet", "hi<TAB>%T4%"), Macro("Caller", "[<MACRUN:Greet>]")});
  // Serves twice: as text typed by the macro Greet and as the name of the macro to run.
  player.State.TextVariables[4] = "Greet";
  folder.Write("script.txt", "file<ENTER>\x1A");
  foundation::TBrisEncryption cipher;
  base::ShortString<> secret;
  // The plain text contains a token, to show whether deciphered text is played or merely typed.
  ASSERT_EQ(foundation::EncryptIt(cipher, program.Settings, "pw<TAB>", secret), foundation::TCipherResult{});
  const struct {
    std::string Script;
    std::string Typed;
  } cases[] = {
      {"<MACRUN:Caller>", "[hi\tGreet]"},
      {"<MACRUN:%T4%>", "hi\tGreet"},
      {"<MACRUN:greet>.", "."},  // nicknames are compared exactly
      {"<TFILE:" + folder.File("script.txt") + ">", "file\r"},
      {"<TFILE:" + folder.File("none.txt") + ">.", "."},
      {"<ETEXT:" + secret.Str() + ">", "pw\t"},
      {"<ETEXT2:05:" + secret.Str() + ">", ""},
  };
  // ETEXT plays the deciphered script, so its token becomes a tab, while ETEXT2 types nothing. A
  // macro or file that is not found is passed over silently, and the period after it is still
  // typed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    EXPECT_EQ(PlayTyped(c.Script), c.Typed);
  }
  // ETEXT2:05 stored the deciphered script in variable 5 with its token unplayed.
  EXPECT_EQ(player.State.TextVariables[5], "pw<TAB>");
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(MacroCommandTest, AMacroThatRunsItselfStopsAtTheNestingLimitWithOneMessage) {
  LoadMacros({Macro("Loop", "a<MACRUN:Loop>b"), Macro("Ping", "<MACRUN:Pong>"), Macro("Pong", "p<MACRUN:Ping>")});
  // Each level types its "a" before it runs the next. The abort then drops every pending "b" and
  // the final "c", leaving exactly one "a" per level.
  EXPECT_EQ(PlayTyped("<MACRUN:Loop>c"), std::string(kMaxSourceNesting, 'a'));
  EXPECT_EQ(Boxes, Calls{"Macro Run Error: Macros, files and the clipboard play one another more than 64 levels "
                         "deep.  Macro will abort."});
  EXPECT_TRUE(player.State.AbortFlag);

  // Through another macro, and through the clipboard, alike.
  Boxes.clear();
  player.State.AbortFlag = false;
  // Ping and Pong take turns on the levels and only Pong types, so 64 levels give 32 letters.
  EXPECT_EQ(PlayTyped("<MACRUN:Ping>"), std::string(kMaxSourceNesting / 2, 'p'));
  EXPECT_EQ(Boxes.size(), 1u);
  Boxes.clear();
  player.State.AbortFlag = false;
  // The clipboard holds the very command that plays it, so it nests without any macro.
  desktop.Clipboard().SetText("<CLIPTYPE>");
  PlayTyped("<CLIPTYPE>");
  EXPECT_EQ(Boxes.size(), 1u);

  // The limit is counted per chain: the next play may nest as deep again.
  player.State.AbortFlag = false;
  EXPECT_EQ(PlayTyped("<MACRUN:Pong>"), std::string(kMaxSourceNesting / 2, 'p'));
}

// Before the deletion A is 6, B 7, C 8, Popup 9 and Float 10. Removing B moves the last three down
// by one, and the menus must follow: Popup's 10, 7, 6 becomes 9, 6, losing the entry for B, and
// Float's 9, 8 becomes 8, 7.
TEST_F(MacroCommandTest, DeletingAMacroRenumbersTheMenusAndRebuildsTheMonitor) {
  // Macros 6 … 10 after the five system macros.
  LoadMacros({Macro("A", "a"), Macro("B", "b"), Macro("C", "c", foundation::acTimedMacro),
              Menu("Popup", foundation::scPopupMenu, {10, 7, 6}), Menu("Float", foundation::scFloatingMenu, {9, 8})});
  PlayTyped("<MACDEL:B>");
  EXPECT_EQ(glob->Get(gd::MacroCount), 9);
  EXPECT_EQ(FileRecord(7).Nickname, "C");
  EXPECT_EQ(Items(FileRecord(8)), (std::vector<std::uint16_t>{9, 6}));
  EXPECT_EQ(Items(FileRecord(9)), (std::vector<std::uint16_t>{8, 7}));
  EXPECT_EQ(monitor.Calls, (Calls{"ClearMenuOnTop", "ClearMouse", "GetSwapFile", "SetHotKeys", "LoadUpFloaters",
                                  "LoadUpMouse", "TellEditor 21/0"}));

  // A timed macro recomputes the schedules, a menu its tray icons.
  monitor.Calls.clear();
  // The first eight calls belong to C, with CheckAndSetTime added because it is timed. The rest
  // belong to Popup, whose tray icons are cleared before the swap file is read and set up again
  // afterwards.
  PlayTyped("<MACDEL:C><MACDEL:Popup>");
  EXPECT_EQ(monitor.Calls,
            (Calls{"ClearMenuOnTop", "ClearMouse", "GetSwapFile", "SetHotKeys", "CheckAndSetTime", "LoadUpFloaters",
                   "LoadUpMouse", "TellEditor 21/0", "ClearMenuTaskIcon", "ClearMenuOnTop", "ClearMouse",
                   "GetSwapFile", "SetHotKeys", "DoMenuTaskIcon", "LoadUpFloaters", "LoadUpMouse", "TellEditor 21/0"}));
  EXPECT_EQ(glob->Get(gd::MacroCount), 7);
  monitor.Calls.clear();
  // An unknown name must not set off a rebuild.
  PlayTyped("<MACDEL:Nobody>");
  EXPECT_TRUE(monitor.Calls.empty());
}

TEST_F(MacroCommandTest, ActivatingAndDeactivatingTouchTheTableTheFileAndTheEditor) {
  LoadMacros({Macro("A", "a"), Macro("A", "second a")});
  PlayTyped("<MACDEACT:A>");
  EXPECT_EQ(glob->Get(gd::MacroEnabled, 6), 0);
  EXPECT_EQ(glob->Get(gd::MacroEnabled, 7), 1);  // only the first active one
  EXPECT_EQ(FileRecord(6).Active, 0);
  // The hook library holds its own copy of the table, fetched here to show that the change was
  // passed on to it.
  hook::TGlobData library;
  klx->KlxGetGlob(library);
  EXPECT_EQ(library.Get(gd::MacroEnabled, 6), 0);
  EXPECT_EQ(monitor.Calls, (Calls{"TellEditor 8/6", "SetHotKeys", "TellEditor 1/0", "TellSelf 26/6"}));

  monitor.Calls.clear();
  // Macro 6 is off already, so deactivating A now reaches macro 7. Activating then takes the first
  // inactive A, which is 6, and the two have changed places.
  PlayTyped("<MACDEACT:A><MACACT:A>");
  EXPECT_EQ(glob->Get(gd::MacroEnabled, 6), 1);
  EXPECT_EQ(glob->Get(gd::MacroEnabled, 7), 0);
  EXPECT_EQ(FileRecord(6).Active, 1);
  EXPECT_EQ(FileRecord(7).Active, 0);
}

// The editor removed macro A, and LoomRun has not read the file since: its
// commands still reach the macros they name, and a macro the editor changed
// as well is left alone, with a message.
TEST_F(MacroCommandTest, CommandsAfterTheEditorsRemovalReachTheMacrosTheyName) {
  std::vector<std::string> reports;
  program.ReportError = [&](std::string_view m) { reports.emplace_back(m); };
  // Lists the nicknames straight from the bytes of the file, skipping the five system records, so
  // the result does not depend on what the player has loaded.
  const auto names = [this] {
    const std::string bytes = folder.Read("MACROS.KLX");
    std::vector<std::string> out;
    for (std::size_t at = 5 * foundation::kMacroRecSize; at < bytes.size(); at += foundation::kMacroRecSize) {
      const auto rec = foundation::TMacroRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
      out.push_back(rec.Nickname.Str() + (rec.Active ? "" : " (off)"));
    }
    return out;
  };
  // Cuts out the sixth record, so those behind it move up by one while the player's table keeps
  // the old numbers. The optional change is applied to the record that has just moved into the
  // gap.
  const auto editorRemovesFirst = [this](const std::function<void(foundation::TMacroRec&)>& alsoChange = nullptr) {
    std::string bytes = folder.Read("MACROS.KLX");
    bytes.erase(5 * foundation::kMacroRecSize, foundation::kMacroRecSize);
    if (alsoChange) {
      auto* rec = reinterpret_cast<std::uint8_t*>(bytes.data()) + 5 * foundation::kMacroRecSize;
      foundation::TMacroRec changed = foundation::TMacroRec::Decode(rec);
      alsoChange(changed);
      changed.Encode(rec);
    }
    folder.Write("MACROS.KLX", bytes);
  };

  LoadMacros({Macro("A", "a"), Macro("B", "b"), Macro("C", "c"), Macro("D", "d")});
  editorRemovesFirst();
  // The table still has C as 8, but in the file it is now 7 and D is 8. Going by number alone
  // would switch off D.
  PlayTyped("<MACDEACT:C>");
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C (off)", "D"}));
  PlayTyped("<MACDEL:D>");
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C (off)"}));
  EXPECT_TRUE(reports.empty());

  LoadMacros({Macro("A", "a"), Macro("B", "b"), Macro("C", "c")});
  // B is both moved and edited here, so the record in the file no longer matches the one the
  // player read.
  editorRemovesFirst([](foundation::TMacroRec& b) { b.Script = "edited"; });
  const std::string before = folder.Read("MACROS.KLX");
  PlayTyped("<MACDEACT:B>");
  // Compares the whole file, so a partial write would show as well.
  EXPECT_EQ(folder.Read("MACROS.KLX"), before);
  EXPECT_EQ(reports, std::vector<std::string>{"The macro \"B\" has been changed by another program since it was "
                                              "read here.  Nothing has been changed."});
  // LoomRun shows the file as it is now, and the next command finds B there.
  EXPECT_EQ(glob->Get(gd::MacroCount), 7);
  EXPECT_EQ(glob->Get(gd::MacroEnabled, 6), 1);
  // The refused command brought the table up to date, so the same command now succeeds.
  PlayTyped("<MACDEACT:B>");
  EXPECT_EQ(names(), (std::vector<std::string>{"B (off)", "C"}));
}

TEST_F(MacroCommandTest, ALockOfAnotherUserLeavesTheFileAlone) {
  LoadMacros({Macro("A", "a"), Macro("B", "b")});
  LockedByAnotherUser();
  // The second command still plays after the first is refused, and each shows its own box.
  PlayTyped("<MACDEL:A><MACDEACT:B>");
  EXPECT_EQ(glob->Get(gd::MacroCount), 7);
  EXPECT_EQ(FileRecord(7).Active, 1);
  EXPECT_EQ(Boxes, (Calls{"Macro Delete Error: Cannot delete macro \"A\" because the macro file is in use by another "
                          "user.",
                          "Macro Deactivate Error: Cannot deactivate macro \"B\" because the macro file is in use by "
                          "another user."}));
  // No rebuild may start, since neither the file nor the table has changed.
  EXPECT_TRUE(monitor.Calls.empty());
}

TEST_F(MacroCommandTest, SwappingTheMacroFileReloadsEverything) {
  LoadMacros({Macro("A", "a")});
  // Nothing exists at this path yet; the swap itself sets up the new file.
  const std::string other = folder.File("OTHER.KLX");
  player.State.TextVariables[2] = other;
  PlayTyped("<SWAP:%T2%>");
  EXPECT_EQ(program.Settings.CurrentFile, other);
  EXPECT_EQ(glob->Get(gd::MacroCount), 5);  // a new file holds the system macros
  // Menus and mouse are cleared while the old macros are still loaded, and the editor is told
  // last, once everything has been rebuilt.
  EXPECT_EQ(monitor.Calls, (Calls{"ClearMenuTaskIcon", "ClearMenuOnTop", "ClearMouse", "SetHotKeys",
                                  "CheckAndSetTime", "DoMenuTaskIcon", "LoadUpFloaters", "LoadUpMouse", "GetSwapFile",
                                  "TellEditor 3/0"}));
}

TEST_F(MacroCommandTest, RenewingTheHooksReplacesBothHandles) {
  // Installs real hooks first, so that there are handles to replace.
  glob->Set(gd::KeyboardHookHandle, klx->KlxHookKeyboard());
  glob->Set(gd::MouseHookHandle, klx->KlxHookMouse());
  // The old handles are kept here because the command overwrites them in the table.
  const std::uint32_t keyboard = glob->Get(gd::KeyboardHookHandle), mouse = glob->Get(gd::MouseHookHandle);
  PlayTyped("<DOHOOK>");
  EXPECT_NE(glob->Get(gd::KeyboardHookHandle), keyboard);
  EXPECT_NE(glob->Get(gd::MouseHookHandle), mouse);
  hook::TGlobData library;
  klx->KlxGetGlob(library);
  // The library must hold the new handles too, or it would go on using the replaced ones.
  EXPECT_EQ(library.Get(gd::KeyboardHookHandle), glob->Get(gd::KeyboardHookHandle));
  EXPECT_EQ(library.Get(gd::MouseHookHandle), glob->Get(gd::MouseHookHandle));
}

}  // namespace
}  // namespace player
