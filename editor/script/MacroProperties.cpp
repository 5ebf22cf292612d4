#include "editor/script/MacroProperties.h"

#include "editor/script/Scripting.h"
#include "foundation/HotKeys.h"
#include "foundation/Schedule.h"
#include "foundation/SnipwordText.h"
#include "foundation/Utils.h"

namespace editor::script {

namespace {

std::string Trimmed(std::string_view text) { return std::string(foundation::TrimStr(text).View()); }

// A position of the mouse area: a whole decimal number that fits the record's
// 16-bit field. Anything wider is refused, never wrapped onto another spot.
std::optional<std::int16_t> AreaValue(std::string_view text) {
  const std::string t = Trimmed(text);
  std::size_t i = t.empty() || (t[0] != '-' && t[0] != '+') ? 0 : 1;
  if (i == t.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    value = value * 10 + (t[i] - '0');
    if (value > 32768) return std::nullopt;
  }
  if (t[0] == '-') value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

}  // namespace

void ShowProperties(PropertyControls& c, std::uint32_t type, const foundation::TMacroRec& rec) {
  const auto shown = [](forms::Control& control, bool on) {
    control.SetVisible(on);
    control.SetEnabled(on);
  };
  shown(c.SnipwordPanel, type == mtSnipword);
  shown(c.MousePanel, type == mtMouseClick);
  shown(c.HotKeyLabel, type != mtSnipword && type != mtWindowTitle && type != mtMouseClick);
  shown(c.SnipwordName, type == mtSnipword || type == mtWindowTitle);
  shown(c.ActLabel, type != mtMouseClick);
  c.ActLabel.SetCaption(type == mtTimed ? "Schedule:" : "Activation:");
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
        if (rec.AreaTop >= 1 && rec.AreaTop <= 8) c.Parts[static_cast<std::size_t>(rec.AreaTop - 1)]->SetChecked(true);
      } else {
        c.ScreenArea.SetChecked(true);
        c.MTop.SetText(std::to_string(rec.AreaTop));
        c.MLeft.SetText(std::to_string(rec.AreaLeft));
        c.MBottom.SetText(std::to_string(rec.AreaBottom));
        c.MRight.SetText(std::to_string(rec.AreaRight));
      }
      (rec.MouseButton == 2 ? c.MiddleButton : rec.MouseButton == 3 ? c.RightButton : c.LeftButton).SetChecked(true);
      EnableDisableMouse(c);
      SetLeftButtonStuff(c);
      break;
    }
    default: c.TypeLabel.SetCaption("Hot Key"); break;
  }
  ShowWinProg(c, type, rec);
}

void ShowWinProg(PropertyControls& c, std::uint32_t type, const foundation::TMacroRec& rec) {
  if (c.Global.Checked()) {
    c.WinProgSelect.Hide();
  } else if (c.Specific.Checked()) {
    c.WinProgSelect.Show();
    c.WinProgSelect.SetCaption("Window Title: " + std::string(rec.Title.View()));
  } else {
    c.WinProgSelect.Show();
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
      return "Hot Key: " + (code < names.size() ? std::string(names[code].View()) : std::string());
    }
  }
}

void EnableDisableMouse(PropertyControls& c) {
  const bool area = c.ScreenArea.Checked();
  c.ClickPanel2.SetVisible(area);
  c.ClickPanel2.SetEnabled(area);
  c.ClickPanel3.SetVisible(!area);
  c.ClickPanel3.SetEnabled(!area);
}

void SetLeftButtonStuff(PropertyControls& c) {
  if (!c.WindowPart.Checked()) return;
  c.Parts[0]->SetEnabled(!c.LeftButton.Checked());
  c.Parts[1]->SetEnabled(!c.LeftButton.Checked());
  c.Parts[5]->SetEnabled(!c.RightButton.Checked());
}

std::optional<PropertyRefusal> ReadActivation(PropertyControls& c, std::uint32_t type, foundation::TMacroRec& rec,
                                              std::string& name) {
  name = Trimmed(c.SnipwordName.Text());
  if (type == mtSnipword) {
    if (name.empty()) return PropertyRefusal{"No Snipword name was entered.", &c.SnipwordName};
    if (!foundation::IsSnipwordText(name)) return PropertyRefusal{std::string(foundation::kSnipwordInvalidText), &c.SnipwordName};
    rec.SnipCase = c.CaseSense.Checked() ? 2 : c.CaseMatch.Checked() ? 1 : 3;
    rec.SnipKeep = c.NoRemove.Checked() ? 2 : 1;
  } else if (type == mtWindowTitle) {
    if (name.empty()) return PropertyRefusal{"No Window title has been entered.", &c.SnipwordName};
  } else if (type == mtMouseClick) {
    if (c.ScreenArea.Checked()) {
      struct Edge {
        forms::Edit& Edit;
        std::int16_t& Field;
        const char* Message;
      } edges[] = {{c.MTop, rec.AreaTop, "Invalid top position entered.  Please correct."},
                   {c.MLeft, rec.AreaLeft, "Invalid left position entered.  Please correct."},
                   {c.MBottom, rec.AreaBottom, "Invalid bottom position entered.  Please correct."},
                   {c.MRight, rec.AreaRight, "Invalid right position entered.  Please correct."}};
      for (Edge& e : edges) {
        const std::optional<std::int16_t> value = AreaValue(e.Edit.Text());
        if (!value) return PropertyRefusal{e.Message, &e.Edit};
        e.Field = *value;
      }
      if (rec.AreaRight < rec.AreaLeft) std::swap(rec.AreaRight, rec.AreaLeft);
      if (rec.AreaBottom < rec.AreaTop) std::swap(rec.AreaBottom, rec.AreaTop);
      rec.MouseByPart = 0;
    } else {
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
  return std::nullopt;
}

void StoreProperties(PropertyControls& c, std::uint32_t type, std::string_view nickname, std::string_view iconName,
                     const std::string& name, foundation::TMacroRec& rec) {
  rec.Nickname = nickname.substr(0, 50);
  rec.IconName = iconName.substr(0, 12);
  rec.Scope = c.Global.Checked() ? foundation::scGlobal : c.Specific.Checked() ? foundation::scWindow : foundation::scProgram;
  if (type == mtSnipword) rec.Snipword = std::string_view(name).substr(0, foundation::kMaxSnipwordLength);
  else if (type == mtWindowTitle) rec.Title = std::string_view(name).substr(0, 30);
  else rec.Snipword = "";
}

}  // namespace editor::script
