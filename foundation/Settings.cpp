#include "foundation/Settings.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/Number.h"
#include "foundation/FileSwitch.h"
#include "foundation/ProgramContext.h"
#include "foundation/Utils.h"
#include "platform/ProfileService.h"
#include "platform/ProfileText.h"

namespace foundation {
namespace {

// How many characters each kind of value is read with; longer values are cut.
constexpr std::size_t kNumberCap = 14;  // flags and numbers
constexpr std::size_t kFontCap = 149;   // every entry of a font section
constexpr std::size_t kPathCap = 249;   // paths and the mail texts
constexpr std::size_t kRecentCap = 254;  // recent files and the saved registry values
constexpr std::size_t kVersionCap = 19;

constexpr std::int32_t kMinWindowSide = 150;

using ParseFn = std::int64_t (*)(std::string_view);
std::int64_t PlainNumber(std::string_view text) { return base::ReadLenientInt(text); }
// Older files kept the case setting as a flag; its "Yes" meant exact match.
std::int64_t CaseNumber(std::string_view text) { return text == "Yes" ? 2 : base::ReadLenientInt(text); }

std::string Numbered(std::string_view key, int n) { return std::string(key) + std::to_string(n); }

// Sections and keys are found whatever their case, so they are remembered so.
std::string SeenKey(std::string_view section, std::string_view key) {
  std::string k;
  k.reserve(section.size() + key.size() + 1);
  for (char c : section) k += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  k += '\n';
  for (char c : key) k += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return k;
}

// Reads sections into the record from one read of the file.
class Reader {
 public:
  static constexpr bool kReading = true;
  explicit Reader(TProgramContext& ctx) : ctx_(ctx), text_(ctx.Profile.ReadText(kSettingsFile)) {}

  void Section(std::string_view name, std::size_t numberCap = kNumberCap) {
    section_ = name;
    numberCap_ = numberCap;
  }
  TProgramContext& Ctx() { return ctx_; }
  TSettingsRec& Rec() { return ctx_.Settings; }
  // The entries this load read, as SeenKey gives them.
  const std::unordered_set<std::string>& ReadKeys() const { return read_; }

  void Flag(std::string_view key, bool& field, bool def) { field = IsYes(Get(key, YesNoText(def), numberCap_)); }
  template <class Int>
  void Number(std::string_view key, Int& field, std::int64_t def, ParseFn parse = PlainNumber) {
    field = static_cast<Int>(parse(Get(key, NumToStr(1, 0, static_cast<double>(def)), numberCap_)));
  }
  template <class Str>
  void Text(std::string_view key, Str& field, std::size_t cap, std::string_view def = {}) {
    field = Get(key, def, cap);
  }

 private:
  // A loaded value is what every later load of it gives once it is saved:
  // line-break bytes, which the saver refuses, are dropped, and blanks left
  // at an end by cutting the value (which a read of the saved value would
  // trim) go too.
  std::string Get(std::string_view key, std::string_view def, std::size_t cap) {
    std::string k = SeenKey(section_, key);
    ctx_.SeenSettings[k].InFile = text_.Find(section_, key);
    read_.insert(std::move(k));
    std::string value = text_.GetString(section_, key, def, cap);
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return std::string(platform::ProfileText::Trimmed(value));
  }

  TProgramContext& ctx_;
  const platform::ProfileText text_;
  std::string section_;
  std::size_t numberCap_ = kNumberCap;
  std::unordered_set<std::string> read_;
};

// Writes sections from the record, all in one write of the file when the
// save finishes. The first refused entry ends the save (what came before it
// is still written) and is reported once, however many keys and sections
// were still to come.
//
// Both programs save every section when they end, each from the record it
// loaded at its start. So that one program's end never undoes what the other
// saved meanwhile, the file is read again under its lock, and an entry this
// program did not change since it last read or wrote it is left as the file
// holds it when the other program wrote another value there since.
class Writer {
 public:
  static constexpr bool kReading = false;
  // `always`: entries are taken even while saving is not allowed (to note
  // what a load gave, see RememberLoaded).
  explicit Writer(TProgramContext& ctx, bool always = false) : ctx_(ctx), always_(always) {}

