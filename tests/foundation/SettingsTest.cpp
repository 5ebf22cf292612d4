/*
 * Runs the settings loaders and savers against a KLOOM.INI in a temporary folder. A test writes
 * the file's text, loads it through a program context and checks the settings record, or saves the
 * record and parses the file back into sections. The context reaches the file through a profile
 * service, so a test can count the calls or point it at a folder that does not exist. Saving stays
 * switched off until SaveAllowed is set, so a test that expects a file sets it first. The floating
 * menu has its own load and save calls beside LoadSettings and SaveSettings.
 */
#include "foundation/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "tests/support/TempFolder.h"
#include "foundation/ProgramContext.h"
#include "platform/ProfileFile.h"

namespace foundation {
namespace {

using Ini = std::map<std::string, std::map<std::string, std::string>>;

// The settings file as sections of keys; enough of the format for checking
// what the savers wrote.
Ini ParseIni(const std::string& text) {
  Ini ini;
  std::istringstream in(text);
  std::string line, section;
  while (std::getline(in, line)) {
    // getline splits at LF alone, so a line that ended in CRLF still carries its CR here and would
    // otherwise put it into the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      // For "[Misc]" the bracket is found at 5, so four characters from position 1 give "Misc".
      section = line.substr(1, line.find(']') - 1);
      // The bare lookup creates the section even when no key follows, so a check on the number of
      // sections counts empty ones too.
      ini[section];
      continue;
    }
    std::size_t eq = line.find('=');
    // The split is at the first '=', so a value may hold further ones. A key that comes twice in a
    // section keeps its last value.
    ini[section][line.substr(0, eq)] = line.substr(eq + 1);
  }
  return ini;
}

// Gives each test its own folder, profile and context, and collects the reported errors. The
// members are built in the order they are declared: the profile needs the folder's path, and the
// context needs the profile and the screen, so temp and screen must stay above what uses them.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() : profile(temp.Path()), ctx(profile, temp.File("data"), screen) {
    // Set in the body, when reports already exists. The message comes as a view, so its text is
    // copied into a string that outlasts the call.
    ctx.ReportError = [this](std::string_view message) { reports.emplace_back(message); };
  }

  // Reads the disk anew at each call, so a check sees the latest save. The map is returned by
  // value and not const, which lets a check index the result with []; a missing entry then reads
  // as an empty string.
  Ini SavedIni() const { return ParseIni(temp.Read("KLOOM.INI")); }

  testsupport::TempFolder temp;
  platform::ProfileFile profile;
  // The fixed size sets the limits that the tests of window places count on: with a width of 1024,
  // a left edge of 1023 is kept and 1024 becomes 0.
  const TScreenMetrics screen = ScreenMetricsOf({1024, 768});
  TProgramContext ctx;
  std::vector<std::string> reports;
};

// The settings functions as the programs reach them, counting the calls
// that read or write the file.
class CountingProfile : public platform::ProfileService {
 public:
  explicit CountingProfile(platform::ProfileService& inner) : inner_(inner) {}
  std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                        std::size_t capacity, std::string_view file) override {
    ++reads;
    return inner_.GetString(section, key, defaultValue, capacity, file);
  }
  bool WriteString(std::string_view section, std::string_view key, std::optional<std::string_view> value,
                   std::string_view file) override {
    ++writes;
    return inner_.WriteString(section, key, value, file);
  }
  // Fetching the whole text counts as one read, however many entries the caller then takes from
  // it.
  platform::ProfileText ReadText(std::string_view file) override {
    ++reads;
    return inner_.ReadText(file);
  }
  // The callback sees the present text and edits it within this one call. What it reads there goes
  // past the read counter, so a whole save shows up as a single write.
  bool ChangeText(std::string_view file, const std::function<bool(platform::ProfileText&)>& change) override {
    ++writes;
    return inner_.ChangeText(file, change);
  }
  // Not counted, as it is asked for a path and not for the file's contents.
  std::string ResolvePath(std::string_view file) override { return inner_.ResolvePath(file); }
  int reads = 0;
  int writes = 0;

 private:
  // Held by reference, so the wrapped service must outlive this object.
  platform::ProfileService& inner_;
};

