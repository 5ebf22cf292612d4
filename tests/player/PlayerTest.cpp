/*
 * Plays scripts through the player on a simulated desktop and checks what comes out: key and mouse
 * events, text received by the notepad window, message boxes, sounds, tray changes and log lines.
 * Time is virtual, so waits of days pass at once and events can be compared to the millisecond.
 * Some tests call DoMacro directly, which keeps the player's State from call to call; others go
 * through PlayMacro, which starts from default settings and handles Caps Lock, the tray and the
 * log around the play.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "foundation/TaskIcon.h"
#include "tests/player/PlayerFixture.h"

namespace player {
namespace {

using Events = std::vector<std::string>;

struct Case {
  const char* Script;
  Events Expected;
};

class PlayerTest : public PlayerFixture, public ::testing::Test {
 protected:
  // Clears the recorded effects first, so the result holds just this script's events. The player's
  // State is left alone and carries over.
  Events Play(std::string_view script, bool withTime = false) {
    desktop.Effects().Clear();
    player.DoMacro(script);
    return Recorded(withTime);
  }
  // The nickname matters to the log test, where it appears in the start and finish lines.
  foundation::TMacroRec Macro(std::string script) {
    foundation::TMacroRec m;
    m.Nickname = "Nick";
    m.Script = std::move(script);
    return m;
  }
  // Sets the toggle state directly, so no key event is recorded for it.
  void CapsLockOn() { desktop.Input().SetToggled(platform::vk::CAPITAL, true); }
};

// A lower-case a is the bare key; a capital A comes out as the same pair wrapped in Shift, 10/2A.
const Events kA = {"D 41/1E", "U 41/1E"};
const Events kEnter = {"D 0D/1C", "U 0D/1C"};
Events Join(std::initializer_list<Events> parts) {
  Events all;
  for (const Events& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(PlayerTest, KeysAndMouseGoOutAsExactEvents) {
  // A referenced text is played as script, so its <ENTER> becomes a key press and not seven
  // characters.
  player.State.TextVariables[5] = "x<ENTER>";
  // <SHIFT> covers one following key, while <CTLD> holds until <CTLU>. Screen points are scaled to
  // 65535 and cut to whole numbers: 100 of 1000 gives 6553, 200 of 800 gives 16383. Wheel steps
  // count 120 each, so three forward give 360 and one back gives -120.
  const Case cases[] = {
      {"<SHIFT><TAB>", {"D 10/2A", "D 09/0F", "U 09/0F", "U 10/2A"}},
      {"A", {"D 10/2A", "D 41/1E", "U 41/1E", "U 10/2A"}},
      // Beyond the layout: typed as the character itself.
      {"\xE9", {"C E9 D", "C E9 U"}},
      {"a\r\na", Join({kA, kEnter, kA})},
      {"a\ra", Join({kA, kEnter, kA})},
      // Line feed alone: the key the layout gives it (Ctrl+Enter).
      {"a\na", Join({kA, {"D 11/1D"}, kEnter, {"U 11/1D"}, kA})},
      {"<ALT>a", Join({{"D 12/38"}, kA, {"U 12/38"}})},
      {"<ALT><ALT>", {"D 12/38", "U 12/38"}},
      {"<CTLD>c<CTLU>", {"D 11/1D", "D 43/2E", "U 43/2E", "U 11/1D"}},
      // Alt codes type the character they name, as the text would: four
      // digits a Windows-1252 one, three an OEM one; nothing beyond 255 or
      // where Windows-1252 lacks the OEM character (233 is a Theta).
      {"<ALT4:0065><ALT:065>", Join({{"D 10/2A"}, kA, {"U 10/2A", "D 10/2A"}, kA, {"U 10/2A"}})},
      {"<ALT4:0233><ALT:130>", {"C E9 D", "C E9 U", "C E9 D", "C E9 U"}},
      {"<ALT4:0128>", {"C 80 D", "C 80 U"}},
      {"<ALT:233><ALT:999><ALT4:0256><ALT4:0000>", {}},
      {"<F12><KEYP*><PAGE UP>", {"D 7B/58", "U 7B/58", "D 6A/37", "U 6A/37", "D 21/49", "U 21/49"}},
      {"<SHFD><WIND><WINU><SHFU>", {"D 10/2A", "D 5B/5B", "U 5B/5B", "U 10/2A"}},
      {"<CTRL><RIGHT MOUSE>", {"D 11/1D", "D 02/00", "U 02/00", "U 11/1D"}},
      {"<LCLK><RDCLK><MDN>", {"M 2 0,0", "M 4 0,0", "M 8 0,0", "M 10 0,0", "M 8 0,0", "M 10 0,0", "M 20 0,0"}},
      {"<WFW:003><WBW:001>", {"M 800 0,0 360", "M 800 0,0 -120"}},
      {"<MMS:00100,00200>", {"M 8001 6553,16383"}},
      {"%T5%", Join({{"D 58/2D", "U 58/2D"}, kEnter})},
      // Nothing to type: remarks, disabled lines (even holding ">"), stray
      // closers, the test token, references outside the banks or to 0.
      {"<REM:note><DIS:<ENTER>>\x02<ENDREP><ENDIF><ELSE><TEST>", {}},
      {"%T0%%T100%%N0%%N51%%D0%%D51%", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    EXPECT_EQ(Play(c.Script), c.Expected);
  }
}

TEST_F(PlayerTest, TextThatIsNoTokenArrivesAsTyped) {
  player.State.IntegerVariables[3] = -7;
  player.State.DecimalVariables[3] = 2.5;
  player.State.TextVariables[7] = "end";
  player.State.TextVariables[12] = "twelve";
  // The number fields of tokens have fixed widths, so <ALT:65> with two digits is plain text. A
  // variable reference is looser: in %T12x% the x is swallowed, and the end of the script closes
  // %T7. Decimals show four places, and a remark ends at its first ">".
  const std::pair<const char*, const char*> cases[] = {
      {"<enter><Enter>", "<enter><Enter>"},
      {"<ALT:65>", "<ALT:65>"},  // ">" one place early
      {"<WFW:03>", "<WFW:03>"},
      {"<NOSUCH>", "<NOSUCH>"},
      {"a%b", "a%b"},
      {"%N3% %D3%", "-7 2.5000"},
      {"%T12x%", "twelve"},
      {"x%T7", "xend"},
      {"<REM:a>b>c", "b>c"},
  };
  for (const auto& [script, typed] : cases) {
    SCOPED_TRACE(script);
    // The window's text grows from case to case, so each comparison starts where the previous one
    // ended.
    const std::size_t before = Typed().size();
    player.DoMacro(script);
    EXPECT_EQ(Typed().substr(before), typed);
  }
}

TEST_F(PlayerTest, MouseMovesTakeVariablesAndTheirOrigin) {
  // The field 0005N takes the value of variable 5, while -0010 is a plain number. From the pointer
  // at (100, 100) that makes (130, 90), scaled to 130 * 65535 / 1000 = 8519 and 90 * 65535 / 800 =
  // 7372.
  player.State.IntegerVariables[5] = 30;
  desktop.UserMove(100, 100);
  // (130, 90) on 1000 x 800; then relative to the foreground window at (100, 50).
  EXPECT_EQ(Play("<MMP:0005N,-0010>"), (Events{"M 8001 8519,7372"}));
  // Variable 51 lies outside the bank: the field's number is used.
  EXPECT_EQ(Play("<MMW:00010,0051N>"), (Events{"M 8001 7208,8273"}));
}

// Between one window going and the next coming forward no window is in
// front: a move relative to the window waits for one, and with none in
// time it is said, never made from the screen's corner.
TEST_F(PlayerTest, AMoveRelativeToTheWindowWaitsForAWindowInFront) {
  desktop.Windows().Show(notepad, platform::ShowCommand::Hide, 0);
  ASSERT_EQ(desktop.Windows().Foreground(), platform::kNoWindow);
  std::int64_t start = desktop.Ms();
  EXPECT_EQ(Play("<MMW:00010,00020>"), Events{});
  // The move is given up after at least a second of virtual time, and no mouse event is sent.
  EXPECT_GE(desktop.Ms() - start, 1000);
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Error: Could not move the mouse relative to the active window."}));

  // One comes a moment later: the move starts from its corner (100, 50).
  Boxes.clear();
  start = desktop.Ms();
  // 300 ms lies inside that second. The window must be shown again as well as brought to the
  // front, since it was hidden above.
  desktop.At(start + 300, [&] {
    desktop.Windows().Show(notepad, platform::ShowCommand::Show, 0);
    desktop.Windows().SetForeground(notepad, 0);
  });
  // The corner plus the fields is (110, 70), which scales to 7208 and 5734.
  EXPECT_EQ(Play("<MMW:00010,00020>"), (Events{"M 8001 7208,5734"}));
  EXPECT_GE(desktop.Ms() - start, 300);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(PlayerTest, LockKeyIsPressedOnlyWhenItsStateDiffers) {
  CapsLockOn();
  const std::int64_t start = desktop.Ms();
  EXPECT_EQ(Play("<TOG:1>"), Events{});
  // The token costs 100 ms even when no key needs pressing.
  EXPECT_EQ(desktop.Ms() - start, 100);
  // Caps Lock is on and 2 asks for off, so the key is pressed once. Repeating the token below
  // finds it off already and sends nothing.
  EXPECT_EQ(Play("<TOG:2>"), (Events{"D 14/3A", "U 14/3A"}));
  EXPECT_EQ(Play("<TOG:2><TOG:7>"), Events{});
  EXPECT_EQ(Play("<TOG:3>"), (Events{"D 90/45", "U 90/45"}));
}

TEST_F(PlayerTest, WaitsRunOnVirtualTime) {
  desktop.Sounds().AddSound("/snd/ding.wav", 1500);
  player.State.TextVariables[2] = "/snd/ding.wav";
  // The speed factor stretches <DELAY> and <TDELAY>: 2.00 times 1.50 s is 3000 ms. <WAITTIME>
  // ignores it, so 2 s stay 2000 ms, and a factor of 0 removes the other delays. <SPKEY:0100> puts
  // 100 ms before each key until it is set to 0. <WAV1> waits for the 1500 ms sound, <WAV2> does
  // not, so both letters come at 1500. The last case exceeds the 2147483647 ms a signed 32-bit
  // count can hold.
  const Case cases[] = {
      {"<SPEED:02.00><DELAY:01.50>a", {"@3000 D 41/1E", "@3000 U 41/1E"}},
      {"<SPEED:02.00><WAITTIME:00000002>a", {"@2000 D 41/1E", "@2000 U 41/1E"}},
      {"<SPEED:01.50><TDELAY:02>a", {"@3000 D 41/1E", "@3000 U 41/1E"}},
      {"<SPEED:00.00><DELAY:05.00><SPKEY:0100><MSD:1000>a", {"@0 D 41/1E", "@0 U 41/1E"}},
      // An unreadable factor changes nothing.
      {"<SPEED:0x.00><DELAY:01.00>a", {"@1000 D 41/1E", "@1000 U 41/1E"}},
      {"<SPKEY:0100>a<TAB><SPKEY:0000>a",
       {"@100 D 41/1E", "@100 U 41/1E", "@200 D 09/0F", "@200 U 09/0F", "@200 D 41/1E", "@200 U 41/1E"}},
      {"<SPMSE:0250><LCLK>", {"@250 M 2 0,0", "@250 M 4 0,0"}},
      {"<WAV1:/snd/ding.wav>a<WAV2:%T2%>a", {"@1500 D 41/1E", "@1500 U 41/1E", "@1500 D 41/1E", "@1500 U 41/1E"}},
      // Past 24 days of milliseconds.
      {"<WAITTIME:03000000>a", {"@3000000000 D 41/1E", "@3000000000 U 41/1E"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    // DoMacro does not reset these, so without this a factor or delay of one case would shift the
    // times of the next.
    player.State.SpeedFactor = 1.0;
    player.State.KeystrokeDelayOn = player.State.MouseDelayOn = false;
    const std::int64_t start = desktop.Ms();
    Events got = Play(c.Script, true);
    for (std::string& e : got) {
      const std::size_t blank = e.find(' ');
      // Turns the absolute tick into one relative to the start: with a start of 1500, "@4500 D"
      // becomes "@3000 D".
      e = "@" + std::to_string(std::stoll(e.substr(1, blank - 1)) - start) + e.substr(blank);
    }
    EXPECT_EQ(got, c.Expected);
  }
  Play("<WAV1:/snd/ding.wav><WAV2:%T2%><WAV1:/snd/none.wav>");
  using platform::sim::SoundEffect;
  // The first flag tells the waiting <WAV1> from <WAV2>; the second is false for the file that
  // does not exist.
  EXPECT_EQ(desktop.Effects().Of<SoundEffect>(),
            (std::vector<SoundEffect>{{"/snd/ding.wav", true, true}, {"/snd/ding.wav", false, true},
                                      {"/snd/none.wav", true, false}}));
}

TEST_F(PlayerTest, ASoundWithoutADeviceIsReportedAndThePlayGoesOn) {
  desktop.Sounds().AddSound("/snd/ding.wav", 1500);
  // The file itself exists, so the lack of a device is the one reason it cannot be played.
  desktop.Sounds().SetNoDevice(true);
  player.State.ShowErrors = true;
  // The missing file stays silent, as it does with a device.
  EXPECT_EQ(Play("<WAV1:/snd/ding.wav>a<WAV2:/snd/none.wav>"), kA);
  EXPECT_EQ(Boxes, std::vector<std::string>{"Error: Sound file /snd/ding.wav could not be played: no sound device."});
}

TEST_F(PlayerTest, PauseAcrossMidnightEndsOnTime) {
  // One second before midnight: the two-second pause ends on the next day, and a wait measured by
  // time of day would go wrong here.
  desktop.Clock().SetDateTime(base::EncodeDateTime(2026, 12, 14, 23, 59, 59));
  const std::int64_t start = desktop.Ms();
  player.DoMacro("<DELAY:02.00>a");
  // Guards the indexing below, since a play that typed nothing would leave the list empty.
  ASSERT_EQ(Recorded(true).size(), 2u);
  EXPECT_EQ(Recorded(true)[0], "@" + std::to_string(start + 2000) + " D 41/1E");
}

TEST_F(PlayerTest, PausesServeMessagesButTimedWaitsDoNot) {
  std::vector<std::int64_t> served;
  At(500, [&] { served.push_back(desktop.Ms()); });
  // Falls into the timed wait, which runs from 1000 to 3000.
  At(2500, [&] { served.push_back(desktop.Ms()); });
  player.DoMacro("<DELAY:01.00><TDELAY:02>");
  // The first arrives inside the pause; the second only after the blocking wait.
  EXPECT_EQ(served, (std::vector<std::int64_t>{500, 3000}));
}

TEST_F(PlayerTest, AbortStopsAtTheNextStepAndCapsLockComesBackOnce) {
  CapsLockOn();
  At(500, [&] { player.RequestAbort(); });
  // The abort arrives halfway through the pause, so the second a is not typed. PlayMacro still
  // returns true, because the play did start; false means it was refused, as a later test shows.
  EXPECT_TRUE(player.PlayMacro(Macro("a<DELAY:01.00>a")));
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Macro Abort: Keyloom macro has been aborted."}));
  // Caps Lock is switched off before the text and back on after the abort, with one key press each
  // time.
  EXPECT_EQ(Recorded(), Join({{"D 14/3A", "U 14/3A"}, kA, {"D 14/3A", "U 14/3A"}}));
  EXPECT_TRUE(desktop.Input().KeyState(platform::vk::CAPITAL) & 1);
  EXPECT_FALSE(player.State.MacroRunning);
}

TEST_F(PlayerTest, AnAbortInsideAReferenceIsAnnouncedOnce) {
  // The abort lands while the reference is being played inside the outer script. Both levels must
  // end, which leaves a single a typed, but just one box may appear.
  player.State.TextVariables[1] = "a<DELAY:01.00>a";
  At(500, [&] { player.RequestAbort(); });
  EXPECT_TRUE(player.PlayMacro(Macro("%T1%a")));
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Macro Abort: Keyloom macro has been aborted."}));
  EXPECT_EQ(Typed(), "a");
}

TEST_F(PlayerTest, StopInTheFirstOfThreePassesEndsQuietlyAndRestoresCapsLockOnce) {
  // Set by hand because DoMacro is called directly here. It makes the end of a top-level play
  // press Caps Lock again.
  player.State.CapsWasOn = true;
  // The 3 is the number of passes and the final true marks a top-level play. <MSTOP> must end all
  // passes, not just the current one, and must not restore Caps Lock once per pass.
  player.DoMacro("a<MSTOP>b", 3, 1, 1, true);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Recorded(), Join({kA, {"D 14/3A", "U 14/3A"}}));
}

TEST_F(PlayerTest, NoPassesStillRestoreCapsLockAtTheEndOfATopLevelPlay) {
  player.State.CapsWasOn = true;
  // With zero passes the a is not typed, yet the closing step still runs.
  player.DoMacro("a", 0, 1, 1, true);
  EXPECT_EQ(Recorded(), (Events{"D 14/3A", "U 14/3A"}));
}

TEST_F(PlayerTest, AVariableThatPlaysItselfAbortsThePlay) {
  // Each level types one a and then plays the variable again, so nothing in the script itself
  // would end it.
  player.State.TextVariables[1] = "a%T1%";
  player.DoMacro("%T1%x");
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Macro Abort: Keyloom macro has been aborted."}));
  EXPECT_FALSE(Typed().empty());
  // How deep the nesting goes is left open; the text may hold nothing but a, and the x after the
  // reference must not arrive.
  EXPECT_EQ(Typed().find_first_not_of('a'), std::string::npos);
}

TEST_F(PlayerTest, PassesStoreTheirNumber) {
  // The last argument names the integer variable that receives the pass number, so %N4% types 1, 2
  // and 3 in turn.
  player.DoMacro("%N4%", 3, 1, 1, false, true, 4);
  EXPECT_EQ(Typed(), "123");
}

TEST_F(PlayerTest, EachTopLevelPlayStartsFromTheDefaultsAndShowsItselfInTheTray) {
  foundation::TTaskIcon icon(run);
  program.Settings.UseTray = false;
  player.SetTrayIcon(&icon, "loaded.ico", "run.ico");
  // Leaves a zero factor and two delays behind. The next play must not inherit them, or its
  // one-second pause and its letter would come at other times.
  EXPECT_TRUE(player.PlayMacro(Macro("<SPEED:00.00><SPKEY:0100><SPMSE:0100>")));
  bool refused = false;
  // Arrives during the pause of the second play. A player that is already running refuses a new
  // macro, so no b shows up among the events.
  At(desktop.Ms() + 100, [&] { refused = !player.PlayMacro(Macro("b")); });
  const std::int64_t start = desktop.Ms();
  EXPECT_TRUE(player.PlayMacro(Macro("<DELAY:01.00>a")));
  EXPECT_TRUE(refused);
  EXPECT_EQ(Recorded(true), (Events{"@" + std::to_string(start + 1000) + " D 41/1E",
                                  "@" + std::to_string(start + 1000) + " U 41/1E"}));

  using platform::sim::TrayChange;
  const auto tray = desktop.Effects().Of<platform::sim::TrayEffect>();
  ASSERT_EQ(tray.size(), 8u);  // twice: shown running, picture back, tip back, hidden
  // The indexes 0 to 3 belong to the first play.
  EXPECT_EQ(tray[0].Change, TrayChange::Added);
  EXPECT_EQ(tray[0].Icon.Picture, "run.ico");
  EXPECT_EQ(tray[0].Icon.Tip, "Macro Is Running - Right Click to Abort");
  EXPECT_EQ(tray[2].Icon.Picture, "loaded.ico");
  EXPECT_EQ(tray[2].Icon.Tip, "Keyloom");
  EXPECT_EQ(tray[3].Change, TrayChange::Deleted);
}

TEST_F(PlayerTest, TerminateEndsThePlayAndClosesTheProgramAfterIt) {
  int closed = 0;
  // Counts the calls: closing must be requested exactly once, and the x after the token must not
  // be typed.
  player.OnCloseAfterMacro = [&] { ++closed; };
  player.PlayMacro(Macro("<TERME>x"));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Typed(), "");
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(PlayerTest, ErrorsGoToTheLogTheScreenOrBoth) {
  struct LogCase {
    const char* Prefix;
    bool Logged, Shown;
  };
  const std::string error = "Could not move the mouse to the location of the caret.";
  // Without a prefix the error is shown and not logged, Y logs it silently, and N logs it and
  // shows it too.
  for (const LogCase& c : {LogCase{"", false, true}, LogCase{"<LOGERR:Y>", true, false},
                           LogCase{"<LOGERR:N>", true, true}}) {
    SCOPED_TRACE(c.Prefix);
    // Each case starts without a log. When nothing is logged the file stays missing, the stream
    // fails to open and the list of lines remains empty.
    std::remove(folder.File("ERRORLOG.TXT").c_str());
    Boxes.clear();
    // The caret of a foreign window cannot be known.
    player.PlayMacro(Macro(std::string(c.Prefix) + "<MMC>"));
    EXPECT_EQ(Boxes, c.Shown ? std::vector<std::string>{"Error: " + error} : std::vector<std::string>{});
    // Binary mode keeps the carriage returns, so the expected lines end in "\r" after getline has
    // removed the line feed.
    std::ifstream log(folder.File("ERRORLOG.TXT"), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    if (!c.Logged) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    const std::string ends[] = {"Start of Macro \"Nick\"\r", error + "\r", "Finished Macro Nick\r"};
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      // "12/30/1899 9:05:07 AM " in front.
      EXPECT_TRUE(lines[i].ends_with(" " + ends[i])) << lines[i];
      // The two slashes are those of the date, as none of the three texts contains one.
      EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '/'), 2) << lines[i];
    }
  }
}

TEST_F(PlayerTest, TextBoxShowsItsExpandedCaptionAndBody) {
  player.State.TextVariables[3] = "world";
  // Text references are expanded in caption and body, but %N3% stays as written. The second box
  // has no closing ">", so its body takes the rest of the script.
  player.DoMacro("<TBOX:<HEAD:Hi %T3%>Body %T3%>x<TBOX:<HEAD:Plain %N3%>runs to the end");
  EXPECT_EQ(Texts, (std::vector<std::string>{"Hi world: Body world", "Plain %N3%: runs to the end"}));
  EXPECT_EQ(Typed(), "x");
}

TEST_F(PlayerTest, SecondMessageWhileOneIsOpenIsDropped) {
  // Takes the place of the fixture's handler, so the entries lack the caption in front. The second
  // message is requested while the first box is still open.
  host.OnModal<TOnTopMessage>([this](TOnTopMessage& box) {
    Boxes.push_back(box.TheMessage.Caption());
    player.DoAMessage("Error", "second");
    box.OkButton.Click();
  });
  player.DoAMessage("Error", "first");
  EXPECT_EQ(Boxes, (std::vector<std::string>{"first"}));
}

TEST_F(PlayerTest, ParameterExpansionStopsAtTheFirstBadReference) {
  player.State.TextVariables[1] = "one";
  player.State.TextVariables[12] = "twelve";
  // T123 lies outside the bank: expansion stops there, and even the valid %T1% after it is left as
  // written. What was expanded before it stays.
  const std::pair<const char*, const char*> cases[] = {
      {"a%T1%b%T12%c", "aonebtwelvec"},
      {"a%T1%b%T123%c%T1%", "aoneb%T123%c%T1%"},
      {"%T0%x%T1%", "%T0%x%T1%"},
      {"no reference", "no reference"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(player.ProcessAnsiStringVar(in), out) << in;
  // The short string holds 30 characters, so the 40 put in by the expansion are cut to fit.
  base::ShortString<30> title("%T1%");
  player.State.TextVariables[1] = std::string(40, 'w');
  player.ProcessStringVar(title);
  EXPECT_EQ(title.View(), std::string(30, 'w'));
}

}  // namespace
}  // namespace player
