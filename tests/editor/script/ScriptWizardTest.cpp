// The Scripting Wizard palette on the test host: every button and pop-up
// entry opens its kind's dialog and adds its line after the highlighted one,
// lines of one visit stand by "Insert Method", the "Added" question, the
// Insert radios in step with the editor's Insertion items and the setting,
// the Alt letters of each page, and the editor's Changed after the palette.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"
#include "editor/script/CommandNames.h"
#include "editor/script/ScriptWizard.h"
#include "editor/script/Scripting.h"
#include "tests/editor/main/LinkFixture.h"
#include "tests/editor/script/ScriptMacros.h"

namespace editor::script {
namespace {

using foundation::TMacroRec;

constexpr std::string_view kAddedBox = "Added: Macro object successfully added.  Continue with wizard?";

class ScriptWizardTest : public LinkFixture {
 protected:
  // Shows the editor on `cur` with line `highlighted` (-1: none), opens the
  // palette with Alt+Z and lets `user` act on it; a palette or editor still
  // open afterwards is left, the editor without saving.
  void Visit(TMacroRec& cur, int highlighted, const std::function<void(TDoWizard&)>& user) {
    host.ClearMessages();
    TDoScripting d(context, *this, cur);
    d.MacroType = MacroTypeOf(cur.Activation);
    if (StubBridges) {
      d.HasBridge = [](int) { return true; };
      d.RunBridge = [this](const commands::BridgeCall& call) -> std::optional<ScriptLine> {
        Bridged.push_back(call.Kind);
        if (Made.empty()) return std::nullopt;
        ScriptList made;
        BuildTheScript(made, "<REM:" + Made.substr(0, 1) + ">", true);
        Made.erase(0, 1);
        return made.Lines.front();
      };
    } else {
      d.RunBridge = [this](const commands::BridgeCall& call) {
        Bridged.push_back(call.Kind);
        return commands::RunBridge(call);
      };
    }
    host.OnModal<TDoWizard>([&](TDoWizard& w) {
      user(w);
      if (w.Visible()) w.ExitButton.Click();
    });
    host.OnModal<TDoScripting>([&](TDoScripting& e) {
      if (highlighted >= 0) {
        e.Script.SetItemIndex(highlighted);
        e.Script.SetSelected(highlighted, true);
        e.ScriptClick();
      }
      EXPECT_TRUE(e.FormKeyDown('Z'));
      EditorAfter(e);
      if (e.Visible()) {
        host.QueueAnswer(forms::mrNo);
        e.CancelButtonClick();
      }
    });
    d.ShowModal();
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& m : host.Messages()) out.push_back(m.Caption + ": " + m.Text);
    return out;
  }