TEST_F(SettingsTest, ALoadReadsTheFileOnceAndASaveWritesItOnce) {
  temp.Write("KLOOM.INI", "[Misc]\nUse Tray=No\n[Capture]\nSpeed=3\n[Floating Menu]\nLeft 2=40\n");
  // The context talks to the counter, and the counter passes each call on to the real file, so the
  // counts and the loaded values come from the same run.
  CountingProfile counting(profile);
  TProgramContext counted(counting, temp.File("data"), ctx.Screen);
  LoadSettings(counted);
  LoadFloatingMenuSettings(counted);
  // One read for each of the two load calls, although the first takes entries from both [Misc] and
  // [Capture].
  EXPECT_EQ(counting.reads, 2);
  EXPECT_FALSE(counted.Settings.UseTray);
  EXPECT_EQ(counted.Settings.CaptureSpeed, 3);
  // The file numbers the menus from 1 and the array from 0, so "Left 2" lands at index 1.
  EXPECT_EQ(counted.Settings.FloatLeft[1], 40);

  counted.SaveAllowed = true;
  counted.Settings.CaptureSpeed = 5;
  ASSERT_TRUE(SaveSettings(counted));
  EXPECT_EQ(counting.writes, 1);
  // Nothing has changed since the save before, yet a section saver still makes its one write call.
  ASSERT_TRUE(SaveCaptureSettings(counted));
  EXPECT_EQ(counting.writes, 2);
  EXPECT_EQ(counting.reads, 2);  // a save reads only under its lock, inside its one write

  // A fresh context on the plain profile starts from nothing but the file, so equal records show
  // that the save lost no setting.
  TProgramContext again(profile, temp.File("data"), ctx.Screen);
  LoadSettings(again);
  LoadFloatingMenuSettings(again);
  EXPECT_TRUE(again.Settings == counted.Settings);
  EXPECT_EQ(SavedIni()["Floating Menu"]["Left 2"], "40");  // the section no saver wrote is kept
}

// Files written by other editors: a UTF-8 byte-order mark, lines that end in
// a lone CR, and a mix of all three line ends.
TEST_F(SettingsTest, AByteOrderMarkAndEveryLineEndRead) {
  // The three texts hold the same settings. The hex escapes of the byte-order mark end at '[',
  // which is not a hex digit. The last text also stops without a line end, so its final entry must
  // be read at the end of the file.
  const char* files[] = {
      "\xEF\xBB\xBF[Misc]\r\nUse Tray=No\r\n[Capture]\r\nSpeed=3\r\n",
      "[Misc]\rUse Tray=No\r[Capture]\rSpeed=3\r",
      "\xEF\xBB\xBF[Misc]\nUse Tray=No\r\n[Capture]\rSpeed=3",
  };
  for (const char* file : files) {
    temp.Write("KLOOM.INI", file);
    TProgramContext loaded(profile, temp.File("data"), ctx.Screen);
    LoadSettings(loaded);
    // No and 3 both differ from the defaults, Yes and 1. If the mark hid the first header or a
    // lone CR did not end a line, the default would show up here.
    EXPECT_FALSE(loaded.Settings.UseTray) << file;
    EXPECT_EQ(loaded.Settings.CaptureSpeed, 3) << file;
  }
}

