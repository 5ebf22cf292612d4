// The layout check finds what a person would see wrong in a window, names
// the window, the control and its caption, and lets a sound window pass.
#include <functional>
#include <string>
#include <vector>

#include "FormsFixture.h"
#include "tests/support/LayoutCheck.h"

namespace {

// Each test shows a fresh sample form, spoils its layout through a lambda and looks at the text
// LayoutFaults returns for its dialog. An empty report means the window passes, so the passing
// cases demand an empty string, while the fault cases look for pieces of the report and leave the
// rest of its wording free. The chooser panel stays hidden until OpenChooser places it, for the
// cases where one control covers others.
class TSample : public forms::Form {
 public:
  explicit TSample(forms::Owner owner) : Form(owner) {
    SetCaption("Sample");
    SetClientSize(400, 300);
    NameLabel.SetFocusControl(NameEdit);
    Chooser.SetVisible(false);
    Created();
  }
  // Bounds are left, top, width and height, counted from the parent: the group spans 8 to 88 down
  // the window, and its second radio ends at 48 + 22 = 70 of the group's 80 pixels. The spoilings
  // below depend on these margins, so moving a control here can change which fault a row produces.
  forms::GroupBox Group{*this, "Window", {8, 8, 384, 80}};
  forms::RadioButton First{Group, "&Current Window", {8, 20, 300, 22}};
  forms::RadioButton Second{Group, "S&pecific Window", {8, 48, 300, 22}};
  forms::Label NameLabel{*this, "&Name", {8, 100, 120, 20}};
  forms::Edit NameEdit{*this, {8, 122, 200, 24}};
  forms::ListBox Items{*this, {8, 156, 200, 100}};
  forms::Button OkButton{*this, "&OK", {220, 260, 80, 30}};
  forms::Button CancelButton{*this, "Cancel", {310, 260, 80, 30}};
  // A chooser a button opens over the window, hidden until then.
  forms::Panel Chooser{*this, {0, 0, 400, 300}};
};

// The chooser opened as a wizard opens one over its page: raised, with a
// background that hides what is under it.
void OpenChooser(TSample& f, const forms::Bounds& at) {
  f.Chooser.SetBevel(forms::Bevel::Raised);
  f.Chooser.Widget()->setAutoFillBackground(true);
  f.Chooser.SetBounds(at);
  f.Chooser.SetVisible(true);
  f.Chooser.Widget()->raise();
}

class LayoutCheckTest : public FormsTest {
 protected:
  // Builds a new form for every call, so one spoiling cannot carry over into the next report.
  std::string Faults(const std::function<void(TSample&)>& spoil, const testsupport::LayoutRules& rules = {}) {
    // Spoilt once shown: the form's own show mends a cut caption where it can.
    TSample form(context);
    form.Show();
    spoil(form);
    return testsupport::LayoutFaults(*form.Dialog(), rules);
  }
};

TEST_F(LayoutCheckTest, ASoundWindowPasses) {
  EXPECT_EQ(Faults([](TSample& f) { f.Items.SetItems({"one", "two", "three"}); }), "");
}

TEST_F(LayoutCheckTest, EachFaultIsNamedWithItsControl) {
  struct Row {
    const char* Name;
    std::function<void(TSample&)> Spoil;
    std::vector<std::string> Expected;  // pieces of the report
  };
  // OK at top 60 runs into the group, which ends at 88; Cancel at 290 ends at 320, past the
  // window's 300; the radio at 70 ends at 92 in a group 80 high. The chooser at 16 leaves 8 pixels
  // of the group and the label showing on its left. The one spanning x 0 to 214 and y 92 to 264
  // covers label, edit and list whole, but leaves OK at x 220 and the group above in view.
  const std::vector<Row> rows = {
      {"cut radio caption", [](TSample& f) { f.Second.SetWidth(40); },
       {"window \"Sample\"", "QRadioButton \"S&pecific Window\"", "caption needs"}},
      {"cut label", [](TSample& f) { f.NameLabel.SetCaption("&Name of the window to activate"); },
       {"QLabel", "Name of the window", "caption needs"}},
      {"label too low for its font", [](TSample& f) { f.NameLabel.SetHeight(6); }, {"px of height"}},
      {"wrapped label taller than its room",
       [](TSample& f) {
         f.NameLabel.SetWordWrap(true);
         f.NameLabel.SetCaption("A caption long enough to need several lines at this width");
       },
       {"wrapped caption needs"}},
      {"button over the group", [](TSample& f) { f.OkButton.SetTop(60); }, {"QPushButton \"&OK\"", "overlaps"}},
      {"button below the window", [](TSample& f) { f.CancelButton.SetTop(290); }, {"lies outside the window"}},
      {"radio outside its group", [](TSample& f) { f.Second.SetTop(70); }, {"lies outside its container"}},
      {"list showing fewer rows than it has",
       [](TSample& f) {
         f.Items.SetHeight(30);
         f.Items.SetItems({"1", "2", "3", "4", "5", "6", "7", "8"});
       },
       {"QListWidget", "of its 8 rows"}},
      {"chooser set 8 px into the window, the controls showing at its edges",
       [](TSample& f) { OpenChooser(f, {16, 16, 368, 268}); },
       {"QGroupBox \"Window\"", "QLabel \"&Name\"", "overlaps QFrame"}},
      {"chooser over a part, the rest showing beside it",
       [](TSample& f) { OpenChooser(f, {0, 92, 214, 172}); },
       {"QPushButton \"&OK\"", "QGroupBox \"Window\"", "shows beside QFrame"}},
      {"shared accelerator", [](TSample& f) { f.CancelButton.SetCaption("&Cancel"); },
       {"Alt+C taken by", "&Current Window", "&Cancel"}},
  };
  for (const Row& row : rows) {
    const std::string report = Faults(row.Spoil);
    for (const std::string& piece : row.Expected)
      EXPECT_NE(report.find(piece), std::string::npos) << row.Name << ": \"" << piece << "\" not in\n" << report;
  }
}

TEST_F(LayoutCheckTest, AChooserOverTheWholeWindowHidesWhatIsUnderIt) {
  EXPECT_EQ(Faults([](TSample& f) { OpenChooser(f, {0, 0, 400, 300}); }), "");
}

TEST_F(LayoutCheckTest, EveryFaultOfAWindowInOneReport) {
  const std::string report = Faults([](TSample& f) {
    f.Second.SetWidth(40);
    f.OkButton.SetTop(60);
  });
  EXPECT_NE(report.find("caption needs"), std::string::npos) << report;
  EXPECT_NE(report.find("overlaps"), std::string::npos) << report;
}

TEST_F(LayoutCheckTest, TheDesignMayPairTwoCaptionsOnOneAccelerator) {
  testsupport::LayoutRules rules;
  // The captions are written with their ampersands, as the controls hold them.
  rules.SharedAccelerators = {{"&Cancel", "&Current Window"}};
  EXPECT_EQ(Faults([](TSample& f) { f.CancelButton.SetCaption("&Cancel"); }, rules), "");
}

}  // namespace