  bool StubBridges = true;
  std::vector<int> Bridged;  // the kinds of the bridges run
  std::string Made = "pq";   // the stub's lines, one remark letter each; empty: cancelled
  // What the editor is found in once the palette has closed.
  std::function<void(TDoScripting&)> EditorAfter = [](TDoScripting&) {};
};

TEST_F(ScriptWizardTest, EveryButtonAndPopupEntryOpensItsKindsDialogAndAddsItsLineAfterTheHighlight) {
  StubBridges = false;
  ctx.Settings.InsertMethod = 2;
  struct Row {
    std::string Button, Popup;  // Popup: the entry's caption
    int Kind;
  };
  std::vector<Row> rows;
  for (const WizardButtonRow& b : WizardButtons()) {
    if (b.Kind != 0) rows.push_back({std::string(b.Name), "", b.Kind});
    for (const WizardPopupRow& p : WizardPopupItems())
      if (b.Kind == 0 && p.Popup == b.Popup) rows.push_back({std::string(b.Name), std::string(p.Caption), p.Kind});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Button + " " + row.Popup);
    Bridged.clear();
    std::vector<std::string> opened;
    bool accepted = false;
    host.OnAnyModal([&](forms::Form& f) {
      opened.push_back(f.Caption());
      auto* dialog = dynamic_cast<commands::CommandDialog*>(&f);
      // The dialog at its defaults: OK, or Cancel where it needs more.
      if (dialog) dialog->OkButton.Click();
      accepted = dialog && !dialog->TokenText.empty();
      if (accepted) host.QueueAnswer(forms::mrNo);
      if (f.Visible()) f.Close();
    });
    if (!row.Popup.empty())
      host.OnPopupMenu([caption = row.Popup](const std::vector<forms::MenuItem>&) { return caption; });
    TMacroRec cur = Macro(foundation::acNone, R("ab"));
    std::vector<std::string> lines;
    int curLine = -2;
    EditorAfter = [&](TDoScripting& e) {
      for (const ScriptLine& line : e.Lines.Lines) lines.push_back(line.Display);
      curLine = e.Lines.CurLine;
    };
    bool offered = false;
    Visit(cur, 0, [&](TDoWizard& w) {
      forms::PictureButton* button = w.SpeedButton(row.Button);
      ASSERT_NE(button, nullptr);
      offered = button->Enabled();
      button->Click();
      // No to the question closes the palette; the box's default, Yes, goes on.
      EXPECT_EQ(w.Visible(), !accepted);
    });
    host.OnAnyModal({});
    host.OnPopupMenu({});
    EXPECT_EQ(curLine, 0) << "the palette leaves the highlight";
    if (!commands::HasBridge(row.Kind)) {
      EXPECT_TRUE(Bridged.empty());
      continue;
    }
    EXPECT_TRUE(offered);
    EXPECT_EQ(Bridged, std::vector<int>{row.Kind});
    // A line comes from an accepted dialog, or at once for a kind without one.
    const bool added = accepted || opened.empty();
    ASSERT_EQ(lines.size(), added ? 3u : 2u);
    EXPECT_EQ(lines.front(), "Remark: a");
    EXPECT_EQ(lines.back(), "Remark: b");
    // The dialog opened on the button's kind.
    if (added) {
      EXPECT_EQ(lines[1].rfind(CommandName(row.Kind), 0), 0u) << lines[1];
    }
    // A refused OK may have said why; the question comes only after a line.
    const std::vector<std::string> boxes = Boxes();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), kAddedBox), added ? 1 : 0);
  }
}

TEST_F(ScriptWizardTest, LinesOfOneVisitStandByInsertMethodAndTheHighlightStays) {
  struct Row {
    int Method;
    int Highlighted;
    std::string Script;  // after p, then q, were added to a, b
  };
  const std::vector<Row> rows = {
      {3, -1, R("abpq")}, {3, 0, R("abpq")}, {2, 0, R("aqpb")}, {2, -1, R("aqpb")},
      {1, 1, R("aqpb")},  {1, 0, R("qpab")}, {0, 0, R("abpq")}, {7, 1, R("abpq")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("Insert Method " + std::to_string(row.Method) + ", line " + std::to_string(row.Highlighted));
    ctx.Settings.InsertMethod = row.Method;
    Made = "pq";
    TMacroRec cur = Macro(foundation::acNone, R("ab"));
    EditorAfter = [&](TDoScripting& e) {
      EXPECT_EQ(e.Lines.CurLine, row.Highlighted);
      EXPECT_EQ(e.Changed, 1);
      e.OkButtonClick();
    };
    Visit(cur, row.Highlighted, [&](TDoWizard& w) {
      host.QueueAnswer(forms::mrYes);
      w.SpeedButton("RemarkSpeed")->Click();
      EXPECT_TRUE(w.Visible()) << "Yes goes on";
      host.QueueAnswer(forms::mrNo);
      w.SpeedButton("DelaySpeed")->Click();
      EXPECT_FALSE(w.Visible());
    });
    EXPECT_EQ(Bridged, (std::vector<int>{29, 4}));
    Bridged.clear();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string(kAddedBox), std::string(kAddedBox)}));
    EXPECT_EQ(cur.Script, row.Script);
  }
}