TEST_F(SettingsTest, EmptyFileGivesEveryDefault) {
  temp.Write("KLOOM.INI", "");
  LoadSettings(ctx);
  LoadFloatingMenuSettings(ctx);
  // Set after the loads, so that the file written next holds just what the loaders made of an
  // empty one.
  ctx.SaveAllowed = true;
  ASSERT_TRUE(SaveSettings(ctx));
  ASSERT_TRUE(SaveFloatingMenuSettings(ctx));

  // Several defaults are paths inside the data folder, which differs from run to run, so they are
  // built from it here.
  const std::string data = temp.File("data");
  // The whole file is compared, not a selection of keys. An entry added to a saver, dropped from
  // it or given another default must be changed here too. "Cipher Key" is not in the list because
  // the savers do not write it.
  Ini want = {
      {"Misc",
       {{"EMail Path", data + "/KLEMAIL.TXT"}, {"EMail Log Path", data + "/MAILLOG.TXT"},
        {"Error Log Path", data + "/ERRORLOG.TXT"}, {"System Menu", "1"}, {"File Association Created", "No"},
        {"Bypass Wizard Screen", "No"}, {"Sort Header", "Yes"}, {"Primary Sort", "123"},
        {"Activation Sort", "1234567"}, {"Scope Sort", "123456"}, {"Last Date Format", "0"},
        {"Last Time Format", "0"}, {"Suppress Zeros In Date", "Yes"}, {"Suppress Zeros In Time", "Yes"},
        {"Show Date", "No"}, {"Use Tray", "Yes"}, {"Start Editor", "Yes"}, {"Sound Off", "No"},
        {"Default Editor", "No"}, {"Auto Hooks", "No"}, {"Disable Screen Saver", "Yes"}, {"First Use", "Yes"},
        {"First Time", "Yes"}, {"Last File 1", ""}, {"Last File 2", ""}, {"Last File 3", ""}, {"Last File 4", ""},
        {"Last File 5", ""}, {"IE5 Server", ""}, {"IE5 TypeLib", ""}, {"IE5 Version", ""},
        {"Current File", data + "/KLOOM.KLX"}, {"Prog Dir", data}}},
      {"Capture",
       {{"Double Alt", "Yes"}, {"Keys", "Yes"}, {"Mouse", "Yes"}, {"Relative To Screen", "1"}, {"Time", "Yes"},
        {"Clicks Only", "Yes"}, {"Prompt", "Yes"}, {"Window Size", "Yes"}, {"Global", "Yes"}, {"Speed", "1"}}},
      {"Snipwords",
       {{"Solitary Usage", "No"}, {"Case Sensative", "3"}, {"No Remove", "No"}, {"Use Punctuation", "No"},
        {"Retype Suffix", "Yes"}, {"Use Suffix", "No"}, {"Prefix Keys", ""}}},
      {"Grid Title Font",
       {{"Color", "0"}, {"Font Name", "Arial"}, {"Size", "12"}, {"Bold", "No"}, {"Italic", "No"},
        {"Underline", "No"}, {"Strikeout", "No"}}},
      {"Grid Font",
       {{"Color", "0"}, {"Font Name", "Arial"}, {"Size", "10"}, {"Bold", "No"}, {"Italic", "No"},
        {"Underline", "No"}, {"Strikeout", "No"}}},
      {"Main Window",
       {{"Width", "620"}, {"Height", "460"}, {"Left", "0"}, {"Top", "0"}, {"Category Width", "155"},
        {"Col 1 Width", "155"}, {"Col 2 Width", "239"}, {"Col 3 Width", "138"}, {"Use Speed", "Yes"},
        {"Show Icons", "Yes"}, {"Show Category", "No"}}},
      {"Script Page", {{"Width", "606"}, {"Height", "446"}, {"Left", "0"}, {"Top", "0"}, {"Insert Method", "3"}}},
      {"Network", {{"Network Mode", "No"}, {"Auto Sync", "Yes"}, {"Sync Minutes", "10"}}},
      {"Print List Font", {{"Color", "0"}, {"Font Name", "Arial"}, {"Size", "10"}, {"Bold", "No"}, {"Italic", "No"}}},
      {"Scheduler", {{"Use Wave File", "No"}, {"Wave File Wait", "No"}, {"Wave File", ""}, {"Timer Seconds", "10"}}},
      {"EMail",
       {{"SMTP Host", ""}, {"EMail Name", ""}, {"EMail Address", ""}, {"SMTP Port", "25"},
        {"Attachment Encoding", "0"}, {"Keep Log", "No"}}},
      {"Floating Menu", {}},
  };
  // Fifteen menus with three entries each make 45 keys, numbered from 1 as in the file.
  for (int n = 1; n <= 15; ++n) {
    want["Floating Menu"]["Left " + std::to_string(n)] = "0";
    want["Floating Menu"]["Top " + std::to_string(n)] = "0";
    want["Floating Menu"]["Min " + std::to_string(n)] = "No";
  }
  EXPECT_EQ(SavedIni(), want);

  // The record's own initial values agree with the file's defaults.
  TSettingsRec fresh;
  // A record built on its own knows no data folder, so the five paths that depend on it are filled
  // in before the two are compared.
  fresh.EMailPath = data + "/KLEMAIL.TXT";
  fresh.EMailLogPath = data + "/MAILLOG.TXT";
  fresh.ErrorLogPath = data + "/ERRORLOG.TXT";
  fresh.CurrentFile = data + "/KLOOM.KLX";
  fresh.ProgDir = data;
  EXPECT_TRUE(ctx.Settings == fresh);
}

