#pragma once
// The settings record and the settings file KLOOM.INI. Both programs load the
// whole file at start, save a section when a dialog changed it and save
// everything when they end. Nothing is written until the program's main form
// has set `SaveAllowed`; a write that fails is reported once per save through
// the program's reporter and the saver returns false.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ShortString.h"
#include "foundation/MacroRec.h"

namespace foundation {

class TProgramContext;

inline constexpr std::string_view kSettingsFile = "KLOOM.INI";
inline constexpr int kFloatingMenuPlaces = 15;

// The built-in cipher keys; the settings "Cipher Key" and "Cipher Default Key"
// of [Misc] replace them, and enciphered texts written with these still read.
inline constexpr std::string_view kDefaultProgramKey = "LoomKeyWeft";
inline constexpr std::string_view kDefaultCipherKey = "red fox";

// A font as the settings keep it; the form layer turns it into a real font.
struct TFontData {
  std::int32_t Color = 0;  // negative values are system colours
  std::string Name = "Arial";
  std::int32_t Size = 10;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikeout = false;
  friend bool operator==(const TFontData&, const TFontData&) = default;
};

// What the settings record keeps of each macro of the open file; the macro
// store fills it. Macro n is entry n - 1.
struct TMacroSummary {
  base::ShortString<50> Nickname;
  base::ShortString<10> Snipword;
  std::int32_t Category = 0;
  std::uint16_t SnipCase = 0;
  std::int16_t SnipKeep = 0;
  friend bool operator==(const TMacroSummary&, const TMacroSummary&) = default;
};

struct TSettingsRec {
  // [Misc]
  std::int32_t LastDateFormat = 0;
  std::int32_t LastTimeFormat = 0;
  bool SuppressZerosInDate = true;
  bool SuppressZerosInTime = true;
  bool ShowDate = false;
  bool UseTray = true;
  bool StartEditor = true;
  bool SoundOff = false;
  bool AutoHooks = false;
  bool DefaultEditor = false;
  bool DisableScreenSaver = true;
  bool FirstUse = true;
  bool FirstTime = true;
  base::ShortString<> EMailPath;
  base::ShortString<> EMailLogPath;
  base::ShortString<> ErrorLogPath;
  base::ShortString<> ProgDir;  // written for the other program, never read
  bool FileAssociationCreated = false;
  bool BypassWizardScreen = false;
  base::ShortString<> CurrentFile;
  std::array<base::ShortString<>, 5> LastFiles;  // newest first
  bool SortHeader = true;
  base::ShortString<3> PrimarySort{"123"};
  base::ShortString<7> ActivationSort{"1234567"};
  base::ShortString<6> ScopeSort{"123456"};
  std::int32_t SystemMenu = 1;
  base::ShortString<> IE5Server;
  base::ShortString<> IE5TypeLib;
  base::ShortString<20> IE5Version;
  base::ShortString<> ProgramKey{kDefaultProgramKey};
  base::ShortString<> CipherDefaultKey{kDefaultCipherKey};

  // [Network]
  bool NetworkMode = false;
  bool AutoSync = true;
  std::uint16_t SyncMinutes = 10;

  // [Scheduler]
  bool UseWaveFile = false;
  bool WaveFileWait = false;
  base::ShortString<> WaveFile;
  std::uint16_t TimerSeconds = 10;

  // [Main Window]
  std::int32_t MainWidth = 620;
  std::int32_t MainHeight = 460;
  std::int32_t MainLeft = 0;
  std::int32_t MainTop = 0;
  std::int32_t CategoryWidth = 155;
  std::int32_t Col1Width = 155;
  std::int32_t Col2Width = 239;
  std::int32_t Col3Width = 138;
  bool UseSpeed = true;
  bool ShowIcons = true;
  bool ShowCategory = false;

  // [Script Page]
  std::int32_t ScriptWidth = 606;
  std::int32_t ScriptHeight = 446;
  std::int32_t ScriptLeft = 0;
  std::int32_t ScriptTop = 0;
  std::int32_t InsertMethod = 3;