  void Section(std::string_view name, std::size_t = kNumberCap) { section_ = name; }
  TProgramContext& Ctx() { return ctx_; }
  const TSettingsRec& Rec() const { return ctx_.Settings; }

  void Flag(std::string_view key, bool field, bool) { Put(key, YesNoText(field)); }
  template <class Int>
  void Number(std::string_view key, Int field, std::int64_t, ParseFn = PlainNumber) {
    Put(key, NumToStr(1, 0, static_cast<double>(field)));
  }
  template <class Str>
  void Text(std::string_view key, const Str& field, std::size_t, std::string_view = {}) {
    Put(key, std::string_view(field));
  }

  // Notes, for the entries a load has just read, the text the record gives
  // for them now: the saver's measure of "changed since it was read".
  void RememberLoaded(const std::unordered_set<std::string>& read) {
    for (const Entry& e : entries_) {
      std::string k = SeenKey(e.section, e.key);
      if (read.contains(k)) ctx_.SeenSettings[k].Ours = e.value;
    }
  }

  bool Finish() {
    if (!ctx_.SaveAllowed) return true;
    bool refused = false;
    std::vector<std::pair<std::string, TProgramContext::TSeenSetting>> seen;
    const bool written = ctx_.Profile.ChangeText(kSettingsFile, [&](platform::ProfileText& text) {
      seen.clear();
      for (const Entry& e : entries_) {
        std::string k = SeenKey(e.section, e.key);
        const std::optional<std::string> now = text.Find(e.section, e.key);
        const auto was = ctx_.SeenSettings.find(k);
        if (was != ctx_.SeenSettings.end() && e.value == was->second.Ours && now && now != was->second.InFile)
          continue;  // only the other program changed it: its value stands
        if (!text.WriteString(e.section, e.key, e.value)) {
          refused = true;
          break;
        }
        seen.push_back({std::move(k), {text.Find(e.section, e.key), e.value}});
      }
      return true;
    });
    if (written)
      for (auto& [k, s] : seen) ctx_.SeenSettings[k] = std::move(s);
    if (written && !refused) return true;
    if (ctx_.ReportError)
      ctx_.ReportError("The settings could not be saved in " + ctx_.Profile.ResolvePath(kSettingsFile) + ".");
    return false;
  }

 private:
  struct Entry {
    std::string section, key, value;
  };
  void Put(std::string_view key, std::string_view value) {
    if (ctx_.SaveAllowed || always_) entries_.push_back({section_, std::string(key), std::string(value)});
  }