// Each case loads a small file and looks at one field. Digits that say the order of a sort are
// mended where enough of them are usable, numbers out of range go back to a default or a limit,
// and a flag that is present but does not say yes reads as No, even where its default is Yes.
TEST_F(SettingsTest, LoadRepairsBadValues) {
  using Get = std::function<std::string(const TSettingsRec&)>;
  // The three helpers turn a pointer to a member into a function that gives the field as text, so
  // that numbers, strings and flags fit into one table.
  auto num = [](auto field) -> Get { return [field](const TSettingsRec& s) { return std::to_string(s.*field); }; };
  auto text = [](auto field) -> Get { return [field](const TSettingsRec& s) { return (s.*field).Str(); }; };
  auto flag = [](bool TSettingsRec::*field) -> Get {
    return [field](const TSettingsRec& s) { return std::string(YesNoText(s.*field)); };
  };
  // A sort order must name each kind once. In "1123" the second 1 is a repeat and becomes 4, the
  // lowest digit not used, and the missing 5, 6 and 7 are added: "1423567". In "112345" only 6 is
  // left over, which gives "162345". The primary sort is not mended like this: "112" and "21" fall
  // back to "123", while "3214" is cut to "321".
  struct Case {
    // The text is a whole file, so a case can set two entries that act together. With a width of
    // 400 and a left edge of -500 the window would end at -100, beyond the screen, so the left
    // edge becomes 0. A script page at -600 with its default height of 446 ends at -154 and is
    // moved in the same way, its height unchanged.
    std::string file;
    Get get;
    // Numbers are read past leading blanks and up to the first character that does not fit: "  $1F
    // junk" is hexadecimal 1F, 16 + 15 = 31. The old flag "Yes" of "Case Sensative" gives 2 in
    // just that spelling; "yes" gives the default 3, although ordinary flags take either case.
    std::string want;
  } cases[] = {
      {"[Misc]\nActivation Sort=1123", text(&TSettingsRec::ActivationSort), "1423567"},
      {"[Misc]\nActivation Sort=12345", text(&TSettingsRec::ActivationSort), "1234567"},
      {"[Misc]\nActivation Sort=7654321", text(&TSettingsRec::ActivationSort), "7654321"},
      // Too short to complete, or not the kinds' digits: the default.
      {"[Misc]\nActivation Sort=12", text(&TSettingsRec::ActivationSort), "1234567"},
      {"[Misc]\nActivation Sort=zz", text(&TSettingsRec::ActivationSort), "1234567"},
      {"[Misc]\nActivation Sort=12a4567", text(&TSettingsRec::ActivationSort), "1234567"},
      {"[Misc]\nActivation Sort=", text(&TSettingsRec::ActivationSort), "1234567"},
      {"[Misc]\nScope Sort=1x", text(&TSettingsRec::ScopeSort), "123456"},
      {"[Misc]\nScope Sort=123457", text(&TSettingsRec::ScopeSort), "123456"},
      {"[Misc]\nScope Sort=654321", text(&TSettingsRec::ScopeSort), "654321"},
      {"[Misc]\nPrimary Sort=9", text(&TSettingsRec::PrimarySort), "123"},
      {"[Misc]\nPrimary Sort=112", text(&TSettingsRec::PrimarySort), "123"},
      {"[Misc]\nPrimary Sort=21", text(&TSettingsRec::PrimarySort), "123"},
      {"[Misc]\nPrimary Sort=213", text(&TSettingsRec::PrimarySort), "213"},
      {"[Misc]\nScope Sort=12345", text(&TSettingsRec::ScopeSort), "123456"},
      {"[Misc]\nScope Sort=112345", text(&TSettingsRec::ScopeSort), "162345"},
      {"[Misc]\nPrimary Sort=3214", text(&TSettingsRec::PrimarySort), "321"},
      {"[Scheduler]\nTimer Seconds=0", num(&TSettingsRec::TimerSeconds), "10"},
      {"[Scheduler]\nTimer Seconds=61", num(&TSettingsRec::TimerSeconds), "10"},
      {"[Scheduler]\nTimer Seconds=-5", num(&TSettingsRec::TimerSeconds), "10"},
      {"[Scheduler]\nTimer Seconds=60", num(&TSettingsRec::TimerSeconds), "60"},
      {"[Snipwords]\nCase Sensative=Yes", num(&TSettingsRec::CaseSensative), "2"},
      {"[Snipwords]\nCase Sensative=yes", num(&TSettingsRec::CaseSensative), "3"},
      {"[Snipwords]\nCase Sensative=0", num(&TSettingsRec::CaseSensative), "3"},
      {"[Snipwords]\nCase Sensative=1", num(&TSettingsRec::CaseSensative), "1"},
      {"[Snipwords]\nPrefix Keys=;:!", text(&TSettingsRec::PrefixKeys), ";:"},
      {"[Main Window]\nWidth=100", num(&TSettingsRec::MainWidth), "150"},
      {"[Main Window]\nWidth=400\nLeft=-500", num(&TSettingsRec::MainLeft), "0"},
      {"[Main Window]\nLeft=1024", num(&TSettingsRec::MainLeft), "0"},
      {"[Main Window]\nLeft=1023", num(&TSettingsRec::MainLeft), "1023"},
      {"[Main Window]\nTop=768", num(&TSettingsRec::MainTop), "0"},
      {"[Script Page]\nTop=-600", num(&TSettingsRec::ScriptTop), "0"},
      {"[Script Page]\nTop=-600", num(&TSettingsRec::ScriptHeight), "446"},
      {"[Misc]\nUse Tray=yes", flag(&TSettingsRec::UseTray), "Yes"},
      {"[Misc]\nShow Date=YES", flag(&TSettingsRec::ShowDate), "Yes"},
      {"[Misc]\nUse Tray=Y", flag(&TSettingsRec::UseTray), "No"},
      {"[Misc]\nUse Tray=1", flag(&TSettingsRec::UseTray), "No"},
      {"[Misc]\nUse Tray=True", flag(&TSettingsRec::UseTray), "No"},
      {"[Misc]\nUse Tray=", flag(&TSettingsRec::UseTray), "No"},
      {"[Misc]\nSystem Menu=  $1F junk", num(&TSettingsRec::SystemMenu), "31"},
      {"[Misc]\nCipher Key=", text(&TSettingsRec::ProgramKey), std::string(kDefaultProgramKey)},
      {"[Misc]\nCipher Key=OtherKey", text(&TSettingsRec::ProgramKey), "OtherKey"},
      {"[Misc]\nEMail Path=/mail/list.txt", text(&TSettingsRec::EMailPath), "/mail/list.txt"},
  };
  for (const Case& c : cases) {
    temp.Write("KLOOM.INI", c.file);
    // The context is shared by the cases, so the record is put back to its initial values;
    // otherwise a value left by the case before could pass for one that this load gave.
    ctx.Settings = TSettingsRec{};
    LoadSettings(ctx);
    EXPECT_EQ(c.get(ctx.Settings), c.want) << c.file;
  }
}

