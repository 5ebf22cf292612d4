// The wizard's build on Finish, from answers given as data: the script of
// every kind, the activation tail's record fields and result, and what the
// build refuses.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "editor/wizard/WizBuild.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"

namespace editor::wizard {
namespace {

using foundation::TokenId;
using T = TokenId;

using Texts = std::vector<std::pair<std::string, std::string>>;
using Indexes = std::vector<std::pair<std::string, int>>;
using Lists = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The members default to empty and are filled by position: choices, texts, list indexes, list
// rows. A case that needs only an index therefore writes two pairs of empty braces first.
struct Answers {
  std::vector<std::string> Chosen = {};
  Texts Text = {};
  Indexes Index = {};
  Lists Items = {};
};

AnswerTable TableOf(const Answers& a) {
  AnswerTable t;
  for (const std::string& c : a.Chosen) t.Choose(c);
  for (const auto& [c, text] : a.Text) t.SetText(c, text);
  // Indexes go in before the rows of their lists, so the table has to keep an index whose list is
  // still empty. The network case relies on it: index 1 is set first, and the rows "E:" and "F:"
  // that make it mean "F:" come after.
  for (const auto& [c, i] : a.Index) t.SetIndex(c, i);
  for (const auto& [c, rows] : a.Items) t.SetItems(c, rows);
  return t;
}

// A fixed outside world: a file of two macros, page 4's default symbol, a
// program chosen from each installed list, and a Tuesday noon.
struct Fixture {
  // Two default summaries, so the constructor can name both by index. The second name, "Call
  // home", is the one the refusal test runs into.
  std::vector<foundation::TMacroSummary> macros{2};
  BuildContext context;
  Fixture() {
    macros[0].Nickname = "Backup";
    macros[1].Nickname = "Call home";
    context.Macros = macros;
    // The two programs differ on purpose, so a build that mixed them up would show. The scope
    // program ends up in the title as "gnome-calculator", without its folder, while the start
    // program is launched by its whole path.
    context.ScopeProgram = {"Calculator", "/usr/bin/gnome-calculator"};
    context.StartProgram = {"XTerm", "/usr/bin/xterm"};
    context.IconName = "BELL";
    // A fixed time keeps the schedule fields and the modification time the same on each run.
    // ReservedKeyRefused stays unset here, and hot keys still build: without the callback nothing
    // is refused.
    context.Now = base::EncodeDateTime(2026, 12, 15, 12);
  }
  WizBuild Build(int kind, const Answers& a) const { return FinishUp(kind, TableOf(a), context); }
};

// The tokens the player finds walking the script, each written back from its
// fields to the same text: what it plays is what the build meant.
std::vector<TokenId> PlayedTokens(const std::string& script) {
  std::vector<TokenId> ids;
  // The loop has no step of its own: a matched token moves the index by its whole length, anything
  // else by one character.
  for (std::size_t i = 0; i < script.size();) {
    if (script[i] == '<') {
      if (const foundation::TokenMatch m = foundation::MatchToken(script, i)) {
        const std::string text = script.substr(i, m.Length);
        // A mismatch is reported but does not stop the walk, so the list of tokens is still
        // complete for the comparison the caller makes.
        EXPECT_EQ(foundation::WriteToken(foundation::ReadToken(script, i, m)), text);
        ids.push_back(m.Id());
        // Jumping over the whole match means tokens nested inside it are not listed.
        // "<LAUNCHNO:01XTerm<LAUNCH:/usr/bin/xterm>" counts as one LaunchNo, and
        // "<TBOX:<HEAD:Reminder>Tea>" as one TBox.
        i += m.Length;
        continue;
      }
    }
    // A "<" that opens no token is passed over like any other character, so plain text adds
    // nothing to the list.
    ++i;
  }
  return ids;
}

struct ScriptCase {
  const char* Name;
  int Kind;
  Answers Given;
  // Compared character by character, including the padding: track 3 becomes "03", display row 4
  // becomes "004", 7 days become "007" and a left edge of 5 becomes "0005".
  std::string Script;
  // In playing order, top level only, and empty for a script that is plain text, such as the
  // single symbol.
  std::vector<TokenId> Played;
};

// Similar answers are not written alike. Placing a window puts the height first, so width 10 and
// height 20 give "0020,0010", while sizing puts the width first, so 640 by 480 gives "0640,0480".
// Paths lose the spaces around them, but typed and pasted text keeps its own. A folder answer is
// dropped when a document is opened or a window is only activated.
TEST(WizBuildTest, EveryKindBuildsItsScript) {
  const std::string ctrlEnd = "<CTLD><END><CTLU>";
  // The control panel rows show that the tab number depends on the applet. Row 1 gives 2 for
  // access.cpl, whose tabs count from 1, but 1 for desk.cpl. For appwiz.cpl, which has no tabs,
  // row 2 gives 0. A typed tab is read up to its first non-digit, so "3x" gives 3, and an empty
  // one gives 0.
  const std::vector<ScriptCase> cases = {
      {"typed text keeps its tokens", 1, {{}, {{"P14MyMemo", " Dear Sir,<ENTER>" + ctrlEnd}}}, " Dear Sir,<ENTER>" + ctrlEnd,
       {T::Enter, T::CtlD, T::End, T::CtlU}},
      {"paste text", 2, {{"P13Text"}, {{"P12MyMemo", "two\r\nlines "}}}, "<BEGCLIP>two\r\nlines <ENDCLIP><CLIPP>",
       {T::BegClip, T::EndClip, T::ClipP}},
      {"paste a file", 2, {{"P13File"}, {{"P12Path", " /home/u/notes.txt "}}}, "<CLIPF:/home/u/notes.txt><CLIPP>",
       {T::ClipF, T::ClipP}},
      {"paste a picture", 2, {{"P13Graphic"}, {{"P12Path", "/home/u/p.bmp"}}}, "<CLIPB:/home/u/p.bmp><CLIPP>",
       {T::ClipB, T::ClipP}},
      {"symbol of the grid", 3, {}, "\xCB", {}},
      {"launch a typed program in a folder", 4,
       {{"P30LaunchOnly", "P31Yes", "P32ProgPath"}, {{"P31Path", "/tmp"}, {"P32Path", "/usr/bin/gedit"}}},
       "<CHDIR:/tmp><LAUNCH:/usr/bin/gedit>", {T::ChDir, T::Launch}},
      {"launch the installed program", 4, {{"P30LaunchOnly", "P32Installed"}}, "<LAUNCH:/usr/bin/xterm>", {T::Launch}},
      {"open a document, never in a folder", 4, {{"P30OpenDoc", "P31Yes"}, {{"P31Path", "/tmp"}, {"P34Path", "/home/u/a.txt"}}},
       "<LAUNCH:/home/u/a.txt>", {T::Launch}},
      {"activate a window", 4, {{"P30Act", "P31Yes"}, {{"P33Title", "Editor"}}}, "<ACTIVATE:Editor>", {T::Activate}},
      {"launch unless there", 4, {{"P30LaunchAct", "P31Yes"}, {{"P31Path", "/tmp"}, {"P33Title", "XTerm"}}},
       "<CHDIR:/tmp><LAUNCHNO:01XTerm<LAUNCH:/usr/bin/xterm>", {T::ChDir, T::LaunchNo}},
      {"activate or launch", 4, {{"P30ActLaunch"}, {{"P33Title", "XTerm"}}}, "<LAUNCHYES:01XTerm<LAUNCH:/usr/bin/xterm>",
       {T::LaunchYes}},
      {"web site gets the shown scheme", 5, {{"P21Web"}, {{"P22URL", "www.example.com"}}}, "<HTTP:http://www.example.com>",
       {T::Http}},
      {"web site keeps a typed scheme", 5, {{"P21Web"}, {{"P22URL", "https://example.com/a"}}},
       "<HTTP:https://example.com/a>", {T::Http}},
      {"download gets ftp", 5, {{"P21FTP"}, {{"P22URL", "ftp.example.com/f.zip"}}}, "<FTP:ftp://ftp.example.com/f.zip>",
       {T::Ftp}},
      {"today's date", 6, {{"P17Date", "P20Today"}, {}, {{"P18Format", 16}}}, "<YYYY-MM-DD{NF000}>", {T::Date}},
      {"tomorrow", 6, {{"P17Date", "P20Tom"}, {}, {{"P18Format", 0}}}, "<MM/DD/YY{NF001}>", {T::Date}},
      {"days past", 6, {{"P17Date", "P20Past"}, {{"P20Days", "7"}}, {{"P18Format", 0}}}, "<MM/DD/YY{NP007}>", {T::Date}},
      {"days ahead", 6, {{"P17Date", "P20Future"}, {{"P20Days", "30"}}, {{"P18Format", 47}}}, "<Day of Week 1{NF030}>",
       {T::Date}},
      {"the time", 6, {{"P17Time"}, {}, {{"P19Format", 11}}}, "<hh:mm am{N}>", {T::Time}},
      {"yesterday and the time", 6, {{"P17Both", "P20Yest"}, {}, {{"P18Format", 0}, {"P19Format", 0}}},
       "<MM/DD/YY{NP001}> <hh:mm{N}>", {T::Date, T::Time}},
      {"log off", 9, {{"P11Logoff"}}, "<LOGOFF>", {T::LogOff}},
      {"reboot", 9, {{"P11Reboot"}}, "<REBOOT>", {T::Reboot}},
      {"shut down", 9, {{"P11Shut"}}, "<SHUTDOWN>", {T::Shutdown}},
      {"power off", 9, {{"P11Power"}}, "<POWEROFF>", {T::PowerOff}},
      {"reminder with a beep", 10, {{"P26Beep"}, {{"P26MyMemo", "Call\r\nhome"}}}, "<BEEP><TBOX:<HEAD:Reminder>Call\r\nhome>",
       {T::Beep, T::TBox}},
      {"reminder that deletes itself", 10,
       {{"P26Wave", "P26Delete"}, {{"P26ProgPath", "/snd/ding.wav"}, {"P26MyMemo", "Tea"}, {"P10Nick", " Tea time "}}},
       "<WAV1:/snd/ding.wav><TBOX:<HEAD:Reminder>Tea><MACDEL:Tea time>", {T::Wav1, T::TBox, T::MacDel}},
      {"silent reminder", 10, {{"P26NoSound"}, {{"P26MyMemo", "Tea"}}}, "<TBOX:<HEAD:Reminder>Tea>", {T::TBox}},
      {"connect a drive for good, default logon", 8,
       {{"P5Connect", "P29MakePerm", "P29DispStatus", "P29UseDefault"}, {{"P6ProgPath", "//srv/share"}}, {{"P6DriveBox", 1}},
        {{"P6DriveBox", {"E:", "F:"}}}},
       "<NWCPS:<NAME:><PASS:>F://srv/share>", {T::Nwc}},
      {"disconnect by force", 8, {{"P5Disconnect", "P29ForceDisc"}, {}, {{"P6DriveBox", 0}}, {{"P6DriveBox", {"G:"}}}},
       "<NWDF:G:>", {T::Nwd}},
      {"toggle with a logon", 8,
       {{"P5Toggle"}, {{"P6ProgPath", "//srv/s"}, {"P29LogName", "ann"}, {"P29LogPass", ""}}, {{"P6DriveBox", 0}},
        {{"P6DriveBox", {"H:"}}}},
       "<NWT:<NAME:ann><PASS:>H://srv/s>", {T::Nwt}},
      {"hang up", 12, {{"P27Hang"}}, "<HANG>", {T::Hang}},
      {"dial an entry", 12,
       {{"P27Dial"}, {{"P28UserName", "ann"}, {"P28Password", ""}}, {{"P28PhoneList", 0}}, {{"P28PhoneList", {"Work"}}}},
       "<DIAL:<NAME:ann><PASS:>Work>", {T::Dial}},
      {"play a cd", 15, {{"P42Play"}}, "<CDPLAY>", {T::CdPlay}},
      {"eject", 15, {{"P42Eject"}}, "<CDEJECT>", {T::CdEject}},
      {"cd track in two places", 15, {{"P42GoTo"}, {{"P42Track", "3"}}}, "<CDGOTO:03>", {T::CdGoto}},
      {"video clip at once", 16, {{"P24Immed"}, {{"P24Path", "/v/a.avi"}}}, "<AVII:/v/a.avi>", {T::AviI}},
      {"video clip, waiting", 16, {{"P24Wait"}, {{"P24Path", "/v/a.avi"}}}, "<AVI:/v/a.avi>", {T::Avi}},
      {"wallpaper tiled", 19, {{"P23Tiled"}, {{"P23Bit", "/p/a.bmp"}}}, "<WALLT:/p/a.bmp>", {T::WallT}},
      {"wallpaper placed, left first", 19, {{"P23Positioned"}, {{"P23Bit", "/p/a.bmp"}, {"P23Left", "5"}, {"P23Top", "40"}}},
       "<WALLP:0005,0040/p/a.bmp>", {T::WallP}},
      {"change folder", 11, {{"P48ChangeDir"}, {{"P49Path", "/srv"}}}, "<CHDIR:/srv>", {T::ChDir}},
      {"copy a file", 11, {{"P48CopyFile"}, {{"P49Path", "/a/x.txt"}, {"P49NewName", "/b/y.txt"}}},
       "<COPYFILE:/a/x.txt;/b/y.txt>", {T::CopyFile}},
      {"rename a file", 11, {{"P48RenameFile"}, {{"P49Path", "/a/x.txt"}, {"P49NewName", "z.txt"}}},
       "<RENFILE:/a/x.txt;z.txt>", {T::RenFile}},
      {"delete a file", 11, {{"P48DeleteFile"}, {{"P49Path", "/a/x.txt"}}}, "<DELFILE:/a/x.txt>", {T::DelFile}},
      {"make a folder", 11, {{"P48CreateFolder"}, {{"P49Path", "/a/new"}}}, "<MKDIR:/a/new>", {T::MkDir}},
      {"display mode", 13, {{}, {}, {{"P16SettingBox", 4}}}, "<SCREEN:004>", {T::Screen}},
      {"default printer", 14, {{}, {}, {{"P15SettingBox", 1}}, {{"P15SettingBox", {"Office", "Lab Colour"}}}},
       "<DEFPRT:Lab Colour>", {T::DefPrt}},
      {"sound, waiting", 17, {{"P43Play", "P46Wait"}, {{"P46FName", "/snd/a.wav"}}}, "<WAV1:/snd/a.wav>", {T::Wav1}},
      {"sound", 17, {{"P43Play"}, {{"P46FName", "/snd/a.wav"}}}, "<WAV2:/snd/a.wav>", {T::Wav2}},
      {"mute", 17, {{"P43Audio", "P44AudioMute"}}, "<AUDMUTE>", {T::AudMute}},
      {"bass down", 17, {{"P43Audio", "P44BassDown"}}, "<BASSDOWN>", {T::BassDown}},
      {"midi centre", 17, {{"P43MIDI", "P45MIDICenter"}}, "<MIDICENTER>", {T::MidiCenter}},
      {"place the front window", 20, {{"P35RepTop"}, {{"P36Width", "10"}, {"P36Height", "20"}}},
       "<WPOS:0020,0010\"CURRENT\">", {T::WPos}},
      {"place a named window", 20, {{"P35RepChoice"}, {{"P36Width", "5"}, {"P36Height", "7"}, {"P33Title", "Calc"}}},
       "<WPOS:0007,0005Calc>", {T::WPos}},
      {"size the front window", 20, {{"P35SizeTop"}, {{"P36Width", "640"}, {"P36Height", "480"}}},
       "<WSIZE:0640,0480\"CURRENT\">", {T::WSize}},
      {"size a named window", 20, {{"P35SizeChoice"}, {{"P36Width", "640"}, {"P36Height", "480"}, {"P33Title", "Calc"}}},
       "<WSIZE:0640,0480Calc>", {T::WSize}},
      {"maximise the front window", 21, {{"P38Max", "P39Top"}}, "<WMAX:\"CURRENT\">", {T::WMax}},
      {"minimise", 21, {{"P38Min"}, {{"P40Title", "Calc"}}}, "<WMIN:Calc>", {T::WMin}},
      {"restore", 21, {{"P38Restore"}, {{"P40Title", "Calc"}}}, "<WRES:Calc>", {T::WRes}},
      {"close", 21, {{"P38Close"}, {{"P40Title", "Calc"}}}, "<WCLS:Calc>", {T::WCls}},
      {"explore a folder", 22, {{"P25Folder"}, {{"P25Path", "/home/u"}}}, "<EXPLORE:/home/u>", {T::Explore}},
      {"special folder by its name", 22,
       {{"P25Special"}, {}, {{"P25SpecList", 2}}, {{"P25SpecList", {"Desktop", "Programs", "User Documents"}}}}, "<EXPUD>",
       {T::ExpUD}},
      {"cascade", 23, {{"P47Cascade"}}, "<CASCDESK>", {T::CascDesk}},
      {"tile vertically", 23, {{"P47Vertical"}}, "<TILVDESK>", {T::TilVDesk}},
      {"tile horizontally", 23, {{"P47Horizontal"}}, "<TILHDESK>", {T::TilHDesk}},
      {"minimise all", 23, {{"P47Minimize"}}, "<MINIDESK>", {T::MiniDesk}},
      {"restore all", 23, {{"P47Restore"}}, "<RESTDESK>", {T::RestDesk}},
      {"suspend", 23, {{"P47Suspend"}}, "<SUSPEND>", {T::Suspend}},
      {"undock", 23, {{"P47Undock"}}, "<UNDOCK>", {T::Undock}},
      {"screen saver on", 24, {{"P41On"}}, "<SSON>", {T::SsOn}},
      {"screen saver off", 24, {{"P41Off"}}, "<SSOFF>", {T::SsOff}},
      {"screen saver time", 24, {{"P41Idle"}, {{"P41Minutes", "5"}}}, "<SSTIME:05>", {T::SsTime}},
      {"control panel", 30, {{"P86OpenPanel"}}, "<CPOPEN>", {T::CpOpen}},
      {"first applet counts tabs from 1", 30, {{"P86RunPanel", "P86ChooseApp"}, {}, {{"P86AppName", 0}, {"P86AppStart", 1}}},
       "<CPRUN:access.cpl:2>", {T::CpRun}},
      {"applet tab", 30, {{"P86RunPanel", "P86ChooseApp"}, {}, {{"P86AppName", 6}, {"P86AppStart", 1}}},
       "<CPRUN:desk.cpl:1>", {T::CpRun}},
      {"applet without tabs", 30, {{"P86RunPanel", "P86ChooseApp"}, {}, {{"P86AppName", 1}, {"P86AppStart", 2}}},
       "<CPRUN:appwiz.cpl:0>", {T::CpRun}},
      {"typed applet and tab", 30,
       {{"P86RunPanel", "P86EnterApp"}, {{"P86AppNameEdit", "mine.cpl"}, {"P86AppStartEdit", "3x"}}}, "<CPRUN:mine.cpl:3>",
       {T::CpRun}},
      {"typed applet, no tab", 30, {{"P86RunPanel", "P86EnterApp"}, {{"P86AppNameEdit", "mine.cpl"}}}, "<CPRUN:mine.cpl:0>",
       {T::CpRun}},
  };
  Fixture fx;
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Answers a = c.Given;
    // No activation is chosen for any case, so the tail asks for no further answers and the script
    // depends on the kind alone.
    a.Chosen.push_back("P2Other");
    a.Chosen.push_back("P84None");
    const WizBuild built = fx.Build(c.Kind, a);
    ASSERT_TRUE(built.Built) << built.Message;
    EXPECT_EQ(built.Macro.Script, c.Script);
    // The exact text shows what was written; this shows that the player's grammar splits it into
    // the intended commands, which a text comparison alone cannot tell.
    EXPECT_EQ(PlayedTokens(built.Macro.Script), c.Played);
  }
}

// The record fields every new macro gets, whatever its kind and tail.
TEST(WizBuildTest, NewMacroFieldsComeFromACleanRecordAndTheContext) {
  Fixture fx;
  // Longer than the record's field: the expected name is cut after 12 characters, to
  // "A_LONGER_ICO".
  fx.context.IconName = "A_LONGER_ICON_NAME";
  // The 2 sits in the low bits and another bit lies above the lowest 16. The record is expected to
  // hold 2, so the high bit must be lost and not disturb the rest.
  fx.context.CaseSensative = 0x10002;
  fx.context.NoRemove = true;
  const std::string nick(60, 'n');
  const WizBuild b = fx.Build(9, {{"P11Logoff", "P2Other", "P84None", "P7Global"}, {{"P10Nick", "  " + nick + " "}}});
  ASSERT_TRUE(b.Built);
  const foundation::TMacroRec& m = b.Macro;
  // Trimming has to come before the cut. Cutting first would spend two of the 50 places on the
  // leading spaces and leave 48 letters.
  EXPECT_EQ(m.Nickname.Str(), nick.substr(0, 50));
  EXPECT_EQ(m.IconName.Str(), "A_LONGER_ICO");
  EXPECT_EQ(m.Active, 1);
  EXPECT_EQ(m.TopmostOnly, 1);
  EXPECT_EQ(m.SnipCase, 2);
  // 2 goes with NoRemove set and 1 with it clear; the last check of this test builds again to see
  // the other value.
  EXPECT_EQ(m.SnipKeep, 2);
  EXPECT_EQ(m.LastModified, fx.context.Now);
  EXPECT_EQ(m.Title.Str(), "");
  EXPECT_EQ(m.MenuCount, 0);
  // The schedule block of a fresh timed macro: daily at noon, dated today.
  EXPECT_EQ(m.SchedKind, foundation::skDaily);
  // The clock has 12 hours, so noon is hour 12 with the PM flag set, not hour 12 with the flag
  // clear.
  EXPECT_EQ(m.SchedHour, 12);
  EXPECT_EQ(m.SchedPM, 1);
  EXPECT_EQ(m.SchedYear, 2026);
  EXPECT_EQ(m.SchedMonth, 12);
  EXPECT_EQ(m.SchedDay, 15);
  // Weekdays count from Monday as 1, which makes Tuesday 3 - 1 = 2 days after it by position and 3
  // impossible for that scheme.
  EXPECT_EQ(m.SchedWeekday, 3);  // a Tuesday
  EXPECT_TRUE(b.Result.Saved);
  EXPECT_FALSE(b.Result.IsFloating);
  EXPECT_FALSE(b.Result.TrayChanged);
  fx.context.NoRemove = false;
  EXPECT_EQ(fx.Build(9, {{"P11Logoff", "P2Other", "P84None"}}).Macro.SnipKeep, 1);
}

struct TailCase {
  const char* Name;
  Answers Given;
  // For a hot key this is the key's code itself; the other ways of starting use fixed numbers:
  // 10000 timed, 15000 mouse click, 17500 floating menu, 20000 Snipword, 25000 window title and
  // 30000 none.
  std::uint16_t Activation;
  // 1 is everywhere, 2 a window and 3 a program. The cases that give no scope answer expect 1.
  std::uint16_t Scope;
  // One field serves several purposes: the window's title for scope 2, the program's file name for
  // scope 3, and the awaited title when a window title starts the macro. Otherwise it is empty.
  std::string Title;
  std::string Snipword;
};

// Text is trimmed first and cut afterwards: " sigsigsigsig" loses its space, then its 12 letters
// become the 10 of "sigsigsigs", and the long title keeps 30 characters. Code 0 is a valid hot key
// here, not a sign that nothing was chosen. The floating menu answer outranks the hot key given
// with it, so 17500 is stored and not 9.
TEST(WizBuildTest, ActivationTailSetsActivationScopeAndTitle) {
  const std::string longTitle = "A window title longer than thirty characters";
  const std::vector<TailCase> cases = {
      {"hot key, everywhere", {{"P2HotKey", "P7Global"}, {}, {{"P3KeyList", 300}}}, 300, 1, "", ""},
      {"hot key code 0", {{"P2HotKey", "P7Global"}, {}, {{"P3KeyList", 0}}}, 0, 1, "", ""},
      {"hot key in a window", {{"P2HotKey", "P7SpecWin"}, {{"P8Title", " " + longTitle}}, {{"P3KeyList", 720}}}, 720, 2,
       longTitle.substr(0, 30), ""},
      {"hot key in a typed program", {{"P2HotKey", "P7SpecProg", "P8ProgPath"}, {{"P8Path", "gedit "}}, {{"P3KeyList", 5}}},
       5, 3, "gedit", ""},
      {"hot key in an installed program", {{"P2HotKey", "P7SpecProg", "P8Installed"}, {}, {{"P3KeyList", 5}}}, 5, 3,
       "gnome-calculator", ""},
      {"Snipword, cut to ten", {{"P2Snipword", "P7Global"}, {{"P3SnipwordName", " sigsigsigsig"}}}, 20000, 1, "",
       "sigsigsigs"},
      {"Snipword in a window", {{"P2Snipword", "P7SpecWin"}, {{"P3SnipwordName", "addr"}, {"P8Title", "Mail"}}}, 20000, 2,
       "Mail", "addr"},
      {"timed", {{"P2Timed", "Daily"}}, 10000, 1, "", ""},
      {"no activation", {{"P2Other", "P84None"}}, 30000, 1, "", ""},
      {"window title", {{"P2Other", "P84Title"}, {{"P37Title", "Calculator "}}}, 25000, 1, "Calculator", ""},
      {"mouse click", {{"P2Other", "P84MouseClick", "P85WindowPart", "TitleButt"}}, 15000, 1, "", ""},
      {"floating menu", {{"P87Yes", "P2HotKey"}, {}, {{"P3KeyList", 9}}}, 17500, 1, "", ""},
  };
  Fixture fx;
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Answers a = c.Given;
    // Kind 1 takes its script from this memo. It is appended, so the texts a case brings, such as
    // a title or a Snipword, stay in place.
    a.Text.emplace_back("P14MyMemo", "hi");
    const WizBuild b = fx.Build(1, a);
    ASSERT_TRUE(b.Built) << b.Message;
    EXPECT_EQ(b.Macro.Activation, c.Activation);
    EXPECT_EQ(b.Macro.Scope, c.Scope);
    EXPECT_EQ(b.Macro.Title.Str(), c.Title);
    EXPECT_EQ(b.Macro.Snipword.Str(), c.Snipword);
    // The tail may fill only its own fields; the script has to come through unchanged whichever
    // activation is chosen.
    EXPECT_EQ(b.Macro.Script, "hi");
  }
}