  TProgramContext& ctx_;
  bool always_ = false;
  std::string section_;
  std::vector<Entry> entries_;
};

// Completes a sort order of the digits 1 … N: a value of at least
// `completeFrom` characters takes the missing tail of "1234567", then every
// missing digit takes the place of the last copy of the lowest digit that
// occurs twice. Other characters stay where they are.
template <std::size_t N>
void RepairSortOrder(base::ShortString<N>& order, std::size_t completeFrom) {
  static constexpr std::string_view kAll = "1234567";
  std::string s = order.Str();
  if (s.size() >= completeFrom && s.size() < N) s += kAll.substr(s.size(), N - s.size());
  std::array<int, N + 1> count{};
  for (char c : s)
    if (c >= '1' && c <= static_cast<char>('0' + N)) ++count[static_cast<std::size_t>(c - '0')];
  for (std::size_t d = 1; d <= N; ++d) {
    if (count[d] != 0) continue;
    std::size_t twice = 1;
    while (twice <= N && count[twice] < 2) ++twice;
    if (twice > N) break;
    s[s.rfind(static_cast<char>('0' + twice))] = static_cast<char>('0' + d);
    --count[twice];
    ++count[d];
  }
  order = s;
}

// A sort order that, once repaired, is not each of the digits 1 … N once
// (a stray letter, a digit out of range, too short to complete) reads as the
// default, as any other setting that cannot be used.
template <std::size_t N>
void DefaultWhenNotAnOrder(base::ShortString<N>& order, std::string_view fallback) {
  std::string s = order.Str();
  std::sort(s.begin(), s.end());
  if (s != std::string_view("1234567").substr(0, N)) order = fallback;
}

// A window is kept at least 150 pixels each way, and back at 0 when its
// stored place lies wholly off the screen.
void RepairPlace(std::int32_t& width, std::int32_t& height, std::int32_t& left, std::int32_t& top,
                 const TScreenMetrics& screen) {
  width = std::max(width, kMinWindowSide);
  height = std::max(height, kMinWindowSide);
  if (static_cast<std::int64_t>(left) + width < 1 || left >= screen.ScreenWidth) left = 0;
  if (static_cast<std::int64_t>(top) + height < 1 || top >= screen.ScreenHeight) top = 0;
}

template <class Str>
void DefaultWhenEmpty(Str& field, std::string_view value) {
  if (field.Empty()) field = value;
}

template <class Io>
void Misc(Io& io) {
  io.Section("Misc");
  auto& s = io.Rec();
  io.Text("EMail Path", s.EMailPath, kPathCap);
  io.Text("EMail Log Path", s.EMailLogPath, kPathCap);
  io.Text("Error Log Path", s.ErrorLogPath, kPathCap);
  io.Number("System Menu", s.SystemMenu, 1);
  io.Flag("File Association Created", s.FileAssociationCreated, false);
  io.Flag("Bypass Wizard Screen", s.BypassWizardScreen, false);
  io.Flag("Sort Header", s.SortHeader, true);
  io.Text("Primary Sort", s.PrimarySort, 3, "123");
  io.Text("Activation Sort", s.ActivationSort, 7, "12345");
  io.Text("Scope Sort", s.ScopeSort, 6, "123456");
  io.Number("Last Date Format", s.LastDateFormat, 0);
  io.Number("Last Time Format", s.LastTimeFormat, 0);
  io.Flag("Suppress Zeros In Date", s.SuppressZerosInDate, true);
  io.Flag("Suppress Zeros In Time", s.SuppressZerosInTime, true);
  io.Flag("Show Date", s.ShowDate, false);
  io.Flag("Use Tray", s.UseTray, true);
  io.Flag("Start Editor", s.StartEditor, true);
  io.Flag("Sound Off", s.SoundOff, false);
  io.Flag("Default Editor", s.DefaultEditor, false);
  io.Flag("Auto Hooks", s.AutoHooks, false);
  io.Flag("Disable Screen Saver", s.DisableScreenSaver, true);
  io.Flag("First Use", s.FirstUse, true);
  io.Flag("First Time", s.FirstTime, true);
  for (int n = 1; n <= static_cast<int>(s.LastFiles.size()); ++n)
    io.Text(Numbered("Last File ", n), s.LastFiles[static_cast<std::size_t>(n - 1)], kRecentCap);
  io.Text("IE5 Server", s.IE5Server, kRecentCap);
  io.Text("IE5 TypeLib", s.IE5TypeLib, kRecentCap);
  io.Text("IE5 Version", s.IE5Version, kVersionCap);
  if constexpr (Io::kReading) {
    // The cipher keys are set by hand in the file; the programs never write them.
    io.Text("Cipher Key", s.ProgramKey, kRecentCap);
    io.Text("Cipher Default Key", s.CipherDefaultKey, kRecentCap);
    DefaultWhenEmpty(s.ProgramKey, kDefaultProgramKey);
    DefaultWhenEmpty(s.CipherDefaultKey, kDefaultCipherKey);
    DefaultWhenEmpty(s.EMailPath, io.Ctx().InProgDir("KLEMAIL.TXT"));
    DefaultWhenEmpty(s.EMailLogPath, io.Ctx().InProgDir("MAILLOG.TXT"));
    DefaultWhenEmpty(s.ErrorLogPath, io.Ctx().InProgDir("ERRORLOG.TXT"));
    RepairSortOrder(s.ActivationSort, 3);
    RepairSortOrder(s.ScopeSort, 5);
    DefaultWhenNotAnOrder(s.PrimarySort, "123");
    DefaultWhenNotAnOrder(s.ActivationSort, "1234567");
    DefaultWhenNotAnOrder(s.ScopeSort, "123456");
  }
}

template <class Io>
void CurrentFile(Io& io) {
  io.Section("Misc");
  auto& s = io.Rec();
  io.Text("Current File", s.CurrentFile, kPathCap);
  if constexpr (Io::kReading) {
    TProgramContext& ctx = io.Ctx();
    const std::string named = s.CurrentFile.Str();
    if (named.empty() || !FileExists(named)) {
      s.CurrentFile = ctx.InProgDir("KLOOM.KLX");
      // A file on a drive not yet mounted, or renamed away: the user hears of
      // it, and it stays first among the recent files to go back to.
      if (!named.empty() && named != s.CurrentFile.View()) {
        DoLastFiles(s.LastFiles, {}, named);
        DoLastFiles(s.LastFiles, named, s.CurrentFile.View());
        if (ctx.ReportError)
          ctx.ReportError("The macro file " + named + " could not be found, so " + s.CurrentFile.Str() +
                          " is used instead.  The missing file stays in the list of recent files.");
      }
    }
    s.ProgDir = ctx.ProgDir;
  } else {
    io.Text("Prog Dir", s.ProgDir, kPathCap);
  }
}

template <class Io>
void Capture(Io& io) {
  io.Section("Capture");
  auto& s = io.Rec();
  io.Flag("Double Alt", s.CaptureDoubleAlt, true);
  io.Flag("Keys", s.CaptureKeys, true);
  io.Flag("Mouse", s.CaptureMouse, true);
  io.Number("Relative To Screen", s.CaptureRelativeToScreen, 1);
  io.Flag("Time", s.CaptureTime, true);
  io.Flag("Clicks Only", s.CaptureClicksOnly, true);
  io.Flag("Prompt", s.CapturePrompt, true);
  io.Flag("Window Size", s.CaptureWindowSize, true);
  io.Flag("Global", s.CaptureGlobal, true);
  io.Number("Speed", s.CaptureSpeed, 1);
}

template <class Io>
void Snipwords(Io& io) {
  io.Section("Snipwords");
  auto& s = io.Rec();
  io.Flag("Solitary Usage", s.SolitaryUsage, false);
  io.Number("Case Sensative", s.CaseSensative, 3, CaseNumber);
  io.Flag("No Remove", s.NoRemove, false);
  io.Flag("Use Punctuation", s.UsePunctuation, false);
  io.Flag("Retype Suffix", s.RetypeSuffix, true);
  io.Flag("Use Suffix", s.UseSuffix, false);
  io.Text("Prefix Keys", s.PrefixKeys, 2);
  if constexpr (Io::kReading) {
    if (s.CaseSensative == 0) s.CaseSensative = 3;
  }
}

template <class Io>
void MainWindow(Io& io) {
  io.Section("Main Window");
  auto& s = io.Rec();
  io.Number("Width", s.MainWidth, 620);
  io.Number("Height", s.MainHeight, 460);
  io.Number("Left", s.MainLeft, 0);
  io.Number("Top", s.MainTop, 0);
  io.Number("Category Width", s.CategoryWidth, 155);
  io.Number("Col 1 Width", s.Col1Width, 155);
  io.Number("Col 2 Width", s.Col2Width, 239);
  io.Number("Col 3 Width", s.Col3Width, 138);
  io.Flag("Use Speed", s.UseSpeed, true);
  io.Flag("Show Icons", s.ShowIcons, true);
  io.Flag("Show Category", s.ShowCategory, false);
  if constexpr (Io::kReading) RepairPlace(s.MainWidth, s.MainHeight, s.MainLeft, s.MainTop, io.Ctx().Screen);
}

template <class Io>
void ScriptPage(Io& io) {
  io.Section("Script Page");
  auto& s = io.Rec();
  io.Number("Width", s.ScriptWidth, 606);
  io.Number("Height", s.ScriptHeight, 446);
  io.Number("Left", s.ScriptLeft, 0);
  io.Number("Top", s.ScriptTop, 0);
  io.Number("Insert Method", s.InsertMethod, 3);
  if constexpr (Io::kReading) RepairPlace(s.ScriptWidth, s.ScriptHeight, s.ScriptLeft, s.ScriptTop, io.Ctx().Screen);
}

// The printed list's font has no underline or strike-out entries.
template <class Io, class Font>
void FontSection(Io& io, std::string_view section, Font& font, std::int64_t defaultSize, bool allStyles) {
  io.Section(section, kFontCap);
  io.Number("Color", font.Color, 0);
  io.Text("Font Name", font.Name, kFontCap, "Arial");
  io.Number("Size", font.Size, defaultSize);
  io.Flag("Bold", font.Bold, false);
  io.Flag("Italic", font.Italic, false);
  if (!allStyles) return;
  io.Flag("Underline", font.Underline, false);
  io.Flag("Strikeout", font.Strikeout, false);
}

template <class Io>
void GridTitleFont(Io& io) {
  FontSection(io, "Grid Title Font", io.Rec().GridTitleFont, 12, true);
}
template <class Io>
void GridFont(Io& io) {
  FontSection(io, "Grid Font", io.Rec().GridFont, 10, true);
}
template <class Io>
void PrintListFont(Io& io) {
  FontSection(io, "Print List Font", io.Rec().PrintListFont, 10, false);
}

template <class Io>
void Network(Io& io) {
  io.Section("Network");
  auto& s = io.Rec();
  io.Flag("Network Mode", s.NetworkMode, false);
  io.Flag("Auto Sync", s.AutoSync, true);
  io.Number("Sync Minutes", s.SyncMinutes, 10);
}

template <class Io>
void Scheduler(Io& io) {
  io.Section("Scheduler");
  auto& s = io.Rec();
  io.Flag("Use Wave File", s.UseWaveFile, false);
  io.Flag("Wave File Wait", s.WaveFileWait, false);
  io.Text("Wave File", s.WaveFile, kPathCap);
  io.Number("Timer Seconds", s.TimerSeconds, 10);
  if constexpr (Io::kReading) {
    if (s.TimerSeconds == 0 || s.TimerSeconds > 60) s.TimerSeconds = 10;
  }
}

template <class Io>
void EMail(Io& io) {
  io.Section("EMail");
  auto& s = io.Rec();
  io.Text("SMTP Host", s.SMTPHost, kPathCap);
  io.Text("EMail Name", s.EMailName, kPathCap);
  io.Text("EMail Address", s.EMailAddress, kPathCap);
  io.Number("SMTP Port", s.SMTPPort, 25);
  io.Number("Attachment Encoding", s.AttachmentEncoding, 0);
  io.Flag("Keep Log", s.KeepLog, false);
}

template <class Io>
void FloatingMenu(Io& io) {
  io.Section("Floating Menu");
  auto& s = io.Rec();
  for (int n = 1; n <= kFloatingMenuPlaces; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    io.Number(Numbered("Left ", n), s.FloatLeft[i], 0);
    io.Number(Numbered("Top ", n), s.FloatTop[i], 0);
    io.Flag(Numbered("Min ", n), s.FloatMin[i], false);
    if constexpr (Io::kReading) {
      const TScreenMetrics& screen = io.Ctx().Screen;
      if (s.FloatLeft[i] < 0 || s.FloatLeft[i] > screen.ScreenWidth) s.FloatLeft[i] = 0;
      if (s.FloatTop[i] < 0 || s.FloatTop[i] > screen.ScreenHeight) s.FloatTop[i] = 0;
    }
  }
}

// `sections` runs the section routines on the reader or writer it is given.
template <class Sections>
void LoadSections(TProgramContext& ctx, Sections sections) {
  Reader io(ctx);
  sections(io);
  Writer loaded(ctx, true);
  sections(loaded);
  loaded.RememberLoaded(io.ReadKeys());
}

template <void (*... Sections)(Writer&)>
bool SaveSections(TProgramContext& ctx) {
  Writer io(ctx);
  (Sections(io), ...);
  return io.Finish();
}

}  // namespace

bool IsYes(std::string_view text) {
  return text.size() == 3 && (text[0] == 'Y' || text[0] == 'y') && (text[1] == 'E' || text[1] == 'e') &&
         (text[2] == 'S' || text[2] == 's');
}

std::string_view YesNoText(bool flag) { return flag ? "Yes" : "No"; }

void LoadMiscSettings(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) { Misc(io); });
}
void LoadCurrentFile(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) { CurrentFile(io); });
}
void LoadCaptureSettings(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) { Capture(io); });
}
void LoadSnipwordSettings(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) { Snipwords(io); });
}
void LoadMainWindowSettings(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) { MainWindow(io); });
}
void LoadGridTitleFontSettings(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) { GridTitleFont(io); });
}
void LoadGridFontSettings(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) { GridFont(io); });
}
void LoadScriptPageSettings(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) { ScriptPage(io); });
}
void LoadNetworkSettings(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) { Network(io); });
}
void LoadPrintListFontSettings(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) { PrintListFont(io); });
}
void LoadSchedulerSettings(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) { Scheduler(io); });
}
void LoadEMailSettings(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) { EMail(io); });
}
void LoadFloatingMenuSettings(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) { FloatingMenu(io); });
}