TEST_F(SettingsTest, FloatingMenuPlacesOffTheScreenReadAsZero) {
  // On a screen of 1024 by 768, -3, 2000 and 769 are outside and 100 is inside. The entries are
  // spread over different menus, so an index that is off by one shows up as well.
  temp.Write("KLOOM.INI", "[Floating Menu]\nLeft 1=-3\nLeft 2=2000\nTop 3=100\nTop 4=769\nMin 5=Yes\n");
  LoadFloatingMenuSettings(ctx);
  const TSettingsRec& s = ctx.Settings;
  EXPECT_EQ(s.FloatLeft[0], 0);
  EXPECT_EQ(s.FloatLeft[1], 0);
  EXPECT_EQ(s.FloatTop[2], 100);
  EXPECT_EQ(s.FloatTop[3], 0);
  EXPECT_TRUE(s.FloatMin[4]);
}

TEST_F(SettingsTest, FontsReadEveryEntry) {
  temp.Write("KLOOM.INI",
             "[Grid Font]\nColor=-16777208\nFont Name=Courier New\nSize=9\nBold=Yes\nUnderline=yes\n"
             "[Print List Font]\nItalic=Yes\nStrikeout=Yes\n");
  LoadSettings(ctx);
  const TFontData& grid = ctx.Settings.GridFont;
  // The colour is a signed number, and a negative one must come through without being cut to zero
  // or replaced by the default.
  EXPECT_EQ(grid.Color, -16777208);
  EXPECT_EQ(grid.Name, "Courier New");
  EXPECT_EQ(grid.Size, 9);
  EXPECT_TRUE(grid.Bold);
  // The file has no Italic entry for this font, so the default No applies, while "yes" in small
  // letters counts for Underline.
  EXPECT_FALSE(grid.Italic);
  EXPECT_TRUE(grid.Underline);
  EXPECT_FALSE(grid.Strikeout);
  EXPECT_TRUE(ctx.Settings.PrintListFont.Italic);
  EXPECT_FALSE(ctx.Settings.PrintListFont.Strikeout);  // the printed list has no such entry
}

// A current file that is gone (a drive not yet mounted, a folder in its
// place) is reported once, by name, and stays first among the recent files;
// an empty one or the default file not made yet falls back in silence.
TEST_F(SettingsTest, AMissingCurrentFileIsReportedAndKeptAmongTheRecentOnes) {
  // An empty file will do, because the load is judged here by whether the file is there and not by
  // what it holds.
  temp.Write("mine.klx", "");
  // The path exists but is a folder, so a check for mere existence would wrongly take it as the
  // current file.
  ASSERT_TRUE(std::filesystem::create_directory(temp.File("folder.klx")));
  const std::string fallback = temp.File("data") + "/KLOOM.KLX";
  struct Case {
    std::string current, lastFiles, wantCurrent, wantLast1, wantLast2;
    bool reported;
  } cases[] = {
      {temp.File("mine.klx"), "", temp.File("mine.klx"), "", "", false},
      {"", "", fallback, "", "", false},
      {fallback, "", fallback, "", "", false},
      {temp.File("gone.klx"), "", fallback, temp.File("gone.klx"), "", true},
      {temp.File("folder.klx"), "Last File 1=/x/old.klx\n", fallback, temp.File("folder.klx"), "/x/old.klx", true},
      // Already among the recent files: moved to the front, not listed twice.
      {temp.File("gone.klx"), "Last File 1=/x/old.klx\nLast File 2=" + temp.File("gone.klx") + "\n", fallback,
       temp.File("gone.klx"), "/x/old.klx", true},
  };
  for (const Case& c : cases) {
    reports.clear();
    temp.Write("KLOOM.INI", "[Misc]\nCurrent File=" + c.current + "\n" + c.lastFiles);
    TProgramContext loaded(profile, temp.File("data"), ctx.Screen);
    // The new context does not have the fixture's handler, so it is copied over; it still adds to
    // the fixture's list, which is cleared for each case.
    loaded.ReportError = ctx.ReportError;
    LoadSettings(loaded);
    EXPECT_EQ(loaded.Settings.CurrentFile, c.wantCurrent) << c.current;
    EXPECT_EQ(loaded.Settings.LastFiles[0], c.wantLast1) << c.current;
    EXPECT_EQ(loaded.Settings.LastFiles[1], c.wantLast2) << c.current;
    // In the last case the missing file already stands second. Put in front without being taken
    // out of its old place, it would turn up again here as the third.
    EXPECT_EQ(loaded.Settings.LastFiles[2], "") << c.current;
    // Must stop the test on a mismatch, because the next check reads reports[0].
    ASSERT_EQ(reports.size(), c.reported ? 1u : 0u) << c.current;
    if (c.reported) {
      EXPECT_NE(reports[0].find(c.current), std::string::npos) << reports[0];
    }
  }
}

