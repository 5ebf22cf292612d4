/*
 * Checks how messages travel between programs on the simulated desktop, and between them and
 * foreign windows. Posted messages wait in the queue of the program that owns the window until it
 * pumps, while sent ones are answered within the call or time out. Two programs with logging
 * windows play sender and receiver, and tests swap in their own handlers where an answer matters.
 * A program that waits lets the others run, so exchanges finish without the clock moving, and many
 * tests assert exactly that. Foreign windows accept only a few window commands, which are recorded
 * as effects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sim/SimDesktop.h"
#include "SimTestWindows.h"

namespace {

using namespace platform;
using platform::sim::Desktop;
using platform::sim::Program;

constexpr std::uint32_t kEditorCommand = WM_USER + 11;

// The LParam is left out, so comparing logs says nothing about it; tests that care install their
// own handler.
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
  // The logs are declared before the windows because each handler keeps a reference to its log.
  std::vector<Got> runGot, editGot;
  Hwnd runWnd = Make(run, runGot, simtest::MessageWindow());
  Hwnd editWnd = Make(edit, editGot, simtest::MessageWindow());

  // The log is captured by reference and has to outlive the window. Several windows may share one
  // log, since each entry names its window.
  static Hwnd Make(Program& p, std::vector<Got>& log, const WindowSpec& desc) {
    return p.Windows().CreateWindow(desc, [&log](Hwnd w, std::uint32_t msg, WParam wp, LParam) {
      log.push_back({w, msg, wp});
      return LResult{0};
    });
  }
};

TEST_F(TwoPrograms, PostedMessagesAreDispatchedInOrderByTheOwningProgram) {
  // Posting succeeds although the window belongs to another program; only its delivery depends on
  // that program.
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
  // Replaces the logging handler, so this one has to write the log itself.
  edit.Windows().SetHandler(editWnd, [&](Hwnd w, std::uint32_t msg, WParam wp, LParam) {
    editGot.push_back({w, msg, wp});
    if (wp == 1) edit.Windows().PostMessage(runWnd, kEditorCommand, 4, 0);  // answer the other program
    if (wp == 1) edit.Windows().PostMessage(editWnd, kEditorCommand, 3, 0);  // and itself
    return LResult{0};
  });
  run.Windows().PostMessage(editWnd, kEditorCommand, 1, 0);
  run.Windows().PostMessage(editWnd, kEditorCommand, 2, 0);
  desktop.RunFor(0);
  // 2 was queued before the handler ran, so it comes before the 3 posted while handling 1.
  EXPECT_EQ(editGot, (std::vector<Got>{{editWnd, kEditorCommand, 1}, {editWnd, kEditorCommand, 2},
                                       {editWnd, kEditorCommand, 3}}));
  EXPECT_EQ(runGot, (std::vector<Got>{{runWnd, kEditorCommand, 4}}));
  // RunFor(0) runs until both queues are empty without any time passing.
  EXPECT_EQ(desktop.Ms(), 0);
}

TEST_F(TwoPrograms, QuitEndsThePumpAfterTheMessagesPostedBeforeIt) {
  WindowService& w = edit.Windows();
  w.PostMessage(editWnd, WM_USER, 1, 0);
  w.PostQuitMessage(0);
  w.PostMessage(editWnd, WM_USER, 2, 0);  // posted messages still come before the quit
  EXPECT_TRUE(w.WaitMessage(1000));
  // False means the pump met the quit. Both messages are handled first, even the one posted after
  // PostQuitMessage.
  EXPECT_FALSE(w.ProcessMessages());
  EXPECT_TRUE(w.QuitReceived());
  EXPECT_EQ(editGot.size(), 2u);
  EXPECT_FALSE(run.Windows().QuitReceived());

  // WM_QUIT posted to a window ends its program's loop the same way.
  run.Windows().PostMessage(runWnd, WM_QUIT, 10, 0);
  // A posted WM_QUIT keeps its place in the queue, unlike PostQuitMessage, so this later message
  // is not delivered.
  run.Windows().PostMessage(runWnd, WM_USER, 3, 0);
  EXPECT_FALSE(run.Windows().ProcessMessages());
  EXPECT_TRUE(runGot.empty()) << "WM_QUIT is never dispatched, and the pump stops at it";
}

TEST_F(TwoPrograms, DestroyedWindowGetsNoMoreMessagesOrTimers) {
  edit.Windows().PostMessage(editWnd, WM_USER, 1, 0);
  edit.Windows().SetTimer(editWnd, 1, 100);
  edit.Windows().DestroyWindow(editWnd);
  // WM_DESTROY reaches the handler inside DestroyWindow, without a pump, and the message posted
  // earlier is dropped.
  EXPECT_EQ(editGot, (std::vector<Got>{{editWnd, WM_DESTROY, 0}}));
  // Long enough for ten periods of the timer, none of which may fire.
  desktop.RunFor(1000);
  EXPECT_EQ(editGot.size(), 1u);
  EXPECT_FALSE(run.Windows().PostMessage(editWnd, WM_USER, 2, 0));
  EXPECT_FALSE(edit.Windows().IsWindow(editWnd));
}

TEST_F(TwoPrograms, RegisteredMessagesAreSharedAndBroadcastsReachTopLevelWindows) {
  // Both programs must get the same number for the name, or they could not understand each other.
  // Case does not matter.
  const std::uint32_t id = run.Windows().RegisterWindowMessage("LoomRun");
  EXPECT_GE(id, kFirstRegisteredMessage);
  EXPECT_EQ(edit.Windows().RegisterWindowMessage("LOOMRUN"), id);
  EXPECT_NE(edit.Windows().RegisterWindowMessage("LoomEdit"), id);

  WindowSpec hidden = simtest::AppWindow("Keyloom Player");
  // Hidden but still top-level, which is what decides whether a broadcast reaches it.
  hidden.Visible = false;
  const Hwnd mainForm = Make(run, runGot, hidden);
  std::vector<Got> foreignGot;
  const std::uint32_t notepad = desktop.AddProcess("notepad.exe");
  desktop.CreateWindow(notepad, simtest::AppWindow("Notepad"), [&](Hwnd w, std::uint32_t msg, WParam wp, LParam) {
    foreignGot.push_back({w, msg, wp});
    return LResult{0};
  });

  Program& second = desktop.AddProgram("LoomRun");
  // A sent broadcast is handled inside the call, so LoomRun's log has the entry without a pump.
  // The posted one below has to wait for it.
  second.Windows().SendMessage(kBroadcast, id, 0, 'A');
  EXPECT_EQ(runGot, (std::vector<Got>{{mainForm, id, 0}})) << "message windows are not top-level";
  EXPECT_TRUE(foreignGot.empty()) << "our messages mean nothing to a foreign window";

  second.Windows().PostMessage(kBroadcast, id, 0, 'B');
  EXPECT_EQ(runGot.size(), 1u);  // ours when LoomRun pumps
  run.Windows().ProcessMessages();
  EXPECT_EQ(runGot.size(), 2u);
  EXPECT_TRUE(foreignGot.empty());
  EXPECT_TRUE(desktop.Effects().MessageEffects().empty());
}

TEST_F(TwoPrograms, SubclassingReturnsTheOldHandlerToChainTo) {
  const std::uint32_t command = run.Windows().RegisterWindowMessage("LoomRun");
  std::vector<LParam> chars;
  // The lambda refers to this variable, which is filled only when SetHandler returns. No message
  // may reach the window before that, or an empty handler would be called.
  MessageHandler old;
  old = run.Windows().SetHandler(runWnd, [&](Hwnd w, std::uint32_t msg, WParam wp, LParam lp) -> LResult {
    if (msg != command) return old(w, msg, wp, lp);
    chars.push_back(lp);
    return 1;
  });
  // The subclass answers 1 itself; the next message goes on to the old handler, which logs it and
  // returns 0.
  EXPECT_EQ(run.Windows().SendMessage(runWnd, command, 0, 'x'), 1);
  EXPECT_EQ(run.Windows().SendMessage(runWnd, WM_USER + 2, 5, 0), 0);
  EXPECT_EQ(chars, std::vector<LParam>{'x'});
  EXPECT_EQ(runGot, (std::vector<Got>{{runWnd, WM_USER + 2, 5}}));
}

TEST_F(TwoPrograms, ForeignWindowsTakeOnlyCloseMinimiseMaximiseAndRestore) {
  const std::uint32_t notepad = desktop.AddProcess("notepad.exe");
  const Hwnd first = desktop.CreateWindow(notepad, simtest::AppWindow("First"));
  const Hwnd second = desktop.CreateWindow(notepad, simtest::AppWindow("Second"));
  // Drops what was recorded so far, so the count below covers only what this test sends.
  desktop.Effects().Clear();
  WindowService& w = run.Windows();

  EXPECT_FALSE(w.PostMessage(second, WM_USER + 5, 1, 2));
  EXPECT_FALSE(w.SendMessageTimeout(second, WM_SETTEXT, 0, 0, 100, nullptr));
  EXPECT_FALSE(w.SendCopyData(second, runWnd, 1, "x", 100, nullptr));
  EXPECT_TRUE(w.PostMessage(second, WM_SYSCOMMAND, SC_MINIMIZE, 0));
  EXPECT_TRUE(w.IsIconic(second));
  // Starts at a value the call should not leave, so the 0 checked below must have been written by
  // it.
  LResult result = -1;
  EXPECT_TRUE(w.SendMessageTimeout(second, WM_SYSCOMMAND, SC_RESTORE, 0, 100, &result));
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(w.IsIconic(second));
  EXPECT_TRUE(w.PostMessage(second, WM_CLOSE, 0, 0));
  EXPECT_FALSE(w.IsWindow(second));
  // Closing the window in front hands the foreground to the remaining one.
  EXPECT_EQ(w.GetForegroundWindow(), first);
  EXPECT_EQ(desktop.Ms(), 0);

  const auto posts = desktop.Effects().MessageEffects();
  // Only minimise, restore and close count; the three refused calls leave no effect. Sent is true
  // only for the restore, which went through SendMessageTimeout.
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_EQ(posts[0].Msg, WM_SYSCOMMAND);
  EXPECT_EQ(posts[0].W, SC_MINIMIZE);
  EXPECT_FALSE(posts[0].Sent);
  EXPECT_TRUE(posts[1].Sent);
  EXPECT_EQ(posts[2].Msg, WM_CLOSE);
  // An effect carries the id of the program that caused it, not that of the window's owner.
  EXPECT_EQ(desktop.Effects().All().front().Pid, run.Pid());
}

TEST_F(TwoPrograms, SendWithTimeoutIsAnsweredBySendsServedWhileWaiting) {
  // The editor answers LoomRun's request by asking LoomRun something back,
  // which LoomRun serves while it waits for its own answer.
  edit.Windows().SetHandler(editWnd, [&](Hwnd, std::uint32_t msg, WParam wp, LParam) -> LResult {
    if (msg != kEditorCommand) return 0;
    LResult back = 0;
    // Served by LoomRun while it is itself inside SendMessageTimeout. If a waiting sender took no
    // messages, both would sit until a time-out. The 4 comes back as 40, and adding 1 gives the 41
    // checked below.
    EXPECT_TRUE(edit.Windows().SendMessageTimeout(runWnd, WM_USER, wp, 0, 500, &back));
    return back + 1;
  });
  run.Windows().SetHandler(runWnd, [](Hwnd, std::uint32_t, WParam wp, LParam) { return static_cast<LResult>(wp * 10); });
  LResult result = 0;
  EXPECT_TRUE(run.Windows().SendMessageTimeout(editWnd, kEditorCommand, 4, 0, 1000, &result));
  EXPECT_EQ(result, 41);
  EXPECT_EQ(desktop.Ms(), 0);
  // A send with a time-out needs one real window: a broadcast is refused, and so is a handle that
  // names none.
  EXPECT_FALSE(run.Windows().SendMessageTimeout(kBroadcast, kEditorCommand, 4, 0, 1000, &result));
  EXPECT_FALSE(run.Windows().SendMessageTimeout(0x7777, kEditorCommand, 4, 0, 1000, &result));
}

TEST_F(TwoPrograms, SendToAProgramThatSleepsTimesOut) {
  // The editor sleeps inside a handler; LoomRun runs meanwhile and asks it
  // something: no answer can come before the time-out.
  edit.Windows().SetHandler(editWnd, [&](Hwnd, std::uint32_t msg, WParam, LParam) -> LResult {
    // An answer would be 7, so any other result shows that the editor did not serve the message.
    if (msg != kEditorCommand) return 7;
    edit.Windows().PostMessage(runWnd, WM_USER, 0, 0);
    edit.Clock().Sleep(5000);
    return 0;
  });
  bool answered = true;
  std::int64_t gaveUpAt = -1;
  run.Windows().SetHandler(runWnd, [&](Hwnd, std::uint32_t msg, WParam, LParam) -> LResult {
    if (msg != WM_USER) return 0;
    LResult result = 0;
    answered = run.Windows().SendMessageTimeout(editWnd, WM_USER, 0, 0, 1000, &result);
    gaveUpAt = desktop.Ms();
    // A send without a limit does not get the 7 either while the editor sleeps; it returns 0.
    EXPECT_EQ(run.Windows().SendMessage(editWnd, WM_USER, 0, 0), 0);
    return 0;
  });
  run.Windows().PostMessage(editWnd, kEditorCommand, 0, 0);
  desktop.RunFor(0);
  EXPECT_FALSE(answered);
  EXPECT_EQ(gaveUpAt, 1000);
  EXPECT_EQ(desktop.Ms(), 5000) << "the editor's sleep still ends when it should";
}

TEST_F(TwoPrograms, CopyDataCarriesBytesToTheReceiversOwnCopy) {
  std::string got;
  std::uintptr_t tag = 0;
  Hwnd from = kNoWindow;
  edit.Windows().SetHandler(editWnd, [&](Hwnd, std::uint32_t msg, WParam wp, LParam lp) -> LResult {
    if (msg != WM_COPYDATA) return 0;
    const auto* data = reinterpret_cast<const CopyData*>(lp);
    // Copies the bytes, because on Windows the data behind the pointer is valid only while the
    // message is handled.
    got = std::string(data->Bytes);
    tag = data->Tag;
    from = static_cast<Hwnd>(wp);
    return 1;
  });
  // The length is given because the text holds a zero byte: 19 characters, the zero and "tail"
  // make 24. Without it the string would end at the zero, and a transfer that stops there would go
  // unnoticed.
  std::string commandLine("/RH \"My Macros.KLX\"\0tail", 24);
  LResult result = 0;
  ASSERT_TRUE(run.Windows().SendCopyData(editWnd, runWnd, 3, commandLine, 1000, &result));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(got, commandLine);
  EXPECT_EQ(tag, 3u);
  EXPECT_EQ(from, runWnd);
  // One byte over the limit is refused before anything else matters.
  EXPECT_FALSE(run.Windows().SendCopyData(editWnd, runWnd, 3, std::string(kMaxCopyDataBytes + 1, 'x'), 1000, nullptr));
}

// A program that waits for another's answer gets it at once: the other
// program runs while it waits, in every kind of wait.
TEST_F(TwoPrograms, OtherProgramsRunWhileOneWaits) {
  // Answers each command with the next message number, so the first two cases can see the reply in
  // LoomRun's log.
  edit.Windows().SetHandler(editWnd, [&](Hwnd, std::uint32_t msg, WParam wp, LParam) -> LResult {
    if (msg == kEditorCommand) edit.Windows().PostMessage(runWnd, kEditorCommand + 1, wp, 0);
    return 0;
  });
  struct Case {
    const char* wait;
    std::function<bool()> ask;
  } cases[] = {
      {"PumpUntil",
       [&] {
         run.Windows().PostMessage(editWnd, kEditorCommand, 1, 0);
         // Returns as soon as the condition holds; the 5000 is only a limit that the clock check
         // shows was not used.
         return run.Windows().PumpUntil([&] { return !runGot.empty(); }, 5000);
       }},
      {"WaitMessage",
       [&] {
         run.Windows().PostMessage(editWnd, kEditorCommand, 2, 0);
         const bool woke = run.Windows().WaitMessage(5000);
         // WaitMessage only reports that something has come. The log fills when the message is
         // dispatched here.
         run.Windows().ProcessMessages();
         return woke && !runGot.empty();
       }},
      {"semaphore",
       [&] {
         auto sem = run.Kernel().CreateSemaphore("Answered", 0, 1);
         auto theirs = edit.Kernel().OpenSemaphore("Answered");
         // Takes the place of the posting handler, so this case has to be the last. It refers to a
         // handle that ends with the case, and the handler set after the loop replaces it before
         // the editor gets another message.
         edit.Windows().SetHandler(editWnd, [&](Hwnd, std::uint32_t, WParam, LParam) { return theirs->Release(), 0; });
         run.Windows().PostMessage(editWnd, kEditorCommand, 3, 0);
         return sem->Wait(5000) == WaitResult::Signaled;
       }},
  };
  for (const Case& c : cases) {
    // Otherwise the reply to an earlier case would satisfy this one.
    runGot.clear();
    EXPECT_TRUE(c.ask()) << c.wait;
    EXPECT_EQ(desktop.Ms(), 0) << c.wait;
  }

  // A sleeping program serves nothing, but the others keep their rhythm.
  std::vector<std::int64_t> ticks;
  edit.Windows().SetHandler(editWnd, [&](Hwnd, std::uint32_t msg, WParam, LParam) -> LResult {
    if (msg == WM_TIMER) ticks.push_back(desktop.Ms());
    return 0;
  });
  edit.Windows().SetTimer(editWnd, 1, 300);
  // The sleeper has the same timer as the editor, so the only difference is that one of them
  // sleeps.
  run.Windows().SetTimer(runWnd, 1, 300);
  runGot.clear();
  run.Clock().Sleep(1000);
  // The next tick would be due at 1200, after the sleep has ended.
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{300, 600, 900}));
  // LoomRun's timer came due as well, but Sleep dispatches nothing to the program that sleeps.
  EXPECT_TRUE(runGot.empty());
  EXPECT_EQ(desktop.Ms(), 1000);
}

TEST_F(TwoPrograms, FindWindowFindsTopLevelAndOurMessageWindowsIgnoringCase) {
  WindowSpec hidden = simtest::MessageWindow();
  hidden.ClassName = "KeyloomRunner";
  hidden.Title = "LoomRun";
  const Hwnd runner = run.Windows().CreateWindow(hidden, {});
  const std::uint32_t notepad = desktop.AddProcess("notepad.exe");
  const Hwnd app = desktop.CreateWindow(notepad, simtest::AppWindow("Untitled - Notepad"));
  // Keeps the title "LoomRun" and changes only class and owner, so the search by title below must
  // choose between the two windows.
  WindowSpec foreignHidden = hidden;
  foreignHidden.ClassName = "OtherRunner";
  desktop.CreateWindow(notepad, foreignHidden);

  WindowService& w = edit.Windows();
  EXPECT_EQ(w.FindWindow("keyloomrunner", ""), runner);
  EXPECT_EQ(w.FindWindow("", "LOOMRUN"), runner);
  EXPECT_EQ(w.FindWindow("AppClass", "untitled - notepad"), app);
  // Class and title must belong to the same window. Both exist here, but on different ones.
  EXPECT_EQ(w.FindWindow("AppClass", "LoomRun"), kNoWindow);
  EXPECT_EQ(w.FindWindow("OtherRunner", ""), kNoWindow) << "a foreign process's hidden windows are not ours to find";
}

}  // namespace