void LoadSettings(TProgramContext& ctx) {
  LoadSections(ctx, [](auto& io) {
    Misc(io);
    CurrentFile(io);
    Capture(io);
    Snipwords(io);
    MainWindow(io);
    GridTitleFont(io);
    GridFont(io);
    ScriptPage(io);
    Network(io);
    PrintListFont(io);
    Scheduler(io);
    EMail(io);
  });
}

bool SaveMiscSettings(TProgramContext& ctx) { return SaveSections<Misc>(ctx); }
bool SaveCurrentFile(TProgramContext& ctx) { return SaveSections<CurrentFile>(ctx); }
bool SaveCaptureSettings(TProgramContext& ctx) { return SaveSections<Capture>(ctx); }
bool SaveSnipwordSettings(TProgramContext& ctx) { return SaveSections<Snipwords>(ctx); }
bool SaveGridTitleFontSettings(TProgramContext& ctx) { return SaveSections<GridTitleFont>(ctx); }
bool SaveGridFontSettings(TProgramContext& ctx) { return SaveSections<GridFont>(ctx); }
bool SaveMainWindowSettings(TProgramContext& ctx) { return SaveSections<MainWindow>(ctx); }
bool SaveScriptPageSettings(TProgramContext& ctx) { return SaveSections<ScriptPage>(ctx); }
bool SaveNetworkSettings(TProgramContext& ctx) { return SaveSections<Network>(ctx); }
bool SavePrintListFontSettings(TProgramContext& ctx) { return SaveSections<PrintListFont>(ctx); }
bool SaveSchedulerSettings(TProgramContext& ctx) { return SaveSections<Scheduler>(ctx); }
bool SaveEMailSettings(TProgramContext& ctx) { return SaveSections<EMail>(ctx); }
bool SaveFloatingMenuSettings(TProgramContext& ctx) { return SaveSections<FloatingMenu>(ctx); }

bool SaveSettings(TProgramContext& ctx) {
  return SaveSections<Misc, CurrentFile, Capture, Snipwords, GridTitleFont, GridFont, MainWindow, ScriptPage, Network,
                      PrintListFont, Scheduler, EMail>(ctx);
}

}  // namespace foundation