TEST_F(SettingsTest, NothingIsWrittenBeforeSavingIsAllowed) {
  LoadSettings(ctx);
  // A save that is not allowed yet counts as success: it returns true, leaves no file behind and
  // reports nothing, so callers need not treat it as a failure.
  EXPECT_TRUE(SaveSettings(ctx));
  EXPECT_TRUE(SaveMiscSettings(ctx));
  EXPECT_FALSE(FileExists(temp.File("KLOOM.INI")));
  EXPECT_TRUE(reports.empty());
}

TEST_F(SettingsTest, EachSaverWritesOnlyItsOwnSection) {
  struct Case {
    // The savers share one signature, so plain function pointers are enough to run them from a
    // table.
    bool (*save)(TProgramContext&);
    std::string section;
  } cases[] = {
      {SaveMiscSettings, "Misc"},
      {SaveCurrentFile, "Misc"},
      {SaveCaptureSettings, "Capture"},
      {SaveSnipwordSettings, "Snipwords"},
      {SaveGridTitleFontSettings, "Grid Title Font"},
      {SaveGridFontSettings, "Grid Font"},
      {SaveMainWindowSettings, "Main Window"},
      {SaveScriptPageSettings, "Script Page"},
      {SaveNetworkSettings, "Network"},
      {SavePrintListFontSettings, "Print List Font"},
      {SaveSchedulerSettings, "Scheduler"},
      {SaveEMailSettings, "EMail"},
      {SaveFloatingMenuSettings, "Floating Menu"},
  };
  LoadSettings(ctx);
  ctx.SaveAllowed = true;
  for (const Case& c : cases) {
    // Without the file, what is there afterwards comes from this one saver. In the first round
    // there is nothing to remove, and the result is ignored for that reason.
    std::remove(temp.File("KLOOM.INI").c_str());
    ASSERT_TRUE(c.save(ctx));
    const Ini ini = SavedIni();
    // Checked before begin() is used, since an empty map has no first section to look at.
    ASSERT_EQ(ini.size(), 1u) << c.section;
    EXPECT_EQ(ini.begin()->first, c.section);
  }

  std::remove(temp.File("KLOOM.INI").c_str());
  SaveCurrentFile(ctx);
  EXPECT_EQ(SavedIni()["Misc"].size(), 2u);  // "Current File" and "Prog Dir"
  std::remove(temp.File("KLOOM.INI").c_str());
  // [Misc] is shared by two savers. The current file and its folder belong to SaveCurrentFile, so
  // this one must leave them out.
  SaveMiscSettings(ctx);
  EXPECT_EQ(SavedIni()["Misc"].count("Current File"), 0u);
  EXPECT_EQ(SavedIni()["Misc"].count("Prog Dir"), 0u);
  EXPECT_EQ(SavedIni()["Misc"].count("Cipher Key"), 0u);
}

TEST_F(SettingsTest, OldCaseFlagIsWrittenBackAsItsNumber) {
  temp.Write("KLOOM.INI", "[Snipwords]\nCase Sensative=Yes\n");
  LoadSettings(ctx);
  ctx.SaveAllowed = true;
  ASSERT_TRUE(SaveSnipwordSettings(ctx));
  // The load turned "Yes" into 2, and the saver writes the number, so the old spelling is gone
  // after one save.
  EXPECT_EQ(SavedIni()["Snipwords"]["Case Sensative"], "2");
}

TEST_F(SettingsTest, FailedSaveIsReportedOnce) {
  // The folder does not exist, so a load finds no file and a save has nowhere to put one.
  platform::ProfileFile nowhere(temp.File("missing/folder"));
  TProgramContext lost(nowhere, temp.File("data"), ctx.Screen);
  lost.ReportError = ctx.ReportError;
  LoadSettings(lost);
  lost.SaveAllowed = true;

  EXPECT_FALSE(SaveSettings(lost));
  // SaveSettings covers many sections but reports its failure once, and the load before it
  // reported nothing about the missing file.
  EXPECT_EQ(reports.size(), 1u);
  // A later call that fails gets a report of its own; the list holds two and the second names the
  // file.
  EXPECT_FALSE(SaveMainWindowSettings(lost));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[1].find("KLOOM.INI"), std::string::npos);
}

