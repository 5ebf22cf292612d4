#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/SimDesktop.h"
#include "SimTestWindows.h"

namespace {

using namespace platform;
using platform::sim::Desktop;
using platform::sim::MessageEffect;
using platform::sim::Program;

constexpr std::uint32_t kEditorCommand = WM_USER + 11;

struct Got {
  Hwnd Window;
  std::uint32_t Msg;
  WParam W;
  friend bool operator==(const Got&, const Got&) = default;
};

// LoomRun and LoomEdit, each with a window that notes what it gets.
struct TwoPrograms : ::testing::Test {
  Desktop desktop;
  Program& run = desktop.AddProgram("LoomRun");
  Program& edit = desktop.AddProgram("LoomEdit");
  std::vector<Got> runGot, editGot;
  Hwnd runWnd = Make(run, runGot, simtest::MessageWindow());
  Hwnd editWnd = Make(edit, editGot, simtest::MessageWindow());

  static Hwnd Make(Program& p, std::vector<Got>& log, const WindowSpec& desc) {
    return p.Windows().CreateWindow(desc, [&log](Hwnd w, std::uint32_t msg, WParam wp, LParam) {
      log.push_back({w, msg, wp});
      return LResult{0};
    });
  }
};

TEST_F(TwoPrograms, PostedMessagesAreDispatchedInOrderByTheOwningProgram) {
  for (WParam code : {6, 20, 21}) EXPECT_TRUE(run.Windows().PostMessage(editWnd, kEditorCommand, code, 0));
  run.Windows().ProcessMessages();
  EXPECT_TRUE(editGot.empty()) << "the sender's pump must not deliver the editor's messages";
  EXPECT_TRUE(edit.Windows().ProcessMessages());
  EXPECT_EQ(editGot, (std::vector<Got>{{editWnd, kEditorCommand, 6}, {editWnd, kEditorCommand, 20},
                                       {editWnd, kEditorCommand, 21}}));
  EXPECT_TRUE(runGot.empty());
  EXPECT_TRUE(desktop.Effects().MessageEffects().empty()) << "messages between our programs are not foreign effects";
}

TEST_F(TwoPrograms, MessagesPostedWhileDispatchingAreDeliveredInTheSamePump) {
  edit.Windows().SetHandler(editWnd, [&](Hwnd w, std::uint32_t msg, WParam wp, LParam) {
    editGot.push_back({w, msg, wp});
    if (wp == 1) edit.Windows().PostMessage(runWnd, kEditorCommand, 4, 0);  // answer the other program
    if (wp == 1) edit.Windows().PostMessage(editWnd, kEditorCommand, 3, 0);  // and itself
    return LResult{0};
  });
  run.Windows().PostMessage(editWnd, kEditorCommand, 1, 0);
  run.Windows().PostMessage(editWnd, kEditorCommand, 2, 0);
  desktop.RunFor(0);
  EXPECT_EQ(editGot, (std::vector<Got>{{editWnd, kEditorCommand, 1}, {editWnd, kEditorCommand, 2},
                                       {editWnd, kEditorCommand, 3}}));
  EXPECT_EQ(runGot, (std::vector<Got>{{runWnd, kEditorCommand, 4}}));
  EXPECT_EQ(desktop.Ms(), 0);
}

TEST_F(TwoPrograms, QuitEndsThePumpAfterTheMessagesPostedBeforeIt) {
  WindowService& w = edit.Windows();
  w.PostMessage(editWnd, WM_USER, 1, 0);
  w.PostQuitMessage(0);
  w.PostMessage(editWnd, WM_USER, 2, 0);  // posted messages still come before the quit
  EXPECT_TRUE(w.WaitMessage(1000));
  EXPECT_FALSE(w.ProcessMessages());
  EXPECT_TRUE(w.QuitReceived());
  EXPECT_EQ(editGot.size(), 2u);
  EXPECT_FALSE(run.Windows().QuitReceived());

  // WM_QUIT posted to a window ends its program's loop the same way.
  run.Windows().PostMessage(runWnd, WM_QUIT, 10, 0);
  run.Windows().PostMessage(runWnd, WM_USER, 3, 0);
  EXPECT_FALSE(run.Windows().ProcessMessages());
  EXPECT_TRUE(runGot.empty()) << "WM_QUIT is never dispatched, and the pump stops at it";
}

TEST_F(TwoPrograms, DestroyedWindowGetsNoMoreMessagesOrTimers) {
  edit.Windows().PostMessage(editWnd, WM_USER, 1, 0);
  edit.Windows().SetTimer(editWnd, 1, 100);
  edit.Windows().DestroyWindow(editWnd);
  EXPECT_EQ(editGot, (std::vector<Got>{{editWnd, WM_DESTROY, 0}}));
  desktop.RunFor(1000);
  EXPECT_EQ(editGot.size(), 1u);
  EXPECT_FALSE(run.Windows().PostMessage(editWnd, WM_USER, 2, 0));
  EXPECT_FALSE(edit.Windows().IsWindow(editWnd));
}

TEST_F(TwoPrograms, RegisteredMessagesAreSharedAndBroadcastsReachTopLevelWindows) {
  const std::uint32_t id = run.Windows().RegisterWindowMessage("LoomRun");
  EXPECT_GE(id, kFirstRegisteredMessage);
  EXPECT_EQ(edit.Windows().RegisterWindowMessage("LOOMRUN"), id);
  EXPECT_NE(edit.Windows().RegisterWindowMessage("LoomEdit"), id);

  WindowSpec hidden = simtest::AppWindow("Keyloom Player");
  hidden.Visible = false;
  const Hwnd mainForm = Make(run, runGot, hidden);
  std::vector<Got> foreignGot;
  const std::uint32_t notepad = desktop.AddProcess("notepad.exe");
  const Hwnd foreign = desktop.CreateWindow(notepad, simtest::AppWindow("Notepad"), [&](Hwnd w, std::uint32_t msg, WParam wp, LParam) {
    foreignGot.push_back({w, msg, wp});
    return LResult{0};
  });

  Program& second = desktop.AddProgram("LoomRun");
  second.Windows().SendMessage(kBroadcast, id, 0, 'A');
  EXPECT_EQ(runGot, (std::vector<Got>{{mainForm, id, 0}})) << "message windows are not top-level";
  EXPECT_EQ(foreignGot, (std::vector<Got>{{foreign, id, 0}}));
  ASSERT_EQ(desktop.Effects().MessageEffects().size(), 1u);
  EXPECT_TRUE(desktop.Effects().MessageEffects()[0].Sent);

  second.Windows().PostMessage(kBroadcast, id, 0, 'B');
  EXPECT_EQ(foreignGot.size(), 2u);  // a foreign window gets it at once
  EXPECT_EQ(runGot.size(), 1u);      // ours when LoomRun pumps
  run.Windows().ProcessMessages();
  EXPECT_EQ(runGot.size(), 2u);
}

TEST_F(TwoPrograms, SubclassingReturnsTheOldHandlerToChainTo) {
  const std::uint32_t command = run.Windows().RegisterWindowMessage("LoomRun");
  std::vector<LParam> chars;
  MessageHandler old;
  old = run.Windows().SetHandler(runWnd, [&](Hwnd w, std::uint32_t msg, WParam wp, LParam lp) -> LResult {
    if (msg != command) return old(w, msg, wp, lp);
    chars.push_back(lp);
    return 1;
  });
  EXPECT_EQ(run.Windows().SendMessage(runWnd, command, 0, 'x'), 1);
  EXPECT_EQ(run.Windows().SendMessage(runWnd, WM_USER + 2, 5, 0), 0);
  EXPECT_EQ(chars, std::vector<LParam>{'x'});
  EXPECT_EQ(runGot, (std::vector<Got>{{runWnd, WM_USER + 2, 5}}));
}

TEST_F(TwoPrograms, PostsToForeignWindowsAreRecordedAndCloseClosesAWindowWithoutHandler) {
  const std::uint32_t notepad = desktop.AddProcess("notepad.exe");
  const Hwnd first = desktop.CreateWindow(notepad, simtest::AppWindow("First"));
  const Hwnd second = desktop.CreateWindow(notepad, simtest::AppWindow("Second"));
  desktop.Effects().Clear();

  EXPECT_TRUE(run.Windows().PostMessage(second, WM_USER + 5, 1, 2));
  EXPECT_TRUE(run.Windows().PostMessage(second, WM_CLOSE, 0, 0));
  EXPECT_FALSE(run.Windows().IsWindow(second));
  EXPECT_EQ(run.Windows().GetForegroundWindow(), first);

  const auto posts = desktop.Effects().MessageEffects();
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].Msg, WM_USER + 5);
  EXPECT_EQ(posts[0].W, 1u);
  EXPECT_EQ(posts[0].L, 2);
  EXPECT_FALSE(posts[0].Sent);
  EXPECT_EQ(posts[1].Msg, WM_CLOSE);
  EXPECT_EQ(desktop.Effects().All().front().Pid, run.Pid());
}

}  // namespace