struct ScheduleCase {
  const char* Name;
  Answers Given;
  foundation::TScheduleKind Kind;
  // hour, minute, PM, year, month, day, minutes past the hour, minutes, weekday
  std::array<int, 9> Fields;
  // One byte per weekday with Monday first, so Monday and Friday set places 0 and 4, and Sunday
  // sets the last. Empty braces mean seven zeros.
  std::array<std::uint8_t, 7> Days;
};

// List rows count from 0 but the record counts from 1: month row 1 is stored as 2, February, and
// weekday row 6 as 7, Sunday. Each kind has its own minutes: hourly fills the minutes past the
// hour, while every n minutes and idle time fill the other field. A byte field wraps, so 300 is
// stored as 300 - 256 = 44.
TEST(WizBuildTest, TimedMacroTakesTheSchedulePage) {
  // Fields a kind does not name keep the fresh record's: 12:00 PM, today,
  // 15 minutes.
  const std::vector<ScheduleCase> cases = {
      {"once",
       {{"Once"}, {{"OnceTimeHour", "9"}, {"OnceTimeMin", "05"}, {"OnceYear", "2028"}, {"OnceDay", "29"}},
        {{"OnceTimePM", 1}, {"OnceMonth", 1}}},
       foundation::skOnce, {9, 5, 1, 2028, 2, 29, 15, 15, 3}, {}},
      {"hourly", {{"Hourly"}, {{"HourlyMinutes", "45"}}}, foundation::skHourly, {12, 0, 1, 2026, 12, 15, 45, 15, 3}, {}},
      {"daily on two days", {{"Daily", "Monday", "Friday"}, {{"DailyHour", "7"}, {"DailyMin", "30"}}, {{"DailyPM", 0}}},
       foundation::skDaily, {7, 30, 0, 2026, 12, 15, 15, 15, 3}, {1, 0, 0, 0, 1, 0, 0}},
      {"weekly", {{"Weekly", "Sunday"}, {{"WeeklyHour", "11"}, {"WeeklyMin", "59"}}, {{"WeeklyPM", 1}, {"WeeklyDayOfWeek", 6}}},
       foundation::skWeekly, {11, 59, 1, 2026, 12, 15, 15, 15, 7}, {0, 0, 0, 0, 0, 0, 1}},
      {"monthly", {{"Monthly"}, {{"MonthlyHour", "3"}, {"MonthlyMin", "0"}, {"MonthlyDay", "31"}}, {{"MonthlyPM", 1}}},
       foundation::skMonthly, {3, 0, 1, 2026, 12, 31, 15, 15, 3}, {}},
      {"every n minutes", {{"Other"}, {{"OtherMinutes", "120"}}}, foundation::skEveryMinutes,
       {12, 0, 1, 2026, 12, 15, 15, 120, 3}, {}},
      {"after idle time", {{"Idle"}, {{"IdleMinutes", "9"}}}, foundation::skAfterIdle, {12, 0, 1, 2026, 12, 15, 15, 9, 3}, {}},
      {"at start-up", {{"Startup"}}, foundation::skAtStartUp, {12, 0, 1, 2026, 12, 15, 15, 15, 3}, {}},
      {"a byte field takes the low 8 bits", {{"Hourly"}, {{"HourlyMinutes", "300"}}}, foundation::skHourly,
       {12, 0, 1, 2026, 12, 15, 44, 15, 3}, {}},
  };
  Fixture fx;
  for (const ScheduleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Answers a = c.Given;
    a.Chosen.push_back("P2Timed");
    // Kind 9 only carries the schedule here. No choice from its own page is given, and the script
    // is not looked at.
    const foundation::TMacroRec m = fx.Build(9, a).Macro;
    EXPECT_EQ(m.Activation, foundation::acTimedMacro);
    EXPECT_EQ(m.SchedKind, c.Kind);
    // The values stand in the same order as in Fields. Comparing them as one array shows all nine
    // together when a case fails.
    const std::array<int, 9> got = {m.SchedHour,  m.SchedMinute,   m.SchedPM,      m.SchedYear,  m.SchedMonth,
                                    m.SchedDay,   m.SchedPastHour, m.SchedMinutes, m.SchedWeekday};
    EXPECT_EQ(got, c.Fields);
    EXPECT_EQ(m.SchedDays, c.Days);
  }
}