// Whatever a file holds, the first load gives what every later load gives,
// and the saver accepts every value a load gave.
TEST_F(SettingsTest, ALoadedRecordSavesAndLoadsAsItIs) {
  // The values have blanks, tabs, quotes or a CR at places where text gets cut or trimmed. There a
  // first load could keep something that a saved and reloaded value would lose.
  const char* cases[] = {
      "[Misc]\nLast File 1=a\rb\n[EMail]\nSMTP Host=mail\n",
      "[Misc]\nActivation Sort=123456 x\n",
      "[Misc]\nActivation Sort=142356\tx\n",
      "[Misc]\nScope Sort=1234 x\nPrimary Sort=12 x\n",
      "[Misc]\nEMail Path=\"/tmp/mail \"\n",
      "[Misc]\nIE5 Version=  \"123456789012345678 x\"\n",
      "[Grid Font]\nFont Name=\"Arial \r \"\n",
  };
  for (const char* file : cases) {
    temp.Write("KLOOM.INI", file);
    TProgramContext first(profile, temp.File("data"), ctx.Screen);
    LoadSettings(first);
    first.SaveAllowed = true;
    ASSERT_TRUE(SaveSettings(first)) << file;
    TProgramContext again(profile, temp.File("data"), ctx.Screen);
    LoadSettings(again);
    // Compares whole records, so a change in some other field caused by the odd value is caught
    // too.
    EXPECT_TRUE(first.Settings == again.Settings) << file;
  }
  // The section after the odd value was saved as well.
  EXPECT_EQ(SavedIni()["EMail"].count("SMTP Host"), 1u);
}

// The data folder and the macro file's path are 1252 text inside; on disk
// the folder's name is UTF-8.
TEST_F(SettingsTest, AMacroFileInAFolderWithAnAccentStaysCurrent) {
  // The accented letter is the two bytes C3 A9 in UTF-8 and the single byte E9 in 1252. The folder
  // is made with the first form and named in the settings with the second.
  ASSERT_TRUE(std::filesystem::create_directory(temp.File("caf\xC3\xA9")));
  temp.Write("caf\xC3\xA9/Main.klx", "");
  const std::string current = temp.File("caf\xE9/Main.klx");
  temp.Write("KLOOM.INI", "[Misc]\nCurrent File=" + current + "\n");
  TProgramContext cafe(profile, temp.File("caf\xE9"), ctx.Screen);
  LoadSettings(cafe);
  // If the load looked for the file by its 1252 bytes, it would not find it and would fall back to
  // the default file. The record must also keep the 1252 form, not the one used on disk.
  EXPECT_EQ(cafe.Settings.CurrentFile, current);
  EXPECT_EQ(cafe.Settings.ProgDir, temp.File("caf\xE9"));
}