  // [Grid Title Font], [Grid Font], [Print List Font]
  TFontData GridTitleFont{.Size = 12};
  TFontData GridFont;
  TFontData PrintListFont;

  // [Capture]
  bool CaptureDoubleAlt = true;
  bool CaptureKeys = true;
  bool CaptureMouse = true;
  bool CaptureTime = true;
  bool CapturePrompt = true;
  std::int32_t CaptureRelativeToScreen = 1;
  bool CaptureClicksOnly = true;
  bool CaptureWindowSize = true;
  bool CaptureGlobal = true;
  std::int32_t CaptureSpeed = 1;

  // [EMail]
  base::ShortString<50> SMTPHost;
  std::int32_t SMTPPort = 25;
  base::ShortString<50> EMailName;
  base::ShortString<50> EMailAddress;
  std::int32_t AttachmentEncoding = 0;
  bool KeepLog = false;

  // [Snipwords]
  bool SolitaryUsage = false;
  std::int32_t CaseSensative = 3;
  bool UsePunctuation = false;
  bool RetypeSuffix = true;
  bool NoRemove = false;
  bool UseSuffix = false;
  base::ShortString<2> PrefixKeys;

  // [Floating Menu], kept by LoomRun only
  std::array<std::int32_t, kFloatingMenuPlaces> FloatLeft{};
  std::array<std::int32_t, kFloatingMenuPlaces> FloatTop{};
  std::array<bool, kFloatingMenuPlaces> FloatMin{};

  std::array<TMacroSummary, kMaxMacros> Macros{};

  // A record that was never loaded holds the same values as an empty file gives.
  friend bool operator==(const TSettingsRec&, const TSettingsRec&) = default;
};

// "YES" in any case is true; anything else, an empty text included, is false.
bool IsYes(std::string_view text);
std::string_view YesNoText(bool flag);

// Loading fills the record from the file and repairs bad values as it goes;
// a missing file or key gives the defaults.
void LoadMiscSettings(TProgramContext& ctx);
void LoadCurrentFile(TProgramContext& ctx);
void LoadCaptureSettings(TProgramContext& ctx);
void LoadSnipwordSettings(TProgramContext& ctx);
void LoadMainWindowSettings(TProgramContext& ctx);
void LoadGridTitleFontSettings(TProgramContext& ctx);
void LoadGridFontSettings(TProgramContext& ctx);
void LoadScriptPageSettings(TProgramContext& ctx);
void LoadNetworkSettings(TProgramContext& ctx);
void LoadPrintListFontSettings(TProgramContext& ctx);
void LoadSchedulerSettings(TProgramContext& ctx);
void LoadEMailSettings(TProgramContext& ctx);
void LoadSettings(TProgramContext& ctx);  // all of the above, in this order
void LoadFloatingMenuSettings(TProgramContext& ctx);

// Each saver writes its own section (SaveMiscSettings all of [Misc] but
// "Current File" and "Prog Dir", which SaveCurrentFile writes). False when a
// write failed; true also while saving is not yet allowed.
bool SaveMiscSettings(TProgramContext& ctx);
bool SaveCurrentFile(TProgramContext& ctx);
bool SaveCaptureSettings(TProgramContext& ctx);
bool SaveSnipwordSettings(TProgramContext& ctx);
bool SaveGridTitleFontSettings(TProgramContext& ctx);
bool SaveGridFontSettings(TProgramContext& ctx);
bool SaveMainWindowSettings(TProgramContext& ctx);
bool SaveScriptPageSettings(TProgramContext& ctx);
bool SaveNetworkSettings(TProgramContext& ctx);
bool SavePrintListFontSettings(TProgramContext& ctx);
bool SaveSchedulerSettings(TProgramContext& ctx);
bool SaveEMailSettings(TProgramContext& ctx);
bool SaveSettings(TProgramContext& ctx);  // all of the above, in this order
bool SaveFloatingMenuSettings(TProgramContext& ctx);

}  // namespace foundation
