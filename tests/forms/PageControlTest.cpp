// Alt + a tab's accelerator letter chooses the first visible tab with it.
#include <QtTest/QTest>

#include "FormsFixture.h"

namespace {

// Drives a tabbed form in two ways: Alt + letter pressed in a field while the form is modal, and
// page changes made from code. Both check the active page together with the Changes counter, which
// OnChange raises, so a key that finds no tab must leave the page and the counter alone.
class TTabbed : public forms::Form {
 public:
  explicit TTabbed(forms::Owner owner) : Form(owner) {
    SetCaption("Options");
    SetClientSize(400, 300);
    Pages.OnChange = [this] { ++Changes; };
    Beta.SetTabVisible(false);
    Created();
  }
  forms::PageControl Pages{*this, {8, 8, 384, 250}};
  forms::TabSheet Alpha{Pages, "&Alpha"};
  forms::TabSheet Beta{Pages, "&Beta"};
  forms::TabSheet Bravo{Pages, "&Bravo"};
  forms::TabSheet Bonus{Pages, "Bo&nus && &Extras"};
  forms::Edit Name{Alpha, {8, 8, 200, 21}};
  forms::Button OkButton{*this, "&Ok", {317, 266, 75, 25}};
  int Changes = 0;
};

using PageControlTest = FormsTest;

TEST_F(PageControlTest, AltLetterChoosesTheFirstVisibleMatchingTab) {
  struct Case {
    const char* what;
    Qt::Key key;
    bool enabled;
    // A pointer to member, since the table is built before any form exists; each case applies it
    // to its own dialog.
    forms::TabSheet TTabbed::*expected;
    int changes;
  };
  const Case cases[] = {
      {"hidden Beta is skipped for Bravo", Qt::Key_B, true, &TTabbed::Bravo, 1},
      {"letter inside the caption", Qt::Key_N, true, &TTabbed::Bonus, 1},
      {"only the first accelerator of a caption counts", Qt::Key_E, true, &TTabbed::Alpha, 0},
      {"no tab has the letter", Qt::Key_Z, true, &TTabbed::Alpha, 0},
      {"disabled page control", Qt::Key_B, false, &TTabbed::Alpha, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The handler must be in place before ShowModal, which returns only once the handler has
    // closed the form.
    host.OnModal<TTabbed>([&](TTabbed& dlg) {
      dlg.Pages.SetEnabled(c.enabled);
      dlg.Name.SetFocus();
      QTest::keyClick(dlg.Name.Widget(), c.key, Qt::AltModifier);
      EXPECT_EQ(dlg.Pages.ActivePage(), &(dlg.*(c.expected)));
      EXPECT_EQ(dlg.Changes, c.changes);
      dlg.OkButton.Click();
      dlg.Close();
    });
    TTabbed dlg(context);
    dlg.ShowModal();
  }
}

TEST_F(PageControlTest, ChoosingAPageFromCodeFiresNoChange) {
  TTabbed dlg(context);
  dlg.Pages.SetActivePage(dlg.Bravo);
  dlg.Pages.SetActivePageIndex(0);
  EXPECT_EQ(dlg.Pages.ActivePage(), &dlg.Alpha);
  EXPECT_EQ(dlg.Changes, 0);
  // Hidden pages keep their place in the count: Alpha is 0, the hidden Beta 1, Bravo 2.
  EXPECT_EQ(dlg.Bravo.PageIndex(), 2);
  EXPECT_FALSE(dlg.Beta.TabVisible());
  EXPECT_EQ(dlg.Bonus.Caption(), "Bo&nus && &Extras");
}

}  // namespace