struct ClickCase {
  const char* Name;
  Answers Given;
  // These numbers have two meanings. For a screen area they are its edges; for a window part the
  // first holds the part's number, such as 1 for the maximise button, 6 for the title bar and 8
  // for the border, and the other three are 0.
  std::array<int, 4> Area;  // top, left, bottom, right
  // 1 is left, 2 is middle and 3 is right.
  int Button;
  // Tells the two meanings of Area apart: 1 for a window part, 0 for a screen area.
  int ByPart;
};

// Edges are put in order pair by pair: top 500 with bottom 100 becomes 100 and 500, and left 300
// with right -5 becomes -5 and 300, so negative positions must survive. A value beyond 16 bits
// wraps: 70000 - 65536 = 4464.
TEST(WizBuildTest, MouseClickActivationTakesAreaOrWindowPart) {
  const std::vector<ClickCase> cases = {
      {"area as typed", {{"P85ScreenArea", "P85LeftButton"}, {{"P85MTop", "10"}, {"P85MLeft", "20"}, {"P85MBottom", "30"}, {"P85MRight", "40"}}},
       {10, 20, 30, 40}, 1, 0},
      {"area corners put in order", {{"P85ScreenArea", "P85MiddleButton"},
        {{"P85MTop", "500"}, {"P85MLeft", "300"}, {"P85MBottom", "100"}, {"P85MRight", "-5"}}},
       {100, -5, 500, 300}, 2, 0},
      {"area values keep their low 16 bits", {{"P85ScreenArea", "P85RightButton"},
        {{"P85MTop", "0"}, {"P85MLeft", "0"}, {"P85MBottom", "70000"}, {"P85MRight", "1"}}},
       {0, 0, 4464, 1}, 3, 0},
      {"maximise button", {{"P85WindowPart", "MaxButt", "P85LeftButton"}}, {1, 0, 0, 0}, 1, 1},
      {"title bar", {{"P85WindowPart", "TitleButt", "P85RightButton"}}, {6, 0, 0, 0}, 3, 1},
      {"border", {{"P85WindowPart", "BordButt", "P85MiddleButton"}}, {8, 0, 0, 0}, 2, 1},
  };
  Fixture fx;
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Answers a = c.Given;
    a.Chosen.insert(a.Chosen.end(), {"P2Other", "P84MouseClick"});
    const foundation::TMacroRec m = fx.Build(23, a).Macro;
    EXPECT_EQ(m.Activation, foundation::acMouseClick);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the list would otherwise split the macro's arguments.
    EXPECT_EQ((std::array<int, 4>{m.AreaTop, m.AreaLeft, m.AreaBottom, m.AreaRight}), c.Area);
    EXPECT_EQ(m.MouseButton, c.Button);
    EXPECT_EQ(m.MouseByPart, c.ByPart);
  }
}