TEST_F(ScriptWizardTest, ACancelledDialogAsksNothingAndLeavingThePaletteStillMarksTheMacroChanged) {
  Made = "";
  TMacroRec cur = Macro(foundation::acNone, R("ab"));
  const auto before = cur.Encode();
  Visit(cur, 1, [&](TDoWizard& w) {
    w.SpeedButton("TextSpeed")->Click();
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(Boxes().empty());
    // Without dial-up on the desktop its button only says so.
    desktop.Devices().DialUp.Available = false;
    w.SpeedButton("DialSpeed")->Click();
    EXPECT_TRUE(w.Visible());
  });
  EXPECT_EQ(Bridged, std::vector<int>{1});
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].rfind("Warning: Dial-Up Connections cannot be performed", 0), 0u) << Boxes()[0];
  EXPECT_EQ(Boxes()[1], "Save Data: Macro information has changed.  Do you wish to save it?");
  EXPECT_EQ(cur.Encode(), before);
}

TEST_F(ScriptWizardTest, TheInsertRadiosFollowAndSetInsertMethodWhichTheEditorSavesOnClosing) {
  for (const int method : {0, 1, 2, 3, 7}) {
    SCOPED_TRACE(method);
    ctx.Settings.InsertMethod = method;
    TMacroRec cur = Macro(foundation::acNone, R("a"));
    Visit(cur, -1, [&](TDoWizard& w) {
      EXPECT_EQ(w.DoBefore.Checked(), method == 1);
      EXPECT_EQ(w.DoAfter.Checked(), method == 2);
      EXPECT_EQ(w.DoAtEnd.Checked(), method == 3);
    });
    EXPECT_EQ(ctx.Settings.InsertMethod, method) << "showing the palette changes nothing";
  }
  TMacroRec cur = Macro(foundation::acNone, R("a"));
  EditorAfter = [](TDoScripting& e) {
    EXPECT_TRUE(e.MenuInsAfter.Checked());
    EXPECT_FALSE(e.MenuInsBefore.Checked());
    EXPECT_FALSE(e.MenuInsAtEnd.Checked());
  };
  Visit(cur, -1, [&](TDoWizard& w) {
    w.DoBefore.Click();
    w.DoAfter.Click();
  });
  EXPECT_EQ(ctx.Settings.InsertMethod, 2);
  EXPECT_NE(Ini().find("Insert Method=2"), std::string::npos);
}

TEST_F(ScriptWizardTest, AltLettersRunTheButtonsOfTheShownPageOnly) {
  struct Row {
    std::string_view Page;
    char Letter;
    std::vector<int> Kinds;  // empty: nothing runs
    bool Popup;
  };
  const std::vector<Row> rows = {
      {"&Text / Mouse", 'N', {3}, false},   {"&System / Windows", 'N', {52}, false},
      {"&Programs / Files", 'N', {}, false}, {"&Macro Control", 'N', {140}, true},
      {"&Programs / Files", 'Y', {13}, false}, {"&Text / Mouse", 'Z', {}, false},
  };
  Made = "";
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.Page) + " Alt+" + row.Letter);
    Bridged.clear();
    std::vector<std::string> popupEntries;
    host.OnPopupMenu([&](const std::vector<forms::MenuItem>& items) {
      for (const auto& item : items) popupEntries.push_back(item.Caption);
      return items.front().Caption;
    });
    TMacroRec cur = Macro(foundation::acNone, R("a"));
    Visit(cur, -1, [&](TDoWizard& w) {
      for (int i = 0; i < w.MyPage.PageCount(); ++i)
        if (w.MyPage.Pages(i).Caption() == row.Page) w.MyPage.SetActivePageIndex(i);
      // The key as the user presses it, on the Exit button.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (row.Letter - 'A'), Qt::AltModifier);
      QCoreApplication::sendEvent(w.ExitButton.Widget(), &press);
    });
    host.OnPopupMenu({});
    EXPECT_EQ(Bridged, row.Kinds);
    EXPECT_EQ(popupEntries.empty(), !row.Popup);
    if (row.Popup) {
      EXPECT_EQ(popupEntries, (std::vector<std::string>{"If &Variables", "If &Other", "If &Message"}));
    }
  }
}

}  // namespace
}  // namespace editor::script
