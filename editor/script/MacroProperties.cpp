/*
 * Moves a macro's properties between a `TMacroRec` and the controls of whichever window shows
 * them. The window bundles its controls with `Props` and passes them on, so nothing is remembered
 * here between calls. On opening, `LoadProperties` has to come before `ShowProperties`: it sets
 * the scope choice that `ShowWinProg` reads and brings the Snipword options into range. On saving,
 * `ReadActivation` checks the input and hands out the trimmed name that `StoreProperties` then
 * needs. The record's `Title` has two roles: a window-title macro's activation text, or the window
 * or program that another macro is bound to.
 */
#include "editor/script/MacroProperties.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <filesystem>

#include "base/OsPath.h"
#include "base/Text1252.h"
#include "editor/commands/KeptText.h"
#include "editor/commands/Pickers.h"
#include "editor/main/MainLink.h"
#include "editor/script/Scripting.h"
#include "foundation/ProgramContext.h"
#include "foundation/Settings.h"
#include "foundation/HotKeys.h"
#include "foundation/Schedule.h"
#include "foundation/SnipwordText.h"
#include "foundation/Utils.h"

namespace editor::script {

namespace {

constexpr std::string_view kIconsFolder = "Icons";

// The name is compared in upper case, so "Main.Ico" passes as well as "MAIN.ICO". Only the ending
// counts here; whether the picture can be read shows when `ShowIconFile` loads it.
bool IsIconFile(std::string_view name) {
  const std::string upper = base::UpperCase1252(name);
  return upper.ends_with(".ICO") || upper.ends_with(".PNG");
}

std::string Trimmed(std::string_view text) { return std::string(foundation::TrimStr(text).View()); }

// Program scope is the fallback: it results whenever neither Global nor Specific is checked.
foundation::TScopeCode ScopeChosen(const PropertyControls& c) {
  return c.Global.Checked() ? foundation::scGlobal : c.Specific.Checked() ? foundation::scWindow : foundation::scProgram;
}

// A position of the mouse area: a whole decimal number that fits the record's
// 16-bit field; nothing for any other text. Anything wider is refused, never
// wrapped onto another spot.
std::optional<std::int16_t> AreaValue(std::string_view text) {
  const std::string t = Trimmed(text);
  // Steps over one leading sign. An empty text, or a sign alone, then has no digits left and is
  // refused below, which also makes `t[0]` valid further down.
  std::size_t i = t.empty() || (t[0] != '-' && t[0] != '+') ? 0 : 1;
  if (i == t.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    value = value * 10 + (t[i] - '0');
    // Stopping here keeps the sum from overflowing however many digits follow. 32768 itself has to
    // pass, because "-32768" is valid; without a minus sign the range test below refuses it.
    if (value > 32768) return std::nullopt;
  }
  if (t[0] == '-') value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

}  // namespace

std::optional<PropertyRefusal> ReadScreenArea(const std::array<forms::Edit*, 4>& edges, foundation::TMacroRec& rec) {
  static constexpr const char* kMessages[] = {
      "Invalid top position entered.  Please correct.", "Invalid left position entered.  Please correct.",
      "Invalid bottom position entered.  Please correct.", "Invalid right position entered.  Please correct."};
  // The order top, left, bottom, right must match both `kMessages` and the caller's `edges`, since
  // one index serves all three.
  std::int16_t* const fields[] = {&rec.AreaTop, &rec.AreaLeft, &rec.AreaBottom, &rec.AreaRight};
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const std::optional<std::int16_t> value = AreaValue(edges[i]->Text());
    if (!value) return PropertyRefusal{kMessages[i], edges[i]};
    *fields[i] = *value;
  }
  // Swapping waits until all four values are read. A left of 300 and a right of 100 become left
  // 100 and right 300, so the record always ends with left <= right and top <= bottom.
  if (rec.AreaRight < rec.AreaLeft) std::swap(rec.AreaRight, rec.AreaLeft);
  if (rec.AreaBottom < rec.AreaTop) std::swap(rec.AreaBottom, rec.AreaTop);
  // `AreaTop` holds a part number when this flag is set, so it must be cleared for the value to be
  // read as a coordinate.
  rec.MouseByPart = 0;
  return std::nullopt;
}

void MacroPropertiesForm::PageChanged() {
  // A click on the tab leaves the focus where it was, on the tab bar or a
  // button below the pages: the Nickname takes it, where the page shows it.
  if (MainPage.ActivePage() == &ScriptProperties && NormalPanel.Visible()) NickName.SetFocus();
}

// The list is positional and must follow the member order of `PropertyControls`. Many neighbours
// share a type, so two swapped entries would still compile. In the last group a part's number is
// its index plus one: `TitleButt` at index 5 is part 6.
PropertyControls MacroPropertiesForm::Props() {
  return {TypeLabel,  ActLabel,     HotKeyLabel, SnipwordName, Global,     Specific,    ProgExe,
          WinProgSelect, ChooseWinProg, SnipwordPanel, CaseMatch, CaseSense, CaseNone, NoRemove, MousePanel,
          LeftButton, MiddleButton, RightButton, ScreenArea,   WindowPart, ClickPanel2, ClickPanel3,
          MTop,       MLeft,        MBottom,     MRight,
          {&MaxButt, &MinButt, &SysButt, &VertButt, &HorzButt, &TitleButt, &MenuButt, &BordButt}};
}

// Visibility and captions depend on `type`, the values on `rec`. The bound window or program is
// filled in last by `ShowWinProg`, from the scope buttons as they stand.
void ShowProperties(PropertyControls& c, std::uint32_t type, const foundation::TMacroRec& rec) {
  const auto shown = [](forms::Control& control, bool on) {
    control.SetVisible(on);
    control.SetEnabled(on);
  };
  shown(c.SnipwordPanel, type == mtSnipword);
  shown(c.MousePanel, type == mtMouseClick);
  // The label and the Snipword edit share one place on the page, so at most one of them is shown;
  // a mouse macro shows neither.
  shown(c.HotKeyLabel, type != mtSnipword && type != mtWindowTitle && type != mtMouseClick);
  shown(c.SnipwordName, type == mtSnipword || type == mtWindowTitle);
  shown(c.ActLabel, type != mtMouseClick);
  c.ActLabel.SetCaption(type == mtTimed ? "Schedule:" : "Activation:");
  // A window-title macro uses `Title` for its own activation text, which leaves no room for a
  // window to bind to. Program scope stays open to it because the program's name is kept
  // separately.
  c.Specific.SetEnabled(type != mtWindowTitle);
  c.ProgExe.SetEnabled(true);
  c.SnipwordName.SetMaxLength(type == mtWindowTitle ? 20 : static_cast<int>(foundation::kMaxSnipwordLength));
  switch (type) {
    case mtTimed:
      c.TypeLabel.SetCaption("Timed Macro");
      c.HotKeyLabel.SetCaption(foundation::ScheduleText(rec));
      break;
    case mtSnipword:
      c.TypeLabel.SetCaption("Snipword");
      c.SnipwordName.SetText(rec.Snipword.View());
      // `SnipKeep` 2 leaves the typed keystrokes and 1 removes them. `SnipCase` is 1 for
      // `CaseMatch`, 2 for `CaseSense` and 3 for `CaseNone`; `ReadActivation` writes the same
      // numbers back.
      c.NoRemove.SetChecked(rec.SnipKeep == 2);
      (rec.SnipCase == 1 ? c.CaseMatch : rec.SnipCase == 2 ? c.CaseSense : c.CaseNone).SetChecked(true);
      break;
    case mtNone:
      c.TypeLabel.SetCaption("None");
      c.HotKeyLabel.SetCaption("None");
      break;
    case mtWindowTitle:
      c.TypeLabel.SetCaption("Window Title");
      c.SnipwordName.SetText(rec.Title.View());
      break;
    case mtMouseClick: {
      c.TypeLabel.SetCaption("Mouse Click");
      if (rec.MouseByPart) {
        c.WindowPart.SetChecked(true);
        // For a window part `AreaTop` is the part's number, so 3 checks `Parts[2]`, the system
        // menu. The range test keeps a stored number outside 1 to 8 from indexing past the array;
        // then no part is checked here.
        if (rec.AreaTop >= 1 && rec.AreaTop <= 8) c.Parts[static_cast<std::size_t>(rec.AreaTop - 1)]->SetChecked(true);
      } else {
        c.ScreenArea.SetChecked(true);
        c.MTop.SetText(std::to_string(rec.AreaTop));
        c.MLeft.SetText(std::to_string(rec.AreaLeft));
        c.MBottom.SetText(std::to_string(rec.AreaBottom));
        c.MRight.SetText(std::to_string(rec.AreaRight));
      }
      (rec.MouseButton == 2 ? c.MiddleButton : rec.MouseButton == 3 ? c.RightButton : c.LeftButton).SetChecked(true);
      // Both calls read the radio buttons, so they have to follow the lines that check them.
      EnableDisableMouse(c);
      SetLeftButtonStuff(c);
      break;
    }
    // Only the type is named here; the key's own name is not put into `HotKeyLabel`.
    default: c.TypeLabel.SetCaption("Hot Key"); break;
  }
  ShowWinProg(c, type, rec);
}

// The scope comes from the buttons and not from `rec.Scope`, so the line can follow a click that
// has not been stored yet.
void ShowWinProg(PropertyControls& c, std::uint32_t type, const foundation::TMacroRec& rec) {
  if (c.Global.Checked()) {
    c.WinProgSelect.Hide();
  } else if (c.Specific.Checked()) {
    c.WinProgSelect.Show();
    c.WinProgSelect.SetCaption("Window Title: " + std::string(rec.Title.View()));
  } else {
    c.WinProgSelect.Show();
    // A window-title macro's `Title` is what activates it, so its program is read from
    // `ProgramName`; for other types `Title` is the program.
    c.WinProgSelect.SetCaption("Program Name: " +
                               (type == mtWindowTitle ? rec.ProgramName() : std::string(rec.Title.View())));
  }
}

std::string ActivationText(std::uint32_t type, const foundation::TMacroRec& rec) {
  switch (type) {
    case mtTimed: return "Timed Macro";
    case mtSnipword: return "Snipword: " + std::string(rec.Snipword.View());
    case mtNone: return "None";
    case mtWindowTitle: return "Window Title: " + std::string(rec.Title.View());
    case mtMouseClick: return "Mouse Click";
    default: {
      const auto& names = foundation::HotKeyNames();
      const auto code = static_cast<std::size_t>(rec.Activation);
      // A code beyond the name table gives "Hot Key: " with nothing after it instead of reading
      // past the end.
      return "Hot Key: " + (code < names.size() ? std::string(names[code].View()) : std::string());
    }
  }
}

// The two panels cover the same rectangle, so exactly one is visible and enabled at a time.
void EnableDisableMouse(PropertyControls& c) {
  const bool area = c.ScreenArea.Checked();
  c.ClickPanel2.SetVisible(area);
  c.ClickPanel2.SetEnabled(area);
  c.ClickPanel3.SetVisible(!area);
  c.ClickPanel3.SetEnabled(!area);
}

// Parts 0 and 1 are the maximize and minimize buttons, 5 is the title bar; the middle button
// leaves all three enabled. With a screen area chosen nothing is updated, and choosing Window Part
// brings the parts up to date through `MouseChoiceClick`.
void SetLeftButtonStuff(PropertyControls& c) {
  if (!c.WindowPart.Checked()) return;
  c.Parts[0]->SetEnabled(!c.LeftButton.Checked());
  c.Parts[1]->SetEnabled(!c.LeftButton.Checked());
  c.Parts[5]->SetEnabled(!c.RightButton.Checked());
}

void MouseChoiceClick(forms::Form& form, PropertyControls& c, forms::RadioButton& choice, bool quiet) {
  constexpr std::string_view kNoMinMax = "Minimize and maximize buttons are unavailable with the left mouse click.";
  const bool minMax = c.Parts[0]->Checked() || c.Parts[1]->Checked();
  if (&choice == &c.ScreenArea || &choice == &c.WindowPart) EnableDisableMouse(c);
  if (&choice == &c.WindowPart || &choice == &c.LeftButton) {
    // A stored choice shown at opening is no user's click: no warning then.
    if (!quiet && c.WindowPart.Checked() && c.LeftButton.Checked() && minMax) {
      form.MessageBox(kNoMinMax, "Warning");
      // The parts are enabled and disabled before the focus moves. With the left button chosen the
      // title bar is enabled, so it can take the focus.
      SetLeftButtonStuff(c);
      c.Parts[5]->SetFocus();
      return;
    }
  } else if (&choice == &c.RightButton) {
    if (!quiet && c.WindowPart.Checked() && c.Parts[5]->Checked()) {
      form.MessageBox("The title button is unavailable with the right mouse click.", "Warning");
      SetLeftButtonStuff(c);
      // The mirror case: with the right button chosen the left one is off, so the maximize button
      // is enabled and can take the focus.
      c.Parts[0]->SetFocus();
      return;
    }
  }
  SetLeftButtonStuff(c);
}

// Checks stop at the first refusal, and details that passed earlier may already be in `rec` by
// then. The name, scope and title are not written to it; `StoreProperties` does that from `name`.
std::optional<PropertyRefusal> ReadActivation(PropertyControls& c, std::uint32_t type, foundation::TMacroRec& rec,
                                              std::string& name) {
  name = Trimmed(c.SnipwordName.Text());
  // The text shows "?" for a character the code page lacks: a Snipword or a
  // title is matched as the user wrote it, so such a one is refused.
  const std::u32string unkept = c.SnipwordName.WithoutByte();
  if (type == mtSnipword) {
    if (name.empty()) return PropertyRefusal{"No Snipword name was entered.", &c.SnipwordName};
    if (!unkept.empty() || !foundation::IsSnipwordText(name))
      return PropertyRefusal{std::string(foundation::kSnipwordInvalidText), &c.SnipwordName};
    rec.SnipCase = c.CaseSense.Checked() ? 2 : c.CaseMatch.Checked() ? 1 : 3;
    rec.SnipKeep = c.NoRemove.Checked() ? 2 : 1;
  } else if (type == mtWindowTitle) {
    if (name.empty()) return PropertyRefusal{"No Window title has been entered.", &c.SnipwordName};
    if (!unkept.empty()) return PropertyRefusal{commands::TitleRefusal(commands::CodePointNames(unkept)), &c.SnipwordName};
  } else if (type == mtMouseClick) {
    if (c.ScreenArea.Checked()) {
      if (auto refused = ReadScreenArea({&c.MTop, &c.MLeft, &c.MBottom, &c.MRight}, rec)) return refused;
    } else {
      // The part's number goes into `AreaTop`, and this flag tells `ShowProperties` to read it
      // that way. The other three edges keep their values.
      rec.MouseByPart = 1;
      // Tested in the order of the window's choices, the border before the
      // title bar.
      for (int part : {1, 2, 3, 4, 5, 8, 6, 7})
        if (c.Parts[static_cast<std::size_t>(part - 1)]->Checked()) {
          rec.AreaTop = static_cast<std::int16_t>(part);
          break;
        }
    }
    rec.MouseButton = c.LeftButton.Checked() ? 1 : c.MiddleButton.Checked() ? 2 : 3;
  }
  // The scope as Save would store it.
  foundation::TMacroRec scoped = rec;
  // The check runs on a copy, so `rec` keeps its scope and title if the scope is refused.
  scoped.Scope = ScopeChosen(c);
  if (type == mtWindowTitle) {
    scoped.Activation = foundation::acWindowTitle;
    scoped.Title = std::string_view(name).substr(0, 30);
  }
  if (const std::string_view refused = foundation::ScopeWithoutName(scoped); !refused.empty())
    return PropertyRefusal{std::string(refused), &c.ChooseWinProg};
  return std::nullopt;
}

bool NicknameKept(forms::Form& form, forms::Edit& nickName, const std::function<void(forms::Control&)>& reveal) {
  return commands::TextsKept(form, {{&nickName}}, "The nickname", "a macro", reveal);
}

void StoreProperties(PropertyControls& c, std::uint32_t type, std::string_view nickname, std::string_view iconName,
                     const std::string& name, foundation::TMacroRec& rec) {
  // `substr` from 0 only shortens: a text below the limit is kept whole, and an empty one is no
  // error.
  rec.Nickname = nickname.substr(0, 50);
  rec.IconName = iconName.substr(0, 12);
  rec.Scope = ScopeChosen(c);
  // `name` must be the one `ReadActivation` trimmed and checked. Types other than these two get an
  // empty Snipword, so none is left over from an earlier type.
  if (type == mtSnipword) rec.Snipword = std::string_view(name).substr(0, foundation::kMaxSnipwordLength);
  else if (type == mtWindowTitle) rec.Title = std::string_view(name).substr(0, 30);
  else rec.Snipword = "";
}

std::string LoadProperties(PropertyControls& c, forms::Edit& nickName, bool isModify, std::uint32_t type,
                           bool keyShared, foundation::TMacroRec& rec, MainLink& link,
                           forms::SpeedButton& small, forms::SpeedButton& large) {
  const foundation::TSettingsRec& s = link.Program().Settings;
  // "MAIN" stands for the program's own icon and is never looked up as a file.
  std::string iconName = "MAIN";
  if (isModify) {
    nickName.SetText(rec.Nickname.View());
    (rec.Scope == foundation::scGlobal ? c.Global : rec.Scope == foundation::scWindow ? c.Specific : c.ProgExe)
        .SetChecked(true);
    iconName = std::string(rec.IconName.View());
    // `ShowIconFile` sets both buttons when it succeeds. When it fails the name becomes "MAIN", so
    // the program's icon is drawn below and the caller gets the name that matches the picture.
    if (iconName != "MAIN" && !ShowIconFile(link.Program().InProgDir(kIconsFolder) + "/" + iconName, small, large))
      iconName = "MAIN";
    // A value outside the known options, such as 0, is replaced by the user's setting, so
    // `ShowProperties` and a later Save work with a valid one.
    if (rec.SnipCase < 1 || rec.SnipCase > 3) rec.SnipCase = static_cast<std::uint16_t>(s.CaseSensative);
    if (rec.SnipKeep != 1 && rec.SnipKeep != 2) rec.SnipKeep = s.NoRemove ? 2 : 1;
  } else {
    nickName.SetText("");
    c.Global.SetChecked(true);
    // For a window-title macro `Title` is already the activation text and must survive; for any
    // other type it would be a binding that a new global macro does not have.
    if (type != mtWindowTitle) rec.Title = "";
    rec.TopmostOnly = 1;
    rec.SnipCase = static_cast<std::uint16_t>(s.CaseSensative);
    rec.SnipKeep = s.NoRemove ? 2 : 1;
  }
  if (iconName == "MAIN") ShowMainIcon(link, small, large);
  if (keyShared) {
    // The choice has to leave Global before Global is disabled, or a scope no longer offered would
    // stay selected. A macro that already has Window or Program scope keeps it.
    if (c.Global.Checked()) c.Specific.SetChecked(true);
    c.Global.SetEnabled(false);
  }
  return iconName;
}

void ShowMainIcon(MainLink& link, forms::SpeedButton& small, forms::SpeedButton& large) {
  const QPixmap& icon = link.DefaultIcon(false);
  small.SetGlyph(icon, 16);
  large.SetGlyph(icon, 32);
}

// Neither button changes until the picture has loaded, so after a failure both still show the
// previous icon.
bool ShowIconFile(const std::string& path, forms::SpeedButton& small, forms::SpeedButton& large) {
  QPixmap picture;
  if (!foundation::FileExists(path) || !picture.load(QString::fromStdString(base::ToOsPath(path)))) return false;
  small.SetGlyph(picture, 16);
  large.SetGlyph(picture, 32);
  return true;
}

IconPick ChooseIcon(forms::Form& form, MainLink& link, forms::SpeedButton& small, forms::SpeedButton& large) {
  const std::string folder = link.Program().InProgDir(kIconsFolder);
  std::error_code ec;
  // The `error_code` form reports failure without throwing. Its result is not read, since the
  // folder test below settles the matter and also accepts a folder that was already there.
  std::filesystem::create_directories(base::ToOsPath(folder), ec);
  if (!foundation::DirExists(folder)) {
    form.MessageBox("The icon folder " + folder + " could not be created.", "Error");
    return {};
  }
  forms::FileDialog dialog;
  dialog.Title = "Load in Icon";
  dialog.Filter = "Icons (*.ico;*.png)|*.ico;*.ICO;*.Ico;*.png;*.PNG;*.Png";
  dialog.DefaultExt = "ICO";
  dialog.InitialDir = folder;
  dialog.FileMustExist = true;
  const std::optional<std::string> chosen = form.OpenFile(dialog);
  // Cancel returns `Chosen` false; the refusals below return true with an empty `Name`, so the
  // caller can tell the two apart.
  if (!chosen) return {};
  if (!IsIconFile(*chosen)) {
    form.MessageBox("Invalid file type selected.", "Error");
    return {true, {}};
  }
  const IconChoice choice = link.ChooseIcon(*chosen);
  if (!choice.Error.empty()) {
    form.MessageBox(choice.Error, "Error");
    return {true, {}};
  }
  // The picture is loaded from the Icons folder under the name the main window returned, not from
  // the file the user picked. `LoadProperties` looks for it in the same place when the macro is
  // opened again.
  if (!ShowIconFile(folder + "/" + choice.IconName, small, large)) {
    form.MessageBox("Icon could not be opened.", "Error");
    return {true, {}};
  }
  return {true, choice.IconName};
}

bool IconMouse(const QEvent& event, bool& rightDown, const std::function<void()>& reset) {
  if (event.type() == QEvent::MouseButtonPress) {
    // Each press sets the note anew, so a left press clears it and its release is left to the
    // button's normal click handling.
    rightDown = static_cast<const QMouseEvent&>(event).button() == Qt::RightButton;
    return rightDown;
  }
  if (event.type() != QEvent::MouseButtonRelease || !rightDown) return false;
  reset();
  return true;
}

// Only the pictures change here; on true the caller still has to update the icon name it holds.
bool ResetIcon(forms::Form& form, MainLink& link, forms::SpeedButton& small, forms::SpeedButton& large) {
  if (form.MessageBox("Reset icon to program default?", "", forms::MessageButtons::YesNo) != forms::mrYes) return false;
  ShowMainIcon(link, small, large);
  return true;
}

bool ChooseScopeTarget(forms::Form& owner, MainLink& link, std::uint32_t type, bool programs,
                       foundation::TMacroRec& rec) {
  commands::TDoSpecWind picker(owner);
  const bool titleMacro = type == mtWindowTitle;
  // The picker opens with the present binding, taken from the field the result goes back to below.
  picker.TitleText = titleMacro ? rec.ProgramName() : std::string(rec.Title.View());
  picker.OnTopOnly = rec.TopmostOnly;
  picker.ListWindows = !programs;
  picker.Link = &link;
  // The macro runs while its window or program is on top; that is all the
  // picker offers here.
  picker.Running.SetEnabled(false);
  picker.ShowModal();
  // An empty text means nothing was chosen; returning here leaves the old binding and
  // `TopmostOnly` untouched.
  if (picker.TitleText.empty()) return false;
  // Writing the choice to `Title` would overwrite the text that activates a window-title macro, so
  // its program goes into the separate name.
  if (titleMacro) rec.SetProgramName(std::string_view(picker.TitleText).substr(0, 19));
  else rec.Title = std::string_view(picker.TitleText).substr(0, 30);
  rec.TopmostOnly = static_cast<std::uint8_t>(picker.OnTopOnly);
  return true;
}

}  // namespace editor::script