// Both programs save every section when they end, each from the record it
// loaded at its start. What one program saved stands when the other ends
// later, and changes of different entries in the two programs both stand,
// whether the file held the entries before or not.
TEST_F(SettingsTest, OneProgramsEndKeepsWhatTheOtherSaved) {
  // One kind of change with the test for it. The values set must differ from the defaults, or
  // changed() would be true before anything was done.
  struct Setting {
    const char* name;
    std::function<void(TSettingsRec&)> change;
    std::function<bool(const TSettingsRec&)> changed;
  };
  const std::vector<Setting> settings = {
      {"First Time", [](TSettingsRec& s) { s.FirstTime = false; }, [](const TSettingsRec& s) { return !s.FirstTime; }},
      {"First Use", [](TSettingsRec& s) { s.FirstUse = false; }, [](const TSettingsRec& s) { return !s.FirstUse; }},
      {"editor window", [](TSettingsRec& s) { s.MainWidth = 700, s.MainLeft = 30; },
       [](const TSettingsRec& s) { return s.MainWidth == 700 && s.MainLeft == 30; }},
      {"script window", [](TSettingsRec& s) { s.ScriptHeight = 300, s.ScriptTop = 20; },
       [](const TSettingsRec& s) { return s.ScriptHeight == 300 && s.ScriptTop == 20; }},
      {"column widths", [](TSettingsRec& s) { s.Col2Width = 301, s.CategoryWidth = 99; },
       [](const TSettingsRec& s) { return s.Col2Width == 301 && s.CategoryWidth == 99; }},
      {"recent files", [](TSettingsRec& s) { s.LastFiles[0] = "/m/A.KLX", s.LastFiles[1] = "/m/B.KLX"; },
       [](const TSettingsRec& s) { return s.LastFiles[0] == "/m/A.KLX" && s.LastFiles[1] == "/m/B.KLX"; }},
      {"Snipwords", [](TSettingsRec& s) { s.UseSuffix = true, s.PrefixKeys = ";;"; },
       [](const TSettingsRec& s) { return s.UseSuffix && s.PrefixKeys == ";;"; }},
      {"Capture", [](TSettingsRec& s) { s.CaptureSpeed = 3, s.CaptureMouse = false; },
       [](const TSettingsRec& s) { return s.CaptureSpeed == 3 && !s.CaptureMouse; }},
      {"Network", [](TSettingsRec& s) { s.NetworkMode = true, s.SyncMinutes = 25; },
       [](const TSettingsRec& s) { return s.NetworkMode && s.SyncMinutes == 25; }},
      {"EMail", [](TSettingsRec& s) { s.SMTPHost = "mail.example.org", s.SMTPPort = 587; },
       [](const TSettingsRec& s) { return s.SMTPHost == "mail.example.org" && s.SMTPPort == 587; }},
  };
  // Stands for a program starting up: it loads the file as it is at that moment and may save from
  // then on.
  const auto start = [&] {
    auto program = std::make_unique<TProgramContext>(profile, temp.File("data"), ctx.Screen);
    LoadSettings(*program);
    program->SaveAllowed = true;
    return program;
  };
  for (const bool fileHeldThem : {false, true}) {
    for (std::size_t i = 0; i < settings.size(); ++i) {
      const Setting& one = settings[i];
      // The next setting in the list, with the last one paired with the first: of ten, index 9
      // goes with index 0. The two touch different fields, so each can be checked apart from the
      // other.
      const Setting& other = settings[(i + 1) % settings.size()];
      SCOPED_TRACE(std::string(one.name) + (fileHeldThem ? ", file held every entry" : ", empty file"));
      std::remove(temp.File("KLOOM.INI").c_str());
      if (fileHeldThem) {
        // With no file there, this loads the defaults and writes them out, so the entries exist
        // before the two programs start.
        ASSERT_TRUE(SaveSettings(*start()));
      }

      // Changed in one program; the other ends after it, twice over.
      auto editor = start(), tray = start();
      one.change(editor->Settings);
      ASSERT_TRUE(SaveSettings(*editor));
      // The tray program still holds the old value but never changed it, so its save must leave
      // the newer one in the file. The second save makes sure that the first did not make it take
      // the old value for a change of its own.
      ASSERT_TRUE(SaveSettings(*tray));
      ASSERT_TRUE(SaveSettings(*tray));
      // A newly started program shows what is in the file, whatever the two older records hold.
      EXPECT_TRUE(one.changed(start()->Settings));
      EXPECT_FALSE(other.changed(start()->Settings));

      // Each program changed its own entries.
      std::remove(temp.File("KLOOM.INI").c_str());
      if (fileHeldThem) {
        ASSERT_TRUE(SaveSettings(*start()));
      }
      editor = start(), tray = start();
      one.change(editor->Settings);
      other.change(tray->Settings);
      // The editor saves last although it started first, with the tray program's entry still at
      // its old value in its record. Both changes must be in the file afterwards.
      ASSERT_TRUE(SaveSettings(*tray));
      ASSERT_TRUE(SaveSettings(*editor));
      const auto after = start();
      EXPECT_TRUE(one.changed(after->Settings));
      EXPECT_TRUE(other.changed(after->Settings));
    }
  }
}

// A program that re-reads a section when told of it, then changes it,
// writes its change even over the value it re-read.
TEST_F(SettingsTest, AChangeAfterReReadingASectionIsSaved) {
  LoadSettings(ctx);
  ctx.SaveAllowed = true;
  TProgramContext other(profile, temp.File("data"), ctx.Screen);
  LoadSettings(other);
  other.SaveAllowed = true;
  other.Settings.CaptureSpeed = 3;
  ASSERT_TRUE(SaveCaptureSettings(other));
  // Besides fetching the 3, this makes 3 the value that later changes of the section are measured
  // against.
  LoadCaptureSettings(ctx);
  EXPECT_EQ(ctx.Settings.CaptureSpeed, 3);
  // 1 is also what this context loaded at the start. A saver that compared with that first load
  // would see no change and leave the 3 in the file.
  ctx.Settings.CaptureSpeed = 1;
  ASSERT_TRUE(SaveSettings(ctx));
  // The other program saved its 3 earlier and has not changed it since, so it must not write it
  // over the 1.
  ASSERT_TRUE(SaveSettings(other));
  EXPECT_EQ(SavedIni()["Capture"]["Speed"], "1");
}

}  // namespace
}  // namespace foundation