TEST(WizBuildTest, MenuChoiceOfPageNine) {
  Fixture fx;
  const Lists menus = {{"P9PopupList", {"Tools", "Games"}}};
  // Row 1 is the second menu, so the name handed back must be "Games".
  const WizBuild yes = fx.Build(24, {{"P41On", "P2Other", "P84None", "P9AddYes"}, {}, {{"P9PopupList", 1}}, menus});
  EXPECT_TRUE(yes.Result.AddToMenu);
  EXPECT_EQ(yes.Result.MenuName, "Games");
  // The answer is yes but no row is selected. Without a menu to name, the result has to be the
  // same as for no.
  const WizBuild none = fx.Build(24, {{"P41On", "P2Other", "P84None", "P9AddYes"}, {}, {}, menus});
  EXPECT_FALSE(none.Result.AddToMenu);
  EXPECT_EQ(none.Result.MenuName, "");
  // The reverse case: a row is selected, but the answer no decides.
  const WizBuild no = fx.Build(24, {{"P41On", "P2Other", "P84None", "P9AddNo"}, {}, {{"P9PopupList", 0}}, menus});
  EXPECT_FALSE(no.Result.AddToMenu);
}

TEST(WizBuildTest, ReservedHotKeyAnsweredNoBuildsNothing) {
  Fixture fx;
  std::vector<int> asked;
  bool refuse = true;
  // Both variables are captured by reference, so the calls are recorded outside and changing
  // refuse later changes the answer without setting a new callback.
  fx.context.ReservedKeyRefused = [&](int code) {
    asked.push_back(code);
    return refuse;
  };
  const Answers a{{"P2HotKey", "P7Global"}, {{"P14MyMemo", "hi"}}, {{"P3KeyList", 42}}};
  const WizBuild no = fx.Build(1, a);
  EXPECT_FALSE(no.Built);
  EXPECT_FALSE(no.Result.Saved);
  EXPECT_EQ(no.Message, "");  // the question was all the user is told
  refuse = false;
  // The same answers again, now with the key allowed: the earlier refusal must leave nothing
  // behind that blocks this build.
  const WizBuild yes = fx.Build(1, a);
  EXPECT_TRUE(yes.Built);
  EXPECT_EQ(yes.Macro.Activation, 42);
  // One question per build, with the code from the key list. The second 42 shows that the first
  // answer is not remembered.
  EXPECT_EQ(asked, (std::vector<int>{42, 42}));
  // Other activations never ask.
  fx.Build(1, {{"P2Snipword"}, {{"P3SnipwordName", "x"}}});
  EXPECT_EQ(asked.size(), 2u);
}

