// The wizard form on the test host: it holds every control of the page table
// on its page, Next and Back walk each kind's pages as the flow says, the
// bypass setting opens it on the second page, the hooks of the rest of the
// wizard run where they should, and page 3's key field takes only codes its
// list has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QLabel>

#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizFlow.h"
#include "editor/wizard/WizPages.h"
#include "foundation/HotKeys.h"
#include "tests/editor/main/LinkFixture.h"

namespace editor::wizard {
namespace {

// Drives the wizard form on a test host and compares it with the page table and the flow
// functions. Run opens a fresh wizard modally, lets the test work it from a callback while
// ShowModal is active, and keeps its Result for checks after the wizard is gone. The layout tests
// skip Run and inspect a constructed wizard directly, using Refs to turn table references into
// widgets and Pairs to collect caption and field pairs. The settings, posts and ini text come from
// the shared fixture, so what one run changes is seen by later runs in the same test.
class QuickWizTest : public LinkFixture {
 protected:
  // Opens a wizard of `kind` modally; `drive` works it and must close it.
  forms::ModalResult Run(int kind, const std::function<void(TQuickWiz&)>& drive,
                         const std::function<void(TQuickWiz&)>& before = {}) {
    TQuickWiz wiz(context, *this);
    wiz.WizKind = kind;
    // Hooks must be in place before ShowModal, because opening can already show a page and run its
    // loader.
    if (before) before(wiz);
    // The handler is registered before ShowModal, which blocks until a modal result is set; the
    // drive callback runs inside that call.
    host.OnModal<TQuickWiz>([&](TQuickWiz& w) {
      drive(w);
      // A drive that leaves the wizard open would keep ShowModal from returning, so it is
      // cancelled here. A result the drive has set, such as mrOk from Finish, is kept.
      if (w.ModalResult() == forms::mrNone) w.SetModalResult(forms::mrCancel);
    });
    const forms::ModalResult result = wiz.ShowModal();
    // Copied out because wiz is a local and is destroyed when Run returns.
    lastResult = wiz.Result;
    return result;
  }
  static int VisiblePanels(const TQuickWiz& w) {
    int n = 0;
    // Pages are numbered from 1, so the loop includes kWizPageCount itself.
    for (int page = 1; page <= kWizPageCount; ++page) n += w.PanelOf(page).Visible() ? 1 : 0;
    return n;
  }
  WizResult lastResult;
};

// The casts accept derived classes too, so this proves that a control can serve as its kind, not
// that it has that exact class. Text and Label share one class. With no default case, a value
// outside the enumeration falls through to false.
bool OfKind(const forms::Control& c, CtlKind kind) {
  switch (kind) {
    case CtlKind::Text:
    case CtlKind::Label: return dynamic_cast<const forms::Label*>(&c) != nullptr;
    case CtlKind::Edit: return dynamic_cast<const forms::Edit*>(&c) != nullptr;
    case CtlKind::HotKey: return dynamic_cast<const foundation::THotKeyEdit*>(&c) != nullptr;
    case CtlKind::Memo: return dynamic_cast<const forms::Memo*>(&c) != nullptr;
    case CtlKind::Button: return dynamic_cast<const forms::Button*>(&c) != nullptr;
    case CtlKind::Check: return dynamic_cast<const forms::CheckBox*>(&c) != nullptr;
    case CtlKind::Radio: return dynamic_cast<const forms::RadioButton*>(&c) != nullptr;
    case CtlKind::Combo: return dynamic_cast<const forms::ComboBox*>(&c) != nullptr;
    case CtlKind::List: return dynamic_cast<const forms::ListBox*>(&c) != nullptr;
    case CtlKind::Grid: return dynamic_cast<const forms::DrawGrid*>(&c) != nullptr;
    case CtlKind::Spin: return dynamic_cast<const forms::SpinButton*>(&c) != nullptr;
    case CtlKind::IconButton: return dynamic_cast<const forms::SpeedButton*>(&c) != nullptr;
    case CtlKind::Panel: return dynamic_cast<const forms::Panel*>(&c) != nullptr;
  }
  return false;
}

// Reads the text that the table calls Caption: a label's or button's caption, or an edit's
// content. Any other control gives an empty string, so the page table test then requires an empty
// Caption in the table for it.
std::string CaptionOf(const forms::Control& c) {
  if (const auto* label = dynamic_cast<const forms::Label*>(&c)) return label->Caption();
  if (const auto* button = dynamic_cast<const forms::ButtonControl*>(&c)) return button->Caption();
  if (const auto* edit = dynamic_cast<const forms::Edit*>(&c)) return edit->Text();
  return {};
}

TEST_F(QuickWizTest, EveryControlOfThePageTableStandsOnItsPageAsDesigned) {
  // What the wizard's start state sets beyond the design (the dates of the
  // schedule, the examples, the controls its first choices govern); the
  // pages' tests check those.
  const std::set<std::string, std::less<>> setAtStart{
      "DailyHour",   "DailyMin",     "HourlyMinutes", "IdleMinutes",   "MonthlyDay",    "MonthlyHour",
      "MonthlyMin",  "OnceDay",      "OnceTimeHour",  "OnceTimeMin",   "OnceYear",      "OtherMinutes",
      "WeeklyHour",  "WeeklyMin",    "P8Browse",      "P8Examples",    "P8Path",        "P20Days",
      "P20FutLabel", "P25SpecList",  "P29LogName",    "P29LogPass",    "P29LogonLabel", "P29PassLabel",
      "P31Browse",   "P31FolderLabel", "P31Path",     "P32Browse",     "P32Path",       "P33Examples",
      "P37Examples", "P40Examples",  "P70Lab1",       "P70Lab2",       "P86Panel",      "P88NumPerRow",
      "P77AddAttach", "P77AttachBox", "P77AttachLabel", "P77DeleteAttach", "P83Browse",   "P83FileLabel",
      "P83FileName"};
  // The wizard is constructed but not shown, so the checks below see its state before any page is
  // opened.
  TQuickWiz wiz(context, *this);
  // The design's area, grown only where a page needs more at the font in use.
  EXPECT_GE(wiz.ClientWidth(), TQuickWiz::kClientWidth);
  EXPECT_GE(wiz.ClientHeight(), TQuickWiz::kClientHeight);
  for (const PageDesc& page : WizPages()) {
    const forms::Panel& panel = wiz.PanelOf(page.Page);
    // The panel must be reachable both by number and by its name, and both ways must give the same
    // object.
    EXPECT_EQ(wiz.Find("Panel" + std::to_string(page.Page)), &panel);
    EXPECT_FALSE(panel.Visible() || panel.Enabled()) << "page " << page.Page;
    for (const CtlDesc* d : NamedControls(page)) {
      SCOPED_TRACE("page " + std::to_string(page.Page) + " " + d->Name);
      const forms::Control* c = wiz.Find(d->Name);
      ASSERT_NE(c, nullptr);
      EXPECT_TRUE(OfKind(*c, d->Kind));
      EXPECT_TRUE(panel.Widget()->isAncestorOf(c->Widget()));
      // Controls in setAtStart are excused from the caption, visibility and enabled checks, but
      // their kind, parent, length limit, items and bounds are still compared.
      const bool designed = setAtStart.count(d->Name) == 0;
      // CaptionOf does not read memos or combo boxes, so comparing their Caption here would say
      // nothing about them.
      if (d->Kind != CtlKind::Memo && d->Kind != CtlKind::Combo && designed) {
        EXPECT_EQ(CaptionOf(*c), d->Caption);
      }
      if (const auto* edit = dynamic_cast<const forms::Edit*>(c)) {
        EXPECT_EQ(edit->MaxLength(), d->MaxLength);
      }
      if (const auto* memo = dynamic_cast<const forms::Memo*>(c)) {
        EXPECT_EQ(memo->MaxLength(), d->MaxLength);
      }
      if (const auto* combo = dynamic_cast<const forms::ComboBox*>(c)) {
        EXPECT_EQ(combo->Items(), d->ItemTexts);
      }
      if (designed) {
        EXPECT_EQ(c->Visible(), !d->HiddenAtDesign);
        // Its own flag: every page is disabled until it is shown.
        EXPECT_EQ(c->Widget()->testAttribute(Qt::WA_ForceDisabled), d->DisabledAtDesign);
      }
      // Nothing spills off its page or its panel.
      const QRect inPanel = c->Widget()->geometry();
      // geometry() is in the parent's coordinates, so a control inside a nested panel is measured
      // against that panel, not against the whole page.
      EXPECT_TRUE(c->Widget()->parentWidget()->rect().contains(inPanel)) << inPanel.x() << "," << inPanel.y() << " "
                                                                         << inPanel.width() << "x" << inPanel.height();
    }
  }
  // The capture kind's "No" has one accelerator, Alt+O.
  EXPECT_EQ(wiz.Get<forms::RadioButton>("P59No").Caption(), "N&o");
  EXPECT_EQ(wiz.FileDialogNamed("P77OpenAttach").Title, "Select File For Attachment");
  EXPECT_EQ(wiz.FileDialogNamed("OpenIcon").Filter, "Icons (*.ico)|*.ICO");
}

// The widget of each reference of a page's or panel's lines: a control by
// name, "#n" by the n-th plain text of the same table.
void Refs(const TQuickWiz& wiz, const std::vector<CtlDesc>& controls, const QWidget* host,
          std::map<std::string, const QWidget*>& out) {
  // Remembers the widgets of named controls so that named labels are not counted as plain texts
  // below; counting one would shift each later "#n".
  std::set<const QWidget*> named;
  for (const CtlDesc& d : controls)
    if (!d.Name.empty()) named.insert(out[d.Name] = wiz.Find(d.Name)->Widget());
  // The plain texts are the page's other labels, in the order they were made.
  std::vector<const QWidget*> texts;
  // children() gives direct children, so labels inside a nested panel are left out here; they are
  // collected by a separate call with that panel as host.
  for (const QObject* child : host->children())
    if (const auto* w = qobject_cast<const QLabel*>(child); w && named.count(w) == 0) texts.push_back(w);
  int n = 0;
  for (const CtlDesc& d : controls)
    if (d.Kind == CtlKind::Text) {
      // Stops before reading past the end when the page has fewer plain labels than the table. The
      // assertion returns from this function alone, which must be void for that, so results go out
      // through the map.
      ASSERT_LT(static_cast<std::size_t>(n), texts.size());
      // Numbering starts at 0: the third Text entry of a table is stored as "#2".
      out["#" + std::to_string(n)] = texts[static_cast<std::size_t>(n)];
      ++n;
    }
}

// One caption and the field it belongs to. Beside is true for a Field line and false for an Over
// line. The widget pointers are borrowed from the wizard and are valid only while it lives.
struct CaptionPair {
  std::string Where, Caption, Field;
  bool Beside;
  const QWidget *CaptionWidget, *FieldWidget;
};

// Walks the lines depth first, entering the groups of a line before looking at the line itself, so
// captions nested in groups are checked as well. The first reference is taken as the caption and
// the second as the field.
void Pairs(const std::vector<LineDesc>& lines, const std::map<std::string, const QWidget*>& refs,
           const std::string& where, std::vector<CaptionPair>& out) {
  for (const LineDesc& line : lines) {
    for (const auto& group : line.Groups) Pairs(group, refs, where, out);
    if ((line.Kind != LineKind::Field && line.Kind != LineKind::Over) || line.Refs.size() < 2) continue;
    // Drops whatever follows a bar: "P8Path|x" becomes "P8Path". Without a bar, find returns npos
    // and substr keeps the whole name.
    const std::string field = line.Refs[1].substr(0, line.Refs[1].find('|'));
    // at() throws for a reference that Refs did not resolve, so a wrong name in a line fails the
    // test instead of passing on a null widget.
    out.push_back({where, line.Refs[0], field, line.Kind == LineKind::Field, refs.at(line.Refs[0]), refs.at(field)});
  }
}

TEST_F(QuickWizTest, EveryCaptionStandsBesideOrAboveItsFieldAsItsPageSays) {
  TQuickWiz wiz(context, *this);
  std::vector<CaptionPair> pairs;
  for (const PageDesc& page : WizPages()) {
    std::map<std::string, const QWidget*> refs;
    Refs(wiz, page.Controls, wiz.PanelOf(page.Page).Widget(), refs);
    // Refs covers page.Controls and the plain texts; this adds whatever NamedControls lists, so a
    // page's lines can refer to those by name.
    for (const CtlDesc* d : NamedControls(page)) refs[d->Name] = wiz.Find(d->Name)->Widget();
    Pairs(page.Lines, refs, "page " + std::to_string(page.Page), pairs);
    for (const CtlDesc* d : NamedControls(page))
      if (d->Kind == CtlKind::Panel) {
        // A nested panel gets its own map because "#n" starts again at 0 in its table and would
        // otherwise overwrite the page's entries.
        std::map<std::string, const QWidget*> inner;
        Refs(wiz, d->Contents, wiz.Find(d->Name)->Widget(), inner);
        Pairs(d->Lines, inner, "page " + std::to_string(page.Page) + " " + d->Name, pairs);
      }
  }
  // The pages the people who use them noticed first are among them.
  for (const char* field : {"P74SMTPHost", "P74SMTPPort", "P74EmailName", "P74EmailAddress", "P10Nick", "P36Width",
                            "P36Height", "P76Person", "P8Path"})
    EXPECT_TRUE(std::any_of(pairs.begin(), pairs.end(), [&](const CaptionPair& p) { return p.Field == field; }))
        << field;
  for (const CaptionPair& p : pairs) {
    SCOPED_TRACE(p.Where + ": " + p.Caption + " / " + p.Field);
    const QWidget* page = p.FieldWidget->window();
    // Caption and field may have different parents, so both rectangles are mapped to the top-level
    // window before they are compared.
    const QRect caption(p.CaptionWidget->mapTo(page, QPoint(0, 0)), p.CaptionWidget->size());
    const QRect field(p.FieldWidget->mapTo(page, QPoint(0, 0)), p.FieldWidget->size());
    ASSERT_FALSE(caption.isEmpty() || field.isEmpty());
    if (p.Beside) {
      // On the field's line, left of it; a caption right against it.
      EXPECT_LE(caption.right(), field.left());
      // The gap limit applies to plain labels; another widget serving as caption need only end
      // left of the field.
      if (qobject_cast<const QLabel*>(p.CaptionWidget)) {
        // QRect::right() is left + width - 1, so a caption at 0 with width 50 ends at 49, and a
        // field starting at 50 gives a difference of 1, not 0.
        EXPECT_LE(field.left() - caption.right(), 12);
      }
      // Beside a list or memo it is level with the first row, else with the field's middle.
      if (qobject_cast<const QAbstractScrollArea*>(p.FieldWidget))
        EXPECT_LE(std::abs(caption.top() - field.top()), 4);
      else
        EXPECT_LE(std::abs(caption.center().y() - field.center().y()), 4);
    } else {
      // In the Over case the caption ends above the field, at most 12 pixels away, with left edges
      // within 4 pixels.
      EXPECT_LE(caption.bottom(), field.top());
      EXPECT_LE(field.top() - caption.bottom(), 12);
      EXPECT_LE(std::abs(caption.left() - field.left()), 4);
    }
  }
}

// The flow's own tests walk every kind; here the form walks kinds of each
// shape: the tail, no page 2 (7, 10, 25), kind-bound rules (20, 29), the first use.
TEST_F(QuickWizTest, NextAndBackWalkTheKindsPagesAsTheFlowSays) {
  for (int kind : {1, 4, 7, 10, 20, 25, 28, 29}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    std::vector<int> forward, back, expected;
    Run(kind, [&](TQuickWiz& w) {
      // The choices are made before WalkForward is asked, so that the expected path and the clicks
      // below work from the same answers.
      w.Get<forms::RadioButton>("P2HotKey").SetChecked(true);
      w.Get<forms::RadioButton>("P7Global").SetChecked(true);
      EXPECT_EQ(w.Caption(), std::string("Quick Wizard: ") + KindInfo(kind)->Caption);
      expected = WalkForward(kind, w, w.NoMenus());
      forward.push_back(w.CurPage);
      // Stops on the last page without pressing Finish, which would run the finishing step instead
      // of moving on.
      while (w.NextButton.Caption() != "&Finish") {
        w.NextButtonClick();
        forward.push_back(w.CurPage);
        EXPECT_EQ(VisiblePanels(w), 1);
        EXPECT_TRUE(w.PanelOf(w.CurPage).Visible());
      }
      // The walk back starts by recording the last page, so that once reversed it can equal the
      // whole forward path.
      back.push_back(w.CurPage);
      while (w.BackButton.Enabled()) {
        w.BackButtonClick();
        back.push_back(w.CurPage);
      }
      // PagePos counts from 1, so 1 is the first page of the list.
      EXPECT_EQ(w.PagePos, 1);
    });
    EXPECT_EQ(forward, expected);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, expected);
  }
}

TEST_F(QuickWizTest, TheBypassOpensOnTheSecondPageExceptForTheFirstUse) {
  ctx.Settings.BypassWizardScreen = true;
  Run(1, [](TQuickWiz& w) {
    EXPECT_EQ(w.CurPage, 14);
    EXPECT_TRUE(w.Chosen("P1Bypass"));
    w.BackButtonClick();
    // The bypass changes where the wizard opens, not its page list: Back still reaches page 1.
    EXPECT_EQ(w.CurPage, 1);
    EXPECT_FALSE(w.BackButton.Enabled());
  });
  Run(kFirstUseKind, [](TQuickWiz& w) { EXPECT_EQ(w.CurPage, 65); });
  EXPECT_TRUE(Posts.empty()) << "opening with the setting on changes nothing";

  // Unticking the box saves the setting at once and tells LoomRun.
  Run(2, [](TQuickWiz& w) { w.Get<forms::CheckBox>("P1Bypass").SetChecked(false); });
  EXPECT_FALSE(ctx.Settings.BypassWizardScreen);
  EXPECT_NE(Ini().find("Bypass Wizard Screen=No"), std::string::npos) << Ini();
  // Posts is never cleared in this test, so a single entry also shows that the earlier runs posted
  // nothing.
  EXPECT_EQ(Posts, std::vector<std::string>{"15/0"});
  // The changed setting holds for the next wizard, which opens on page 1 again.
  Run(2, [](TQuickWiz& w) { EXPECT_EQ(w.CurPage, 1); });
}

// The hooks write to one log, so the test can check their order as well as their number. The log
// and both flags are captured by reference and outlive the wizards that use them.
TEST_F(QuickWizTest, LoadersRunOnceAtTheirPagesFirstShowAndChecksHoldTheWizardOnItsPage) {
  std::vector<std::string> log;
  bool refuse = false;
  bool built = false;
  const auto hooks = [&](TQuickWiz& wiz) {
    // Records whether the panel is already visible; the expected "hidden" means that a page is
    // filled before the user sees it.
    wiz.Loaders[14] = [&] { log.push_back(std::string("load 14, panel ") + (wiz.PanelOf(14).Visible() ? "shown" : "hidden")); };
    wiz.Loaders[10] = [&] { log.push_back("load 10"); };
    wiz.ValidData = [&](int page) {
      log.push_back("check " + std::to_string(page));
      return !refuse;
    };
    wiz.FinishUp = [&] {
      log.push_back("finish");
      return built;
    };
  };
  const auto result = Run(
      1,
      [&](TQuickWiz& w) {
        // These answers, given ahead of their pages, lead from page 2 to 84 and then to 10 as the
        // last page.
        w.Get<forms::RadioButton>("P2Other").SetChecked(true);
        w.Get<forms::RadioButton>("P84None").SetChecked(true);
        w.NextButtonClick();  // 14
        w.BackButtonClick();  // 1
        w.NextButtonClick();  // 14 again: no second load
        // While refuse is set, Next runs the check and stays on 14, which explains the two "check
        // 14" entries in a row: one refused, one passed.
        refuse = true;
        w.NextButtonClick();
        EXPECT_EQ(w.CurPage, 14);
        refuse = false;
        for (int i = 0; i < 3; ++i) w.NextButtonClick();  // 2, 84, 10
        EXPECT_EQ(w.CurPage, 10);
        EXPECT_EQ(w.NextButton.Caption(), "&Finish");
        w.NextButtonClick();  // the build refuses: the wizard stays
        EXPECT_EQ(w.ModalResult(), forms::mrNone);
        built = true;
        w.NextButtonClick();
      },
      hooks);
  EXPECT_EQ(result, forms::mrOk);
  // Going back runs no check, so "check 1" directly follows the load of page 14. The last page is
  // checked again before the second finish, because a refused build leaves the wizard open.
  EXPECT_EQ(log, (std::vector<std::string>{"check 1", "load 14, panel hidden", "check 1", "check 14", "check 14", "check 2",
                                           "check 84", "load 10", "check 10", "finish", "check 10", "finish"}));

  log.clear();
  // Cancel passes through neither the check nor the finish hook, hence the empty log.
  EXPECT_EQ(Run(1, [](TQuickWiz& w) { w.CancelButton.Click(); }, hooks), forms::mrCancel);
  EXPECT_FALSE(lastResult.Saved);
  EXPECT_TRUE(log.empty());
}

TEST_F(QuickWizTest, ShowTimeSettingsReachTheControls) {
  Run(20, [](TQuickWiz& w) {
    // Compares the first 70 characters, which end inside the last word, so the rest of the caption
    // is left open.
    EXPECT_EQ(w.Get<forms::Label>("P33TitleLabel").Caption().substr(0, 70),
              "Enter the title of the window of the program you wish to move or resiz");
    // The size choice is made before walking on, and page 36 must then be reached with its label
    // reading "Width".
    w.Get<forms::RadioButton>("P35SizeChoice").SetChecked(true);
    w.NextButtonClick();  // 35
    w.NextButtonClick();  // 33
    w.NextButtonClick();  // 36
    EXPECT_EQ(w.CurPage, 36);
    EXPECT_EQ(w.Get<forms::Label>("P36WidthLabel").Caption(), "Width");
  });
  Run(8, [](TQuickWiz& w) {
    // The choice on page 5 must shape page 6: the browse button is hidden and the label speaks of
    // disconnecting.
    w.Get<forms::RadioButton>("P5Disconnect").SetChecked(true);
    w.NextButtonClick();  // 5
    w.NextButtonClick();  // 6
    EXPECT_EQ(w.CurPage, 6);
    EXPECT_FALSE(w.Get<forms::Button>("P6Browse").Visible());
    EXPECT_EQ(w.Get<forms::Label>("P6LocalLabel").Caption(), "Disconnect Local Drive");
  });
}

TEST_F(QuickWizTest, ThePageThreeKeyFieldTakesOnlyCodesItsListHas) {
  Run(
      1,
      [](TQuickWiz& w) {
        for (int i = 0; i < 3; ++i) w.NextButtonClick();  // 14, 2, 3
        ASSERT_EQ(w.CurPage, 3);
        const int code = foundation::HotKeyCodeOfName("Ctrl+Alt+K");
        w.WMHotKeyIndex(code);
        // The code doubles as the row index, so the list must hold the names in code order.
        EXPECT_EQ(w.Index("P3KeyList"), code);
        EXPECT_EQ(w.Text("P3HotKeyEntry"), "Ctrl+Alt+K");
        // Both values must be refused without side effects: the list row and the field text stay
        // at the code accepted before.
        for (int bad : {-1, 721}) {
          w.WMHotKeyIndex(bad);
          EXPECT_EQ(w.Index("P3KeyList"), code);
          EXPECT_EQ(w.Text("P3HotKeyEntry"), "Ctrl+Alt+K");
        }
      },
      [](TQuickWiz& w) {
        // Set before the wizard opens so that the rows exist when page 3 is first shown; without
        // them there would be no row for the code to select.
        w.Loaders[3] = [&w] {
          std::vector<std::string> rows;
          for (const auto& name : foundation::HotKeyNames()) rows.emplace_back(name.View());
          w.SetRows("P3KeyList", rows);
        };
      });
}

}  // namespace
}  // namespace editor::wizard
