// What a line shows for a token: one row per family and sub-code group.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/script/CommandNames.h"
#include "editor/script/DisplayTexts.h"
#include "editor/script/ScriptLines.h"
#include "foundation/DateTimeText.h"
#include "foundation/DateTimeFormats.h"

namespace editor::script {
namespace {

// Each row's script goes through BuildTheScript, and the single line that comes back must carry
// the expected display text. The rows hold one token each, so a token the splitter breaks up or
// fails to recognise shows either in the line count or in the text. A new sub-code group is
// covered by adding a row; the loop below needs no change.
TEST(DisplayText, ScriptToDisplay) {
  struct Row {
    // Script is the token as it is stored in a macro, and Display the exact text, spaces and
    // capitals included. The two blanks in "Log Message to  run.log" and before the date samples
    // are therefore part of what is checked.
    std::string Script, Display;
  };
  // Padding zeros go and a trailing N turns a number into a variable: "0002N" reads "variable N2",
  // while "-0010" keeps its sign as -10. Speeds above 1 are shown as they are, speeds below 1 as
  // their inverse: 00.50 gives 1 / 0.5 = 2 times faster. 125 seconds split into 2 minutes 5
  // seconds. A remark of 43 characters stays whole and one of 44 becomes 40 plus three dots. In
  // "\x01" "a" the literal is split because a hex escape would otherwise take the letter a as
  // another digit.
  const Row rows[] = {
      // audio and MIDI, keys, lock states
      {"<AUDMUTE>", "Audio Mute Toggle"},
      {"<BASSDOWN>", "Audio Bass Down"},
      {"<MIDICENTER>", "MIDI Balance Centered"},
      {"<AUDON>", "Audio Volume On Full"},
      {"<CTLD>", "Control Key Down"},
      {"<WINU>", "Win Key Up"},
      {"<TOG:4>", "Num Lock Off"},
      {"<TOG:5>", "Scroll Lock On"},
      // mouse
      {"<RDCLK>", "Mouse Right Button Double Click"},
      {"<MUP>", "Mouse Middle Button Up"},
      {"<WBW:003>", "Mouse Wheel 3 Clicks Backward"},
      {"<MMS:00100,0002N>", "Mouse Move Screen 100,variable N2"},
      {"<MMP:-0010,00020>", "Mouse Move Position -10,20"},
      {"<MMC>", "Mouse Move To Caret"},
      // pause and delays
      {"<PAUSE>", "Pause: Basic"},
      {"<DELAY:01.50>", "Delay 1.50 Seconds"},
      {"<MSD:0250>", "Delay 250 Milliseconds"},
      {"<TDELAY:07>", "Wait Time Delay 7 Seconds"},
      // windows
      {"<WMAX:\"CURRENT\">", "Window Maximize - Current Win"},
      {"<WMAX:\"Notepad\">", "Window Maximize - Window Title: \"Notepad\""},
      {"<WSIZE:0640,0480Notepad>", "Window Resize - \"Notepad\" (Width: 640 Height: 480)"},
      {"<WSIZEPER:010N,0050\"CURRENT\">", "Window Resize - Current Win (variable N10 Percent Wider, 50 Percent Higher)"},
      {"<WPOS2PIX:-0012,00003x>", "Window Reposition - \"x\" (-12 Pixels Horiz, 3 Pixels Vert)"},
      {"<WPOS2BR:\"CURRENT\">", "Window Reposition: Bottom Right - Current Win"},
      {"<ACTIVATE:Editor>", "Window Activate: \"Editor\""},
      {"<LAUNCHDEL:05/opt/app<PARAM>-x1\x01>", "Program Launch: app"},
      {"<LAUNCHYES2:0512Term<LAUNCH:/usr/bin/xterm>", "Activate or Launch: xterm"},
      // repeats
      {"<REP3:01:000001:000001:0005:0:00:>", "Repeat Start"},
      {"<REPEAT:0005>", "Repeat Start: 5"},
      {"<REP3:04:000001:000001:0003:0:00:>", "Repeat Counter: Width 3"},
      {"<REP3:05:000001:000001:0012:0:00:>", "Repeat With Variable using N12"},
      {"<REP3:06:000005:000002:0004:0:00:10>", "Repeat Until N4 >= 10"},
      {"<ENDREP>", "Repeat End"},
      {"<II>", "Repeat Counter: Width 2"},
      // conditions
      {"<IFVAR:1:02:7:abc>", "If Variable T2 contains abc"},
      {"<IFOTH:15:0:abc>", "If Clipboard Text Equals \"abc\""},
      {"<IFOTH:12:1:Mail>", "If Not Window Title \"Mail\" running"},
      {"<IFOTH:09:0:/tmp/f>", "If Not File Exists /tmp/f"},
      {"<IFMESS:1:Ask\x01Go on?\x01Yes\x01No\x01>", "If Message \"Ask\""},
      {"<ELSE>", "Else"},
      {"<TERME>", "Terminate Keyloom"},
      // encrypted text, menu, variables
      {"<ETEXT2:04:xyz>", "Encrypted Text into variable T4"},
      {"<PASSP:xyz>", "Password Protection"},
      {"<MENU:01:02:Pick\x01Which?\x01" "a\x01>", "Multiple Choice Menu: Pick"},
      {"<DMVAR:03:01:1:0000000000002.000000:2:0000000000002.500000>", "Modify Decimal Variable: D1 = D2 * 3"},
      {"<DMVAR:06:01:1:0000000000004.000000:1:0000000000000.000000>",
       "Modify Decimal Variable: Truncate D1 to integer N4"},
      {"<NMVAR:02:03:2:0000010:1:0000004>", "Modify Integer Variable: N3 = 10 - N4"},
      {"<NMVAR:05:03:1:0000002:1:0000000>", "Modify Integer Variable: Convert N3 to text string T2"},
      {"<TMVAR:07:03:00:000:000:Hello, world and more>", "Modify String Variable: Append Hello, world an... to T3"},
      {"<TMVAR:10:03:05:001:002:>", "Modify String Variable: Copy part of T5 to T3"},
      {"<TVAR:01:01:" + std::string(30, 'v') + ">", "Set String Variable T1 to " + std::string(25, 'v')},
      {"<TVAR:02:04:/etc/hosts>", "Set String Variable T2 from file: hosts"},
      {"<IVAR:03:05:/tmp/big.bin>", "Set Integer Variable N3 from the size of file big.bin"},
      {"<DVAR:04:03:>", "Set Decimal Variable D4 from clipboard"},
      // system settings, clipboard, CD
      {"<SSTIME:15>", "Screen Saver Timer Set To 15 Minutes"},
      {"<SSON>", "Screen Saver On"},
      {"<WALLP:0010,0020/usr/share/bg.png>", "Wallpaper: bg.png"},
      {"<CLIPTYPEI>", "Clipboard Type Text"},
      {"<CLIPST::PROMPT:>", "Clipboard Save Text: (Prompt for file name)"},
      {"<CLIPST:C:\\Temp\\a.txt>", "Clipboard Save Text: a.txt"},
      {"<CLIPF:/tmp/x.txt>", "Clipboard File Copy: x.txt"},
      {"<CDGOTO:04>", "CD-Rom Go To Track 4"},
      // logs, file loops, media
      {"<LOGFILE:NY:C:\\logs\\run.log\x01hello\x01>", "Log Message to  run.log"},
      {"<LOGFILE:YN:x\x01hello\x01>", "Log Message to  Default Error File"},
      {"<LOGERR:Y>", "Log Errors"},
      {"<ADFBEG:003:000010:000005:C:\\data.txt>", "ASCII File Begin Process: data.txt"},
      {"<BTFEND>", "Text File End Process"},
      {"<AVIE:/v/clip.avi>", "Video Clip Play: clip.avi"},
      {"<WAV2:/s/ding.wav>", "Sound Wave File: ding.wav"},
      // desktop and shell
      {"<TILVDESK>", "DeskTop Tile Vertically"},
      {"<RUNFF>", "Run Dialog Window: Find Files"},
      {"<EXPRB>", "Open Explorer To: Recycle Bin"},
      {"<POWEROFF>", "Power Off"},
      // speeds
      {"<SPEED:02.50>", "Macro Playback Speed: 2.5 Times Slower Than Normal"},
      {"<SPEED:00.50>", "Macro Playback Speed: 2 Times Faster Than Normal"},
      {"<SPEED:01.00>", "Macro Playback Speed: Normal Speed"},
      {"<SPEED:00.00>", "Macro Playback Speed: No Speed"},
      {"<SPEED:02.05>", "Macro Playback Speed: 2.05 Times Slower Than Normal"},
      {"<SPKEY:0020>", "Keystroke Speed: 20 Milliseconds"},
      // files, paths, macros
      {"<CHDIR:/home/u>", "Change Directory/Folder: /home/u"},
      {"<COPYFILE:/a/b.txt;/c/d.txt>", "Copy File: b.txt"},
      {"<SWAP:/m/other.mac>", "Load New Macro File: other.mac"},
      {"<HTTP:example.org>", "Web Site: example.org"},
      {"<MACDEACT:Greeting>", "Macro Deactivate: Greeting"},
      {"<TBOX:<HEAD:Note>" + std::string(54, 'c') + ">", "Window of Text: " + std::string(50, 'c') + "..."},
      {"<REM:" + std::string(43, 'r') + ">", "Remark: " + std::string(43, 'r')},
      {"<REM:" + std::string(44, 'r') + ">", "Remark: " + std::string(40, 'r') + "..."},
      // network and dial-up
      {"<NWCP:<NAME:me><PASS:pw>X:\\\\srv\\share>", "Network Connect: X: to \\\\srv\\share"},
      {"<NWDF:Y:>", "Network Disconnect: Y:"},
      {"<DIAL:<NAME:me><PASS:pw>Office>", "Dial-Up Networking: Dial Office"},
      {"<HANG>", "Dial-Up Networking: Hang Up"},
      // waits, control panel, e-mail
      {"<WAITTIME:00000125>", "Wait Time Elapse: 2 Minutes 5 Seconds"},
      {"<WAITTXTY:005:Done>", "Wait For Text: Done"},
      {"<WAITKEY:000:F5>", "Wait For Key Press"},
      {"<WAITRM:010>", "Wait Right Mouse Click"},
      {"<CPRUN:desk.cpl:2>", "Control Panel Run Display Properties"},
      {"<CPRUN:foo.cpl:0>", "Control Panel Run applet: foo.cpl"},
      {"<EMAIL:  R1TOa@b\x01S2A3>", "E-Mail Send: Know Recipients, Prompt For Text, Prompt For Attachments"},
      // date and time
      {"<MM/DD/YY{Y}>", "Date: MM/DD/YY  (03/30/98)"},
      {"<MM/DD/YY{YF003}>", "Date (3 days in future): MM/DD/YY  (03/30/98)"},
      {"<MM/DD/YY{YP001}>", "Date (1 day in past): MM/DD/YY  (03/30/98)"},
      {"<MM/DD/YY{YP001}07>", "Date into variable T7: MM/DD/YY  (03/30/98)"},
      {"<hh:mm{N}>", "Time: hh:mm  (15:04)"},
      {"<hh:mm am{Y}03>", "Time into variable T3: hh:mm am  (3:04 pm)"},
  };
  for (const Row& row : rows) {
    // A fresh list for each row keeps the lines of earlier rows out of the count below.
    ScriptList list;
    BuildTheScript(list, row.Script, true);
    // ASSERT ends the whole test at the first bad count, because the next line reads Lines[0],
    // which an empty list does not have.
    ASSERT_EQ(list.Lines.size(), 1u) << row.Script;
    // The script is streamed into the message so that a failure names its row; the loop has no
    // other trace of where it is.
    EXPECT_EQ(list.Lines[0].Display, row.Display) << row.Script;
  }
}

// A line just made by its dialog reads in a few places otherwise than the
// same line read from a script; its kind is the same either way.
TEST(DisplayText, MadeByItsDialogAndReadBack) {
  // Script makes one line. Read is the display BuildTheScript gives that line, and Made the
  // display MadeLookOf gives for the same line's Record.
  struct Row {
    std::string Script, Made, Read;
  };
  const std::string address = "http://" + std::string(43, 'w');
  // A row whose Made and Read agree guards the other direction: a difference must not spread to
  // tokens that have none. "Find Files" stays the same in both, for example, while "Find
  // Computers" loses its s when read back.
  const Row rows[] = {
      {"<TVAR:03:09:x>", "Set String Variable T3 from File Name", "Set String Variable T3 to File Name"},
      {"<TVAR:03:10:x>", "Set String Variable T3 from Folder Name", "Set String Variable T3 to Folder Name"},
      {"<HTTP:" + address + ">", "Web Site: " + address.substr(0, 40) + "...", "Web Site: " + address},
      {"<FTP:" + address.substr(0, 43) + ">", "Web FTP: " + address.substr(0, 43), "Web FTP: " + address.substr(0, 43)},
      {"<RUNFC>", "Run Dialog Window: Find Computers", "Run Dialog Window: Find Computer"},
      {"<RUNRP>", "Run Dialog Window: Run Programs", "Run Dialog Window: Run Program"},
      {"<EXPDT>", "Open Explorer To: Desktop", "Open Explorer To: DeskTop"},
      {"<EXPDP>", "Open Explorer To: Desktop Programs", "Open Explorer To: DeskTop Programs"},
      {"<WMIN:\"CURRENT\">", "Window Minimize - Current Window", "Window Minimize - Current Win"},
      {"<WSHUT:\"CURRENT\">", "Program Shut Down - Current Window", "Program Shut Down - Current Win"},
      {"<LAUNCHYES2:0012KLtarget<LAUNCH:/tmp/marker prog.sh>", "Activate or Launch: \"KLtarget\" OR marker prog.sh",
       "Activate or Launch: marker prog.sh"},
      // the rest read the same
      {"<WMAX:Calc>", "Window Maximize - Window Title: Calc", "Window Maximize - Window Title: Calc"},
      {"<LAUNCHNO2:0012KLtarget<LAUNCH:/tmp/prog.sh>", "Launch and Activate: prog.sh", "Launch and Activate: prog.sh"},
      {"<TVAR:03:08:f\x01s\x01k>", "Set String Variable T3 from INI File", "Set String Variable T3 from INI File"},
      {"<RUNFF>", "Run Dialog Window: Find Files", "Run Dialog Window: Find Files"},
  };
  for (const Row& row : rows) {
    // The trace adds the script to each failure in this pass, so the expectations below need no
    // message of their own.
    SCOPED_TRACE(row.Script);
    ScriptList list;
    BuildTheScript(list, row.Script, true);
    ASSERT_EQ(list.Lines.size(), 1u);
    EXPECT_EQ(list.Lines[0].Display, row.Read);
    // The made look is worked out from the Record of the line just read, so one parse serves both
    // comparisons. The result is optional, and the ASSERT after it must come before the arrow is
    // used, since reading an empty optional is undefined.
    const std::optional<LineLook> made = MadeLookOf(list.Lines[0].Record);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Display, row.Made);
    EXPECT_EQ(made->Kind, list.Lines[0].Kind);
  }
  // The rows above are samples; this loop walks the whole table of made displays. For each row it
  // builds a token that the row stands for, looks up the row used for reading, and compares the
  // kinds. A made row with no reading counterpart, or with one of another kind, fails here even if
  // no sample covers it.
  for (const DisplayRow& row : MadeDisplayRows()) {
    foundation::TokenFields fields = foundation::BlankToken(row.Id);
    // A row with an empty SubField is found by its token id alone, so there is no field to fill.
    // Otherwise the field gets the row's From value, and that one value is what the lookup is
    // tried with.
    if (!row.SubField.empty()) fields.SetInt(row.SubField, row.From);
    const DisplayRow* read = FindDisplayRow(fields);
    // FindDisplayRow returns a pointer, so null has to stop the test before Kind is read through
    // it.
    ASSERT_NE(read, nullptr) << row.Template;
    EXPECT_EQ(read->Kind, row.Kind) << row.Template;
  }
}

// The samples the date and time lines show are the formats' renderings of
// one moment; the ends of both tables and a few in between.
TEST(DisplayText, DateAndTimeSamples) {
  // The moment is Monday, March 30, 1998, 15:04:23, the same one that gives "03/30/98" and "15:04"
  // in the display rows above. Changing kSampleMoment therefore breaks both tests together.
  EXPECT_EQ(foundation::DateText(34, true, kSampleMoment), "March 30, 1998");
  EXPECT_EQ(foundation::DateText(51, true, kSampleMoment), "MONDAY");
  EXPECT_EQ(foundation::TimeText(5, false, kSampleMoment), "15:04:23");
  // This format counts hours to twelve, so 15 becomes 3, with a comma before the minutes and a
  // bare p for the afternoon.
  EXPECT_EQ(foundation::TimeText(26, false, kSampleMoment), "3,04p");
}

TEST(DisplayText, CommandNamesAndList) {
  EXPECT_EQ(CommandName(1), "Text Type");
  EXPECT_EQ(CommandName(154), "Scroll Lock");
  // The length table is compared with the length of the literal, 18 characters, so a renamed
  // command must have its length changed too.
  EXPECT_EQ(CommandNameLengths()[33], std::string_view("Activate or Launch").size());
  // Kinds count from 1 up to and including kCommandKinds. Both orders of a pair are tried, since
  // "A starts B" says nothing about "B starts A". No name may be the beginning of another, which
  // also rules out two equal names.
  for (int a = 1; a <= kCommandKinds; ++a)
    for (int b = 1; b <= kCommandKinds; ++b)
      if (a != b) {
        // With a start position of 0, rfind can match at the very front or not at all, so 0 means
        // "starts with". An empty name would match there as well and fail.
        EXPECT_NE(CommandName(b).rfind(CommandName(a), 0), 0u) << a << " starts " << b;
      }
  const std::vector<OptionItem>& items = OptionBox();
  ASSERT_EQ(items.size(), static_cast<std::size_t>(kCommandKinds));
  // The comparison is a strict less-than on Name, so the check is for ascending order by character
  // code, capitals before small letters.
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                             [](const OptionItem& a, const OptionItem& b) { return a.Name < b.Name; }));
  // Sorting by name must carry the kind along: looking each item's Kind up again has to give back
  // the name it is listed under.
  for (const OptionItem& item : items) EXPECT_EQ(CommandName(item.Kind), item.Name);
}

}  // namespace
}  // namespace editor::script