TEST(WizBuildTest, ScriptOfTheLimitIsKeptWhole) {
  Fixture fx;
  // Exactly at the limit, where nothing may be cut off. The refusal test below takes the other
  // side with 5001 characters.
  const std::string text(5000, 'a');
  const WizBuild b = fx.Build(1, {{"P2Other", "P84None"}, {{"P14MyMemo", text}}});
  ASSERT_TRUE(b.Built);
  EXPECT_EQ(b.Macro.Script, text);
}

struct RefusalCase {
  const char* Name;
  int Kind;
  Answers Given;
  // Only a part of the message, enough to tell which rule refused the answers, so the rest of the
  // wording may change.
  std::string MessageHolds;
  std::string Focus;
};

// The limit counts the finished script, not the typed text. Pasting adds 9 + 9 + 7 characters of
// tokens, so 4990 become 5015, and the beeping reminder adds 28, so 4980 become 5008. The
// character cases follow from how each token ends its text: ">" closes a token, "<" ends the title
// before a nested launch, and ";" separates the two names of a copy.
TEST(WizBuildTest, RefusesWhatWouldNotPlayAsWritten) {
  const std::vector<RefusalCase> cases = {
      {"typed text over the limit", 1, {{}, {{"P14MyMemo", std::string(5001, 'a')}}}, "at most 5000 characters",
       "P14MyMemo"},
      {"pasted text over the limit", 2, {{"P13Text"}, {{"P12MyMemo", std::string(4990, 'a')}}}, "at most 5000 characters",
       "P12MyMemo"},
      {"reminder over the limit", 10, {{"P26Beep"}, {{"P26MyMemo", std::string(4980, 'a')}}}, "5008 characters",
       "P26MyMemo"},
      {"reminder deleting a nickname another macro has", 10,
       {{"P26NoSound", "P26Delete"}, {{"P26MyMemo", "Tea"}, {"P10Nick", "Call home"}}}, "\"Call home\"", "P10Nick"},
      {"web address read as an option", 5, {{"P21Web"}, {{"P22URL", " -o/tmp/x"}}}, "\"-\"", "P22URL"},
      {"file name splitting the copy", 11, {{"P48CopyFile"}, {{"P49Path", "a;b"}, {"P49NewName", "c"}}}, "\";\"",
       "P49Path"},
      {"window title ending the command", 21, {{"P38Close"}, {{"P40Title", "a>b"}}}, "\">\"", "P40Title"},
      {"reminder text ending the box", 10, {{"P26NoSound"}, {{"P26MyMemo", "5 > 4"}}}, "\">\"", "P26MyMemo"},
      {"program title ending the launch", 4, {{"P30ActLaunch"}, {{"P33Title", "x<y"}}}, "\"<\"", "P33Title"},
      {"width too wide for its field", 20, {{"P35SizeTop"}, {{"P36Width", "12345"}, {"P36Height", "1"}}}, "at most 4 digits",
       "P36Width"},
      {"days too many for the date", 6, {{"P17Date", "P20Past"}, {{"P20Days", "1000"}}, {{"P18Format", 0}}},
       "at most 3 digits", "P20Days"},
      {"saver minutes too many", 24, {{"P41Idle"}, {{"P41Minutes", "100"}}}, "at most 2 digits", "P41Minutes"},
  };
  Fixture fx;
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Answers a = c.Given;
    // With no activation chosen, a refusal can come only from the kind's own answers, which the
    // expected focus then confirms.
    a.Chosen.insert(a.Chosen.end(), {"P2Other", "P84None"});
    const WizBuild b = fx.Build(c.Kind, a);
    EXPECT_FALSE(b.Built);
    EXPECT_FALSE(b.Result.Saved);
    EXPECT_NE(b.Message.find(c.MessageHolds), std::string::npos) << b.Message;
    // Focus names the control whose text has to be corrected, so the wizard can lead the user back
    // to it.
    EXPECT_EQ(b.Focus, c.Focus);
  }
}

TEST(WizBuildTest, ChosenProgramKeepsNameAndPathTogether) {
  AnswerTable a;
  a.SetItems("P32InstallBox", {"Text Editor", "Terminal, Big"}, {"/usr/bin/gedit", "/opt/term/bin/term"});
  // With no row selected the result is an empty pair, not the first program of the list.
  EXPECT_EQ(ChosenProgram(a, "P32InstallBox").Path, "");
  a.SetIndex("P32InstallBox", 1);
  const ProgramPair p = ChosenProgram(a, "P32InstallBox");
  // The comma belongs to the name. It must come back whole, with the path of the same row, so the
  // two may not be joined and split again at a comma.
  EXPECT_EQ(p.Name, "Terminal, Big");
  EXPECT_EQ(p.Path, "/opt/term/bin/term");
}

}  // namespace
}  // namespace editor::wizard
