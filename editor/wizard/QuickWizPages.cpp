// The handlers of the single-purpose pages and the form's start state: the
// schedule panels and their number fields, the symbol grid, the keystroke
// and symbol insertion into the text pages' memos, the program, icon, folder
// and file choices, the phone-book logon, the sound tests, the web launch
// and the control-panel applets.
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "base/OsPath.h"
#include "base/Text1252.h"
#include "editor/activation/HotKeyPicker.h"
#include "editor/commands/DialogEngine.h"
#include "editor/commands/KeystrokeMemo.h"
#include "editor/commands/MediaDialogs.h"
#include "editor/commands/SystemDialogs.h"
#include "editor/commands/TextEditor.h"
#include "editor/main/MainLink.h"
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizBuild.h"
#include "editor/wizard/WizLoaders.h"
#include "forms/Scale.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/DateTimeText.h"
#include "foundation/ProgramContext.h"
#include "foundation/Utils.h"
#include "platform/Platform.h"

namespace editor::wizard {
namespace {

constexpr std::string_view kIconsFolder = "Icons";
// The line break of the wizard's fixed multi-line texts.
constexpr std::string_view kBreak = "\n\r";

// The insertion pair of the command editors, on one of the wizard's memos.
class PageMemo : public commands::KeystrokeMemo {
 public:
  PageMemo(forms::Form& form, forms::Memo& memo) : KeystrokeMemo(form, memo) {}
};

// The schedule's number fields, each stepped by its spin button within its bounds.
struct SpinField {
  const char* Spin;
  const char* Field;
  int Lowest;
  int Highest;
};
constexpr std::array<SpinField, 6> kSpinFields{{
    {"HourlyMinutesSpin", "HourlyMinutes", 0, 59},
    {"MonthlyDaySpin", "MonthlyDay", 1, 31},
    {"OnceDaySpin", "OnceDay", 1, 31},
    {"OnceYearSpin", "OnceYear", 1, INT_MAX},
    {"OtherMinutesSpin", "OtherMinutes", 1, 720},
    {"SpinButton1", "IdleMinutes", 1, 720},
}};

// The field's leading digits as a number (0 without any), stepped by one
// unless that would pass the bound in the step's direction.
std::string Stepped(std::string_view text, int step, int lowest, int highest) {
  const std::string trimmed = commands::TrimBlanks(text);
  long long value = 0;
  for (char c : trimmed) {
    if (c < '0' || c > '9') break;
    value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
  }
  if (step > 0 && value < highest) ++value;
  if (step < 0 && value > lowest) --value;
  return std::to_string(value);
}

// The schedule's detail panels, one for each way of running a macro.
constexpr std::array<std::pair<const char*, const char*>, 7> kSchedulePanels{{
    {"Once", "OncePanel"},
    {"Hourly", "HourlyPanel"},
    {"Daily", "DailyPanel"},
    {"Weekly", "WeeklyPanel"},
    {"Monthly", "MonthlyPanel"},
    {"Other", "OtherPanel"},
    {"Idle", "IdlePanel"},
}};

// The radios chosen and the boxes ticked when the wizard opens.
constexpr const char* kChosenAtStart[] = {
    "P2HotKey",      "P5Toggle",      "P7Global",       "P8Installed",   "P9AddNo",      "P11Logoff",
    "P13Text",       "P17Both",       "P20Today",       "P21Web",        "P23Tiled",     "P24Immed",
    "P25Folder",     "P26Beep",       "P27Dial",        "P29MakePerm",   "P29DispStatus", "P29UseDefault",
    "P30LaunchOnly", "P31No",         "P32Installed",   "P35RepTop",     "P38Max",       "P39Top",
    "P41On",         "P42Play",       "P43Play",        "P44AudioMute",  "P47Cascade",   "P48ChangeDir",
    "P51Text",       "P88Horz",       "P52No",          "P53Text",       "P54Text",      "P55Network",
    "P56Activate",   "P57Play",       "P75Now",         "P77NoAttach",   "P78Connected", "P83Now",
    "P84None",       "P85RightButton", "P85WindowPart", "P86OpenPanel",  "P86ChooseApp", "TitleButt",
    "P87No",         "Monday",        "Tuesday",        "Wednesday",     "Thursday",     "Friday"};

constexpr std::array<const char*, 7> kDisabledAtStart{"P8Browse", "P8Path",     "P31FolderLabel", "P31Browse",
                                                      "P31Path",  "P32Browse", "P32Path"};

// What the program, document and picture pages take: a file of the kind.
struct FileChoice {
  const char* Button;
  const char* Dialog;
  const char* Field;
};
constexpr std::array<FileChoice, 5> kFileChoices{{
    {"P24Browse", "OpenAVI", "P24Path"},
    {"P26Browse", "OpenWave", "P26ProgPath"},
    {"P32Browse", "OpenEXE", "P32Path"},
    {"P34Browse", "OpenDocument", "P34Path"},
    {"Button3", "OpenWave", "P46FName"},
}};

std::string Examples() {
  std::string text = "Examples:";
  for (std::string_view line : {"   For Microsoft Word: Microsoft Word", "   For WordPad: wordp", "   For notepad: tepad"})
    text.append(kBreak).append(line);
  return text;
}

std::string Lines(std::initializer_list<std::string_view> items) {
  std::string text;
  for (std::string_view item : items) {
    if (!text.empty()) text.append(kBreak);
    text.append(item);
  }
  return text;
}

// Draws one row of an owner-drawn list: each text at its offset from the
// row's left, in the selection's colours.
void DrawRow(forms::ListBox& list, QPainter& canvas, const QRect& rect, bool selected,
             std::initializer_list<std::pair<int, std::string_view>> columns) {
  const QPalette palette = list.Widget()->palette();
  canvas.fillRect(rect, selected ? palette.highlight() : palette.base());
  canvas.setPen(selected ? palette.highlightedText().color() : palette.windowText().color());
  for (const auto& [x, text] : columns) {
    const int left = rect.left() + x;
    canvas.drawText(QRect(left, rect.top(), std::max(0, rect.right() - left), rect.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(base::Cp1252ToUtf8(text)));
  }
}

}  // namespace

// ------------------------------------------------------------ start state

void TQuickWiz::FormCreate() {
  Result = {};
  Capturing = false;
  GlobalKeyTaken = false;
  PageLoaded.fill(false);
  IconName = "MAIN";
  for (const char* memo : {"P12MyMemo", "P14MyMemo", "P26MyMemo", "P83Memo"}) Get<forms::Memo>(memo).Clear();
  // Choosing runs each control's click handler, so the controls that follow
  // a choice start in its state.
  for (const char* name : kChosenAtStart) {
    if (auto* radio = dynamic_cast<forms::RadioButton*>(Find(name)))
      radio->SetChecked(true);
    else
      Get<forms::CheckBox>(name).SetChecked(true);
  }
  for (const char* name : kDisabledAtStart) Find(name)->SetEnabled(false);
  // The welcome box shows the setting as it is: ticking it here is no
  // user's change, so its handler (which saves the setting) does not run.
  auto& welcome = Get<forms::CheckBox>("P65Show");
  forms::Event saver = std::move(welcome.OnClick);
  welcome.OnClick = nullptr;
  welcome.SetChecked(!link_.Program().Settings.FirstUse);
  welcome.OnClick = std::move(saver);
  Get<forms::ComboBox>("P88IconSize").SetItemIndex(0);
  Get<forms::Edit>("P88NumPerRow").SetText("9");
  for (const char* label : {"P8Examples", "P33Examples", "P37Examples", "P40Examples"})
    Get<forms::Label>(label).SetCaption(Examples());
  Get<forms::Label>("P70Lab1")
      .SetCaption(Lines({"Type text, symbols && keystrokes", "Paste Text and Graphics",
                         "Type Date (Current, Past or Future)", "Type the current time",
                         "Perform mouse movements and clicks", "Connect Network Drives", "Dial-Up Networking",
                         "Change speaker volume && balance", "Play, pause, stop audio CD", "Select Default Printers",
                         "Select Screen Resolution", "Resize and Position Windows", "Minimize && Maximize Windows",
                         "Tile, Cascade, Minimize Desktop", "Process Text and ASCII Delimited Files",
                         "Run Control Panel Applets", "Log Messages and Errors To Files"}));
  Get<forms::Label>("P70Lab2")
      .SetCaption(Lines({"Reboot, Logoff, Shutdown", "Activate Windows", "Launch Programs", "Launch Web Sites",
                         "Initiate Web Downloads", "Send E-Mail && Attachments", "Copy, Delete && Rename Files",
                         "Create or change folders", "Open Explorer to a folder", "Turn Screen Saver Off && On",
                         "Set the desktop wallpaper", "Display Text Messages", "Pause macros with messages",
                         "Play a video clip or sound", "Assign and Prompt for Variables",
                         "Use conditionals in your Macros", "Prompt with Questions or Menus"}));

  // The schedule starts from today, on the clock every other part of the editor reads.
  const double now = Ctx().Platform().Clock().Now();
  const base::DateParts today = base::DecodeDateTime(now);
  Get<forms::Edit>("MonthlyDay").SetText(std::to_string(today.Day));
  Get<forms::Edit>("HourlyMinutes").SetText("30");
  Get<forms::Edit>("OtherMinutes").SetText("30");
  Get<forms::Edit>("IdleMinutes").SetText("10");
  Get<forms::ComboBox>("WeeklyDayOfWeek").SetItemIndex(0);
  for (const char* minutes : {"MonthlyMin", "DailyMin", "WeeklyMin", "OnceTimeMin"}) Get<forms::Edit>(minutes).SetText("00");
  for (const char* hour : {"MonthlyHour", "DailyHour", "WeeklyHour"}) Get<forms::Edit>(hour).SetText("1");
  for (const char* half : {"MonthlyPM", "DailyPM", "WeeklyPM"}) Get<forms::ComboBox>(half).SetItemIndex(0);
  // A single run is refused at a time gone by: it starts on the first whole
  // hour at least an hour ahead (tomorrow's, late in the day), never at a
  // time of today that has passed.
  const auto hours = static_cast<std::int64_t>(std::ceil(now * 24 + 1));
  const base::DateParts once = base::DecodeDateTime(static_cast<double>(hours / 24));
  const int hour = static_cast<int>(hours % 24);
  Get<forms::ComboBox>("OnceMonth").SetItemIndex(once.Month - 1);
  Get<forms::Edit>("OnceDay").SetText(std::to_string(once.Day));
  Get<forms::Edit>("OnceYear").SetText(std::to_string(once.Year));
  Get<forms::Edit>("OnceTimeHour").SetText(std::to_string(hour % 12 == 0 ? 12 : hour % 12));
  Get<forms::ComboBox>("OnceTimePM").SetItemIndex(hour >= 12 ? 1 : 0);
}

void TQuickWiz::FormActivate() {
  // Whatever waited before the wizard came up gives the pointer back.
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// ------------------------------------------------------------ the memos

forms::Memo& TQuickWiz::MemoOf(int memo) const {
  static constexpr std::array<const char*, 3> kMemos{"P14MyMemo", "P12MyMemo", "P26MyMemo"};
  if (memo < 1 || memo > 3) MissingControl("memo " + std::to_string(memo));
  return Get<forms::Memo>(kMemos[static_cast<std::size_t>(memo - 1)]);
}

bool TQuickWiz::CheckSize(std::size_t added, int memo) {
  return PageMemo(*this, MemoOf(memo)).CheckSize(added);
}

void TQuickWiz::SetIt(std::string_view text, int memo) {
  forms::Memo& target = MemoOf(memo);
  // The memo takes 4000 typed characters; what is put in here may bring it
  // to a script's 5000, which the memo then keeps.
  const int length = static_cast<int>(target.Text().size() + text.size());
  if (target.MaxLength() > 0 && length > target.MaxLength()) target.SetMaxLength(length);
  PageMemo(*this, target).SetIt(text);
}

// ------------------------------------------------------------ the icon

void TQuickWiz::LoadInMainIcon() { Get<forms::SpeedButton>("P10MySpeed").SetGlyph(link_.DefaultIcon(false), 16); }
void TQuickWiz::LoadInMenuIcon() { Get<forms::SpeedButton>("P10MySpeed").SetGlyph(link_.DefaultIcon(true), 16); }

void TQuickWiz::LoadInIcon(const std::string& path) {
  const QPixmap picture(QString::fromStdString(base::ToOsPath(path)));
  if (!picture.isNull()) Get<forms::SpeedButton>("P10MySpeed").SetGlyph(picture, 16);
}

void TQuickWiz::CheckForGlobals() {
  const int code = Index("P3KeyList");
  if (!Chosen("P2HotKey") || code < 0 || code >= static_cast<int>(KeyUsedGlobally.size())) return;
  GlobalKeyTaken = KeyUsedGlobally[static_cast<std::size_t>(code)];
}

// ------------------------------------------------------------ folders

void TQuickWiz::DoBrowse(int page) {
  const char* field = page == 25 ? "P25Path" : page == 31 ? "P31Path" : page == 49 ? "P49Path" : nullptr;
  if (!field) MissingControl("P" + std::to_string(page) + "Path");
  forms::FolderDialog dialog;
  dialog.Title = "Please choose a folder";
  if (const std::optional<std::string> folder = SelectFolder(dialog)) Get<forms::Edit>(field).SetText(*folder);
}

// ------------------------------------------------------------ page 86

void TQuickWiz::P86EnableDisable() {
  const auto show = [this](const char* name, bool shown) {
    Find(name)->SetVisible(shown);
    Find(name)->SetEnabled(shown);
  };
  if (Chosen("P86OpenPanel")) return show("P86Panel", false);
  show("P86Panel", true);
  const bool choose = Chosen("P86ChooseApp");
  show("P86AppName", choose);
  show("P86AppStart", choose);
  show("P86AppNameEdit", !choose);
  show("P86AppStartEdit", !choose);
}

void TQuickWiz::P86SetStartTab() {
  // Page 86's list shows the applets in the order of the control-panel
  // command's table, which holds the tabs each applet opens on.
  auto& tabs = Get<forms::ComboBox>("P86AppStart");
  tabs.Clear();
  const int applet = Index("P86AppName");
  const auto& applets = commands::AppletTable();
  const bool any = applet >= 0 && applet < static_cast<int>(applets.size()) &&
                   !applets[static_cast<std::size_t>(applet)].Tabs.empty();
  Find("P86Label4")->SetEnabled(any);
  tabs.SetEnabled(any);
  if (!any) return;
  for (std::string_view tab : applets[static_cast<std::size_t>(applet)].Tabs) tabs.AddItem(tab);
  tabs.SetItemIndex(0);
}

// ------------------------------------------------------------ the wiring

void TQuickWiz::WirePages() {
  const auto click = [this](const char* name, auto handler) {
    forms::Control* c = Find(name);
    if (auto* check = dynamic_cast<forms::CheckControl*>(c))
      check->OnClick = handler;
    else
      Get<forms::Button>(name).OnClick = handler;
  };
  // Shown panels are enabled and hidden ones disabled with them.
  const auto show = [this](const char* name, bool shown) {
    Find(name)->SetVisible(shown);
    Find(name)->SetEnabled(shown);
  };
  // A chooser over its page takes the focus into its list while it is open
  // (the page's own controls lie hidden under it) and gives it to the field
  // its choice goes into when it closes.
  const auto chooser = [this, show](const char* panel, const char* list, const char* back) {
    return [this, show, panel, list, back](bool open) {
      show(panel, open);
      Find(open ? list : back)->SetFocus();
    };
  };
  const auto programs = chooser("P8ProgPanel", "P8ProgBox", "P8Path");
  const auto keystrokes = chooser("KeystrokePanel", "P14KeyList", "P14MyMemo");
  const auto enable = [this](std::initializer_list<const char*> names, bool on) {
    for (const char* name : names) Find(name)->SetEnabled(on);
  };
  const auto chooseFile = [this](forms::FileDialog dialog, const char* field) {
    dialog.FileMustExist = true;
    if (const std::optional<std::string> file = OpenFile(dialog)) Get<forms::Edit>(field).SetText(*file);
  };

  // Page 3: the key list and the schedule.
  auto& keys = Get<forms::ListBox>("P3KeyList");
  activation::SetKeyListDrawing(keys);
  keys.OnClick = [this, &keys] { hotKeyEntry_->SetCode(keys.ItemIndex()); };
  click("Startup", [show] {
    for (const auto& [radio, panel] : kSchedulePanels) show(panel, false);
  });
  for (const auto& [radio, panel] : kSchedulePanels) {
    click(radio, [show, chosen = panel] {
      for (const auto& [other, shown] : kSchedulePanels) show(shown, shown == chosen);
    });
  }
  for (const SpinField& s : kSpinFields) {
    auto& spin = Get<forms::SpinButton>(s.Spin);
    auto& field = Get<forms::Edit>(s.Field);
    // Never past what the field can show: a number cut to its length would be another number.
    int highest = s.Highest;
    if (field.MaxLength() > 0 && field.MaxLength() < 10)
      highest = std::min(highest, static_cast<int>(std::pow(10, field.MaxLength())) - 1);
    spin.OnUpClick = [&field, s, highest] { field.SetText(Stepped(field.Text(), 1, s.Lowest, highest)); };
    spin.OnDownClick = [&field, s, highest] { field.SetText(Stepped(field.Text(), -1, s.Lowest, highest)); };
  }

  // Page 4: 16 columns of 8 symbols, the characters 128 … 255 down each column.
  auto& grid = Get<forms::DrawGrid>("P4SymbolGrid");
  grid.SetDefaultColWidth(forms::CellToPixels(*this, kSymbolCellWidth));
  grid.SetDefaultRowHeight(forms::CellToPixels(*this, kSymbolCellHeight));
  grid.SetColCount(16);
  grid.SetRowCount(8);
  grid.SetFixedCols(0);
  grid.SetFixedRows(0);
  grid.SetTopRow(0);
  grid.OnDrawCell = [&grid](QPainter& canvas, int col, int row, const QRect& rect, forms::GridDrawState state) {
    const QPalette palette = grid.Widget()->palette();
    canvas.setPen(state.Selected ? palette.highlightedText().color() : palette.windowText().color());
    forms::Canvas(canvas).TextOut(rect.left() + 4, rect.top() + 1,
                                  std::string(1, commands::TDoSpecial::SymbolAt(col, row)));
  };
  grid.OnClick = [this, &grid] { SymbolIndex = grid.Col() * 8 + grid.Row(); };

  // Page 6: on this desktop a network share is a mounted folder, taken whole.
  click("P6Browse", [this] {
    forms::FolderDialog dialog;
    dialog.Title = "Please choose a network drive";
    if (const std::optional<std::string> folder = SelectFolder(dialog)) Get<forms::Edit>("P6ProgPath").SetText(*folder);
  });

  // Page 8: an installed program, or a program's name typed or picked from those running.
  click("P8ProgPath", [enable] {
    enable({"P8InstallBox"}, false);
    enable({"P8Browse", "P8Path"}, true);
  });
  click("P8Installed", [enable, show] {
    enable({"P8InstallBox"}, true);
    enable({"P8Browse", "P8Path"}, false);
    show("P8ProgPanel", false);
  });
  click("P8Browse", [this, programs] {
    // Every running program by its name: programs here carry no extension.
    std::vector<std::string> names;
    for (const platform::ProcessInfo& p : Ctx().Platform().Processes().ListProcesses())
      if (!p.ExeName.empty() && p.ExeName.front() != '?') names.push_back(p.ExeName);
    SetRows("P8ProgBox", names);
    programs(true);
  });
  const auto programChosen = [this, programs] {
    auto& box = Get<forms::ListBox>("P8ProgBox");
    if (box.ItemIndex() < 0) {
      MessageBox("No program selected.", "Error");
      box.SetFocus();
      return;
    }
    Get<forms::Edit>("P8Path").SetText(box.Item(box.ItemIndex()));
    programs(false);
  };
  click("P8Ok", programChosen);
  Get<forms::ListBox>("P8ProgBox").OnDblClick = programChosen;
  click("P8Cancel", [programs] { programs(false); });
  // The program's name, and at three fifths of the row the program it starts.
  for (const char* name : {"P8InstallBox", "P32InstallBox"}) {
    auto& list = Get<forms::ListBox>(name);
    list.SetOwnerDraw(18);
    const bool both = std::string_view(name) == "P8InstallBox";
    list.OnDrawItem = [this, &list, name, both](QPainter& canvas, int index, const QRect& rect, bool selected) {
      const std::vector<std::string> data = Data(name);
      const std::string program = both && index < static_cast<int>(data.size()) ? data[static_cast<std::size_t>(index)] : "";
      const int split = rect.width() / 5 * 3;
      DrawRow(list, canvas, rect, selected, {{2, list.Item(index)}, {2 + split, program}});
      if (!both) return;
      canvas.setPen(Qt::gray);
      canvas.drawLine(rect.left() + split, rect.top(), rect.left() + split, rect.bottom());
      canvas.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    };
  }

  // Page 9.
  click("P9AddYes", [enable] { enable({"P9PopupLabel", "P9PopupList"}, true); });
  click("P9AddNo", [enable] { enable({"P9PopupLabel", "P9PopupList"}, false); });

  // Page 10: a picture file put into the Icons folder through the main window's icon routine.
  Get<forms::SpeedButton>("P10MySpeed").OnClick = [this] {
    const std::string folder = link_.Program().InProgDir(kIconsFolder);
    std::error_code ec;
    std::filesystem::create_directories(base::ToOsPath(folder), ec);
    if (!foundation::DirExists(folder)) return void(MessageBox("The icon folder " + folder + " could not be created.", "Error"));
    forms::FileDialog dialog = FileDialogNamed("OpenIcon");
    dialog.InitialDir = folder;
    dialog.FileMustExist = true;
    const std::optional<std::string> chosen = OpenFile(dialog);
    if (!chosen) return;
    if (!base::UpperCase1252(*chosen).ends_with(".ICO")) return void(MessageBox(kIconTypeText, "Error"));
    const IconChoice choice = link_.ChooseIcon(*chosen);
    if (!choice.Error.empty()) return void(MessageBox(choice.Error, "Error"));
    const std::string target = folder + "/" + choice.IconName;
    if (!foundation::FileExists(target)) return void(MessageBox(kIconOpenText, "Error"));
    LoadInIcon(target);
    IconName = choice.IconName;
  };

  // Pages 12, 14 and 26: symbols and keystrokes into the memos.
  const auto symbols = [this](int memo) {
    return [this, memo] {
      commands::TDoSpecial special(*this);
      special.HideAltPad = true;
      special.ShowModal();
      if (!special.TokenText.empty() && CheckSize(special.TokenText.size(), memo)) SetIt(special.TokenText, memo);
    };
  };
  click("P14Symbols", symbols(1));
  click("P12Symbols", symbols(2));
  click("Button1", symbols(3));
  click("P12Browse", [this, chooseFile] {
    if (Chosen("P13File")) return chooseFile(FileDialogNamed("OpenText"), "P12Path");
    if (!Chosen("P13Graphic")) return;
    forms::FileDialog dialog = FileDialogNamed("OpenBitmap");
    dialog.DefaultExt = "BMP";
    dialog.Title = "Graphic Files";
    dialog.Filter =
        "Graphic Files (*.BMP, *.JPG, *.WMF)|*.BMP;*.JPG;*.WMF|Bitmap (*.BMP)|*.BMP|JPeg (*.JPG)|*.JPG|Windows MetaFile "
        "(*.WMF)|*.WMF";
    chooseFile(dialog, "P12Path");
  });
  click("P14Keystrokes", [keystrokes] { keystrokes(true); });
  const auto keystrokeChosen = [this, keystrokes] {
    auto& list = Get<forms::ListBox>("P14KeyList");
    const int row = list.ItemIndex();
    if (row < 0 || row >= static_cast<int>(KeystrokeTable().size())) {
      MessageBox("No keystroke selected.", "Error");
      list.SetFocus();
      return;
    }
    const std::string_view token = KeystrokeTable()[static_cast<std::size_t>(row)].Token;
    if (CheckSize(token.size(), 1)) SetIt(token, 1);
    keystrokes(false);
  };
  click("P14Ok", keystrokeChosen);
  Get<forms::ListBox>("P14KeyList").OnDblClick = keystrokeChosen;
  click("P14Cancel", [keystrokes] { keystrokes(false); });

  // Pages 18 and 19: each format's name, and beside it what it gives today.
  for (const char* name : {"P18Format", "P19Format"}) {
    auto& list = Get<forms::ListBox>(name);
    list.SetOwnerDraw(18);
    const bool date = std::string_view(name) == "P18Format";
    list.OnDrawItem = [this, &list, date](QPainter& canvas, int index, const QRect& rect, bool selected) {
      const double now = Ctx().Platform().Clock().Now();
      const std::string sample = date ? foundation::DateText(index + 1, true, now) : foundation::TimeText(index + 1, true, now);
      DrawRow(list, canvas, rect, selected, {{2, list.Item(index)}, {rect.width() / 2, sample}});
    };
  }

  // Page 20.
  for (const char* day : {"P20Today", "P20Tom", "P20Yest"}) click(day, [show] {
      show("P20FutLabel", false);
      show("P20Days", false);
    });
  for (const auto& [radio, caption] : {std::pair{"P20Past", "Days in the past"}, std::pair{"P20Future", "Days in the future"}}) {
    click(radio, [this, show, text = caption] {
      Get<forms::Label>("P20FutLabel").SetCaption(text);
      show("P20FutLabel", true);
      show("P20Days", true);
    });
  }

  // Page 23.
  click("P23Browse", [this, chooseFile] {
    forms::FileDialog dialog = FileDialogNamed("OpenBitmap");
    dialog.DefaultExt = "BMP";
    dialog.Title = "Bitmap Files";
    dialog.Filter = "Bitmap (*.BMP)|*.BMP|";
    chooseFile(dialog, "P23Bit");
  });
  click("P23Positioned", [this, show] {
    show("ScreenPosPanel", true);
    Find("P23Top")->SetFocus();
  });
  for (const char* style : {"P23Tiled", "P23Stretch", "P23Centered"}) click(style, [show] { show("ScreenPosPanel", false); });

  // The plain file choices of pages 24, 26, 32, 34 and 46.
  for (const FileChoice& f : kFileChoices)
    click(f.Button, [this, chooseFile, f] { chooseFile(FileDialogNamed(f.Dialog), f.Field); });

  // Page 25.
  click("P25Folder", [enable] {
    enable({"P25SpecList"}, false);
    enable({"P25Path", "P25Browse"}, true);
  });
  click("P25Special", [enable] {
    enable({"P25SpecList"}, true);
    enable({"P25Path", "P25Browse"}, false);
  });
  click("P25Browse", [this] { DoBrowse(25); });

  // Page 26.
  for (const char* quiet : {"P26Beep", "P26NoSound"}) click(quiet, [enable] {
      enable({"P26WaveLabel", "P26ProgPath", "P26Browse"}, false);
    });
  click("P26Wave", [enable] { enable({"P26WaveLabel", "P26ProgPath", "P26Browse"}, true); });

  // Page 28: the logon the phone book keeps for the chosen entry.
  click("P28Retrieve", [this] {
    auto& list = Get<forms::ListBox>("P28PhoneList");
    if (list.ItemIndex() < 0) {
      MessageBox("No phone book entry has been selected.", "Error");
      list.SetFocus();
      return;
    }
    const auto logon = Ctx().Platform().DialUp().EntryLogon(list.Item(list.ItemIndex()));
    if (!logon) return;
    Get<forms::Edit>("P28UserName").SetText(logon->User);
    if (logon->HasPassword) Get<forms::Edit>("P28Password").SetText(logon->Password);
  });

  // Page 29.
  click("P29UseDefault", [this, enable] {
    enable({"P29LogName", "P29LogPass", "P29LogonLabel", "P29PassLabel"}, !Chosen("P29UseDefault"));
  });

  // Page 31.
  click("P31Yes", [enable] { enable({"P31FolderLabel", "P31Browse", "P31Path"}, true); });
  click("P31No", [enable] { enable({"P31FolderLabel", "P31Browse", "P31Path"}, false); });
  click("P31Browse", [this] { DoBrowse(31); });

  // Page 32.
  click("P32ProgPath", [enable] {
    enable({"P32InstallBox"}, false);
    enable({"P32Browse", "P32Path"}, true);
  });
  click("P32Installed", [enable] {
    enable({"P32InstallBox"}, true);
    enable({"P32Browse", "P32Path"}, false);
  });

  // Page 41.
  click("P41Idle", [this, enable] {
    enable({"P41Label", "P41Minutes"}, true);
    Find("P41Minutes")->SetFocus();
  });
  for (const char* state : {"P41On", "P41Off"}) click(state, [enable] { enable({"P41Label", "P41Minutes"}, false); });

  // Page 42.
  click("P42GoTo", [this] { Find("P42Track")->SetFocus(); });

  // Pages 44 and 45: what the sound card offers.
  for (const char* test : {"P44Test", "Button2"})
    click(test, [this] { MessageBox(commands::AudioDeviceReport(Ctx().Platform()), "Audio Device"); });

  // Page 46: the sound played while the wizard stays open.
  click("Button4", [this] {
    const std::string file = commands::TrimBlanks(Text("P46FName"));
    if (file.empty() || !foundation::FileExists(file)) {
      MessageBox("Specified WAV File does not exist.  Please correct.", "Error");
      Find("P46FName")->SetFocus();
      return;
    }
    Ctx().Platform().Media().PlaySoundFile(file, false);
  });

  // Page 49: a folder to change to or make, else a file.
  click("P49Browse", [this, chooseFile] {
    if (Chosen("P48ChangeDir") || Chosen("P48CreateFolder")) return DoBrowse(49);
    chooseFile(FileDialogNamed("OpenAll"), "P49Path");
  });

  // Page 71: the address opened in the browser, with the scheme the page
  // shows beside the field when none is typed.
  click("P71Launch", [this] {
    const std::string address = commands::TrimBlanks(Text("P71URL"));
    const auto refuse = [this](std::string_view text) {
      MessageBox(text, "Error");
      Find("P71URL")->SetFocus();
    };
    if (address.empty()) return refuse("No web page has been entered.  Please correct.");
    if (address.front() == '-') return refuse(kDashAddressText);
    Ctx().Platform().Shell().OpenDocument(WithScheme(address, "http://"));
  });

  // Page 85.
  click("P85ScreenArea", [show] {
    show("ClickPanel2", true);
    show("ClickPanel3", false);
  });
  click("P85WindowPart", [show] {
    show("ClickPanel2", false);
    show("ClickPanel3", true);
  });

  // Page 86.
  for (const char* choice : {"P86OpenPanel", "P86RunPanel", "P86ChooseApp", "P86EnterApp"})
    click(choice, [this] { P86EnableDisable(); });
  Get<forms::ComboBox>("P86AppName").OnChange = [this] { P86SetStartTab(); };
}

}  // namespace editor::wizard
