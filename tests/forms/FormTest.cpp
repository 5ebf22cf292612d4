// A small dialog written the way every dialog is written on the layer, driven
// through the test host.
#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QtTest/QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "FormsFixture.h"
#include "forms/Scale.h"
#include "foundation/ProgramContext.h"

namespace {

class TWindowCommand : public forms::Form {
 public:
  explicit TWindowCommand(forms::Owner owner) : Form(owner) {
    SetCaption("Window Controls");
    SetClientSize(320, 200);
    OkButton.SetDefault(true);
    CancelButton.SetCancel(true);
    TitleLabel.SetFocusControl(WinTitle);
    CurrentWin.OnClick = [this] {
      ++CurrentWinClicks;
      EnableDisable();
    };
    SpecificWin.OnClick = [this] { EnableDisable(); };
    OkButton.OnClick = [this] { OkButtonClick(); };
    CancelButton.OnClick = [this] { Close(); };
    Created();
  }

  forms::GroupBox WindowBox{*this, "Window", {8, 8, 200, 70}};
  forms::RadioButton CurrentWin{WindowBox, "Current &Window", {8, 18, 180, 20}};
  forms::RadioButton SpecificWin{WindowBox, "Speci&fic Window", {8, 42, 180, 20}};
  forms::Label TitleLabel{*this, "Window &Title", {8, 86, 100, 16}};
  forms::Edit WinTitle{*this, {8, 104, 200, 21}};
  forms::RadioButton DoMaximize{*this, "&Maximize Window", {216, 12, 100, 20}};
  forms::RadioButton DoMinimize{*this, "M&inimize Window", {216, 36, 100, 20}};
  forms::Button OkButton{*this, "&Ok", {150, 168, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {235, 168, 75, 25}};

  bool UseDefaults = false;
  std::string TokenText;
  int CurrentWinClicks = 0;
  int Shows = 0;
  int Activations = 0;
  int Closes = 0;

 protected:
  void FormShow() override {
    ++Shows;
    TokenText.clear();
    if (UseDefaults) {
      SpecificWin.SetChecked(true);
      DoMaximize.SetChecked(true);
    }
    WinTitle.SetFocus();
  }
  void FormActivate() override { ++Activations; }
  void FormClose() override { ++Closes; }

 private:
  void EnableDisable() {
    WinTitle.SetEnabled(SpecificWin.Checked());
    TitleLabel.SetEnabled(SpecificWin.Checked());
  }

  void OkButtonClick() {
    const std::string title = WinTitle.Text();
    if (!CurrentWin.Checked() && title.empty()) {
      MessageBox("No Window title specified.  Please correct", "Error");
      WinTitle.SetFocus();
      return;
    }
    TokenText = std::string(DoMaximize.Checked() ? "<WMAX:" : "<WMIN:") +
                (CurrentWin.Checked() ? "\"CURRENT\"" : title) + ">";
    SetModalResult(forms::mrOk);
  }
};

using FormTest = FormsTest;

TEST_F(FormTest, ResponderFillsTheDialogAndOkValidates) {
  int answered = 0;
  host.OnModal<TWindowCommand>([&](TWindowCommand& dlg) {
    ++answered;
    // Centred on the program's 1024 x 768 screen.
    EXPECT_EQ(dlg.Left(), (1024 - dlg.Width()) / 2);
    EXPECT_EQ(dlg.Top(), (768 - dlg.Height()) / 2);
    EXPECT_TRUE(dlg.SpecificWin.Checked());
    EXPECT_TRUE(dlg.WinTitle.Focused());
    EXPECT_EQ(dlg.Activations, 1);

    // An empty title is refused with an error box; the focus goes back to it.
    dlg.DoMinimize.SetFocus();
    dlg.DoMinimize.SetChecked(true);
    dlg.OkButton.Click();
    EXPECT_TRUE(dlg.Visible());
    EXPECT_EQ(dlg.ActiveControl(), &dlg.WinTitle);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].Caption, "Error");
    EXPECT_EQ(host.Messages()[0].Text, "No Window title specified.  Please correct");
    EXPECT_EQ(host.Messages()[0].Buttons, forms::MessageButtons::Ok);

    dlg.WinTitle.SetText("Notepad");
    dlg.OkButton.Click();
  });

  TWindowCommand dlg(context);
  dlg.UseDefaults = true;
  EXPECT_EQ(dlg.ShowModal(), forms::mrOk);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(dlg.TokenText, "<WMIN:Notepad>");
  EXPECT_FALSE(dlg.Visible());
  EXPECT_EQ(dlg.Shows, 1);
  EXPECT_EQ(dlg.Closes, 1);
}

TEST_F(FormTest, CancelEscapeAndTheCloseBoxEndWithCancel) {
  const std::vector<std::function<void(TWindowCommand&)>> ways = {
      [](TWindowCommand& dlg) { dlg.CancelButton.Click(); },
      [](TWindowCommand& dlg) { QTest::keyClick(dlg.Dialog(), Qt::Key_Escape); },
      [](TWindowCommand& dlg) { dlg.Dialog()->close(); },
  };
  for (std::size_t i = 0; i < ways.size(); ++i) {
    SCOPED_TRACE(i);
    host.OnModal<TWindowCommand>(ways[i]);
    TWindowCommand dlg(context);
    dlg.UseDefaults = true;
    EXPECT_EQ(dlg.ShowModal(), forms::mrCancel);
    EXPECT_EQ(dlg.TokenText, "");
    EXPECT_EQ(dlg.Closes, 1);
    EXPECT_FALSE(dlg.Visible());
  }
}

TEST_F(FormTest, EnterInAnEditPressesTheDefaultButton) {
  host.OnModal<TWindowCommand>([](TWindowCommand& dlg) {
    dlg.WinTitle.SetText("Calc");
    QTest::keyClick(dlg.WinTitle.Widget(), Qt::Key_Return);
  });
  TWindowCommand dlg(context);
  dlg.UseDefaults = true;
  EXPECT_EQ(dlg.ShowModal(), forms::mrOk);
  EXPECT_EQ(dlg.TokenText, "<WMAX:Calc>");
}

TEST_F(FormTest, CheckingARadioFromCodeRunsItsClickOnce) {
  TWindowCommand dlg(context);
  dlg.CurrentWin.SetChecked(true);
  EXPECT_EQ(dlg.CurrentWinClicks, 1);
  EXPECT_FALSE(dlg.WinTitle.Enabled());  // the handler ran
  dlg.CurrentWin.SetChecked(true);
  EXPECT_EQ(dlg.CurrentWinClicks, 1);

  // The group is the container: checking in the box leaves the form's own
  // radios alone, and the other radio of the box is cleared.
  dlg.DoMaximize.SetChecked(true);
  dlg.SpecificWin.SetChecked(true);
  EXPECT_FALSE(dlg.CurrentWin.Checked());
  EXPECT_TRUE(dlg.DoMaximize.Checked());
  dlg.CurrentWin.Click();  // a user's click runs it too
  EXPECT_EQ(dlg.CurrentWinClicks, 2);

  // Cleared from code: the group may have nothing checked.
  dlg.CurrentWin.SetChecked(false);
  EXPECT_FALSE(dlg.CurrentWin.Checked());
  EXPECT_FALSE(dlg.SpecificWin.Checked());
}

TEST_F(FormTest, FocusingARadioDoesNotCheckIt) {
  host.OnModal<TWindowCommand>([](TWindowCommand& dlg) {
    dlg.CurrentWin.SetFocus();
    EXPECT_TRUE(dlg.CurrentWin.Focused());
    QTest::keyClick(dlg.Dialog(), Qt::Key_Tab);
    QTest::keyClick(dlg.Dialog(), Qt::Key_Tab, Qt::ShiftModifier);
    dlg.DoMinimize.SetFocus();
    EXPECT_EQ(dlg.CurrentWinClicks, 0);
    EXPECT_FALSE(dlg.CurrentWin.Checked());
    EXPECT_TRUE(dlg.SpecificWin.Checked());
    EXPECT_FALSE(dlg.DoMinimize.Checked());
    EXPECT_TRUE(dlg.DoMaximize.Checked());
    dlg.CancelButton.Click();
  });
  TWindowCommand dlg(context);
  dlg.UseDefaults = true;
  dlg.ShowModal();
}

TEST_F(FormTest, FocusEnterAndExitFollowTheFocusWithinTheForm) {
  std::vector<std::string> log;
  host.OnModal<TWindowCommand>([&](TWindowCommand& dlg) {
    dlg.WinTitle.OnEnter = [&] { log.push_back("enter title"); };
    dlg.WinTitle.OnExit = [&] { log.push_back("exit title"); };
    dlg.DoMaximize.SetFocus();
    dlg.WinTitle.SetFocus();
    dlg.OkButton.SetFocus();
    dlg.CancelButton.Click();
  });
  TWindowCommand dlg(context);
  dlg.UseDefaults = true;
  dlg.ShowModal();
  EXPECT_EQ(log, (std::vector<std::string>{"exit title", "enter title", "exit title"}));
}

TEST_F(FormTest, UnansweredModalFormFailsTheTestInsteadOfWaiting) {
  TWindowCommand dlg(context);
  forms::ModalResult result = forms::mrNone;
  EXPECT_NONFATAL_FAILURE(result = dlg.ShowModal(), "no responder for the modal form \"Window Controls\"");
  EXPECT_EQ(result, forms::mrCancel);

  host.OnModal("Window Controls", [](forms::Form&) {});
  EXPECT_NONFATAL_FAILURE(result = dlg.ShowModal(), "left the modal form \"Window Controls\" open");
  EXPECT_EQ(result, forms::mrCancel);
  EXPECT_FALSE(dlg.Visible());
}

TEST_F(FormTest, MessageBoxesAreAnsweredFromTheQueueElseByTheFirstButton) {
  host.QueueAnswer(forms::mrNo);
  EXPECT_EQ(context.MessageBox("Use it anyway?", "Warning", forms::MessageButtons::YesNo), forms::mrNo);
  EXPECT_EQ(context.MessageBox("Use it anyway?", "", forms::MessageButtons::YesNo), forms::mrYes);
  EXPECT_EQ(context.MessageBox("Saved.", "Notice", forms::MessageButtons::OkCancel), forms::mrOk);
  ASSERT_EQ(host.Messages().size(), 3u);
  EXPECT_EQ(host.Messages()[1].Caption, "");
  EXPECT_EQ(host.Messages()[2].Buttons, forms::MessageButtons::OkCancel);

  host.QueueAnswer(forms::mrYes);
  EXPECT_NONFATAL_FAILURE(context.MessageBox("Done", "Notice"), "is no button of the box");
}

// A form closed by its own FormShow, and one whose FormCloseQuery refuses.
class TSelfClosing : public forms::Form {
 public:
  explicit TSelfClosing(forms::Owner owner) : Form(owner) {
    SetCaption("Self");
    Created();
  }
  bool CloseAtShow = false;
  bool AllowClose = true;

 protected:
  void FormShow() override {
    if (CloseAtShow) Close();
  }
  bool FormCloseQuery() override { return AllowClose; }
};

TEST_F(FormTest, ClosingFromFormShowEndsTheModalShow) {
  bool responderRan = false;
  host.OnModal<TSelfClosing>([&](TSelfClosing&) { responderRan = true; });
  TSelfClosing dlg(context);
  dlg.CloseAtShow = true;
  EXPECT_EQ(dlg.ShowModal(), forms::mrCancel);
  EXPECT_FALSE(responderRan);
  EXPECT_FALSE(dlg.Visible());
}

TEST_F(FormTest, CloseQueryCanKeepTheFormOpen) {
  host.OnModal<TSelfClosing>([](TSelfClosing& dlg) {
    dlg.AllowClose = false;
    dlg.SetModalResult(forms::mrOk);
    EXPECT_TRUE(dlg.Visible());
    EXPECT_EQ(dlg.ModalResult(), forms::mrNone);
    dlg.AllowClose = true;
    dlg.SetModalResult(forms::mrOk);
  });
  TSelfClosing dlg(context);
  EXPECT_EQ(dlg.ShowModal(), forms::mrOk);
}

TEST_F(FormTest, TwoProgramsKeepTheirOwnScreens) {
  platform::sim::Program& other = desktop.AddProgram("LoomRun");
  forms::TestHost otherHost;
  forms::Context otherContext(other, otherHost);
  otherContext.SetScreenSize(800, 600);

  TWindowCommand mine(context);
  TWindowCommand theirs(otherContext);
  theirs.SetStayOnTop(true);
  theirs.SetToolWindow(true);
  mine.Show();
  theirs.Show();
  EXPECT_EQ(mine.Left(), (1024 - mine.Width()) / 2);
  EXPECT_EQ(theirs.Left(), (800 - theirs.Width()) / 2);
  EXPECT_EQ(theirs.Top(), (600 - theirs.Height()) / 2);
  EXPECT_TRUE(theirs.Dialog()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(theirs.Dialog()->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_EQ(mine.Dialog()->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
}

// A place kept from an earlier run is where the window shows, also hanging
// over the screen's edges, as long as the screen shows enough of its top edge
// to take it by its title bar; otherwise the whole window is brought onto the
// program's screen. Without a kept place the window is centred.
TEST_F(FormTest, AKeptPlaceIsWhereTheWindowShowsWhileItsTitleBarIsOnTheScreen) {
  struct Case {
    const char* name;
    std::optional<QPoint> kept;
    std::function<QPoint(QSize)> at;  // for the window's outer size
  } cases[] = {
      {"none", std::nullopt, [](QSize s) { return QPoint((1024 - s.width()) / 2, (768 - s.height()) / 2); }},
      {"on the screen", QPoint(351, 258), [](QSize) { return QPoint(351, 258); }},
      {"over the right and bottom edges", QPoint(900, 700), [](QSize) { return QPoint(900, 700); }},
      {"its top edge too low", QPoint(300, 740), [](QSize s) { return QPoint(300, 768 - s.height()); }},
      {"beside the screen", QPoint(1000, 100), [](QSize s) { return QPoint(1024 - s.width(), 100); }},
      {"its top edge above the screen", QPoint(-300, -20), [](QSize) { return QPoint(0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWindowCommand dlg(context);
    if (c.kept) dlg.ShowAt(c.kept->x(), c.kept->y());
    dlg.Show();
    EXPECT_EQ(QPoint(dlg.Left(), dlg.Top()), c.at(QSize(dlg.Width(), dlg.Height())));
  }
}

// A flag change on a shown form is no new show: it stays where it is and no
// hook runs.
TEST_F(FormTest, ChangingTheFlagsOfAShownFormKeepsItInPlace) {
  struct Case {
    const char* name;
    std::function<void(forms::Form&)> change;
  } cases[] = {
      {"stay on top", [](forms::Form& f) { f.SetStayOnTop(true); }},
      {"tool window", [](forms::Form& f) { f.SetToolWindow(true); }},
      {"sizeable", [](forms::Form& f) { f.SetBorderStyle(forms::BorderStyle::Sizeable); }},
  };
  for (const Case& c : cases) {
    TWindowCommand dlg(context);
    dlg.Show();
    dlg.SetLeft(10);
    dlg.SetTop(20);
    c.change(dlg);
    EXPECT_TRUE(dlg.Visible()) << c.name;
    EXPECT_EQ(dlg.Left(), 10) << c.name;
    EXPECT_EQ(dlg.Top(), 20) << c.name;
    EXPECT_EQ(dlg.Shows, 1) << c.name;
  }
}

// Floating menus are owned by the main form and may outlive it.
TEST_F(FormTest, AnOwnedFormClosesWithItsOwnerAndStaysSafeToUse) {
  auto owner = std::make_unique<TWindowCommand>(context);
  TWindowCommand owned{forms::Owner(*owner)};
  owner->Show();
  owned.Show();
  ASSERT_TRUE(owned.Visible());
  owner.reset();
  EXPECT_FALSE(owned.Visible());
  EXPECT_EQ(owned.OwnerForm(), nullptr);
  owned.SetCaption("After");
  EXPECT_EQ(owned.Caption(), "After");
  owned.SetLeft(5);
  owned.Show();
  EXPECT_TRUE(owned.Visible());

  // The other way round, an owned form that goes first leaves its owner be.
  TWindowCommand owner2(context);
  { TWindowCommand gone{forms::Owner(owner2)}; }
  owner2.Show();
  EXPECT_TRUE(owner2.Visible());
}

// A form that steps aside takes the shown forms it was opened over with it
// and brings them back; one that was hidden stays hidden throughout and
// shows as it was when it is shown later.
TEST_F(FormTest, SteppingAsideMinimisesTheShownOwnersAndLeavesAHiddenOneHidden) {
  TWindowCommand outer(context);
  TWindowCommand middle{forms::Owner(outer)};
  TWindowCommand inner{forms::Owner(middle)};
  middle.Show();
  inner.Show();
  inner.StepAside(true);
  EXPECT_TRUE(inner.Minimized());
  EXPECT_TRUE(middle.Minimized());
  EXPECT_FALSE(outer.Visible());
  inner.StepAside(false);
  for (const TWindowCommand* f : {&inner, &middle}) {
    EXPECT_TRUE(f->Visible());
    EXPECT_FALSE(f->Minimized());
  }
  EXPECT_FALSE(outer.Visible()) << "a hidden owner was shown";
  outer.Show();
  EXPECT_FALSE(outer.Minimized());
}

// The form context keeps the program's only screen metrics; the program
// context reads the same ones.
TEST_F(FormTest, TheProgramContextSeesTheFormContextsScreen) {
  foundation::TProgramContext program(this->program.Profile(), "/data", context.Screen());
  EXPECT_EQ(program.Screen.ScreenWidth, 1024);
  context.SetScreenSize(800, 600);
  EXPECT_EQ(program.Screen.ScreenWidth, 800);
  EXPECT_EQ(program.Screen.ScreenHeight, 600);
  EXPECT_DOUBLE_EQ(program.Screen.ScreenXFactor, 65535.0 / 800);
}

TEST_F(FormTest, SetColorsGivesTextTheWindowTextColour) {
  TWindowCommand dlg(context);
  QPalette red = dlg.TitleLabel.Widget()->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  dlg.TitleLabel.Widget()->setPalette(red);
  dlg.Show();
  const QColor windowText = QApplication::palette().color(QPalette::WindowText);
  EXPECT_EQ(dlg.TitleLabel.Widget()->palette().color(QPalette::Active, QPalette::WindowText), windowText);
  EXPECT_EQ(dlg.WinTitle.Widget()->palette().color(QPalette::Active, QPalette::Text), windowText);
}

TEST_F(FormTest, ScaleByScalesControlsAndTheClientArea) {
  TWindowCommand dlg(context);
  dlg.ScaleBy(150, 100);
  EXPECT_EQ(dlg.WinTitle.Bounds(), (forms::Bounds{12, 156, 300, 32}));
  EXPECT_EQ(dlg.ClientWidth(), 480);
  EXPECT_EQ(dlg.ClientHeight(), 300);
}

// The program's font for one test; the font the forms were drawn for is 13 px high.
class WithFont {
 public:
  explicit WithFont(int pixels) : before_(QApplication::font()) {
    QFont font = before_;
    font.setPixelSize(pixels);
    QApplication::setFont(font);
  }
  ~WithFont() { QApplication::setFont(before_); }

 private:
  QFont before_;
};

TEST_F(FormTest, DesignedPlacesFollowTheFontInUse) {
  WithFont large(26);
  TWindowCommand dlg(context);
  const double scale = forms::ScaleOf(dlg);
  ASSERT_GE(scale, 2.0);
  // On the screen each edge is scaled; the form's code keeps its own units.
  const QRect at = dlg.WinTitle.Widget()->geometry();
  EXPECT_EQ(at.left(), std::lround(8 * scale));
  EXPECT_EQ(at.left() + at.width(), std::lround(208 * scale));
  EXPECT_EQ(dlg.WinTitle.Bounds(), (forms::Bounds{8, 104, 200, 21}));
  EXPECT_EQ(dlg.ClientWidth(), 320);
  EXPECT_EQ(dlg.Dialog()->width(), std::lround(320 * scale));
  dlg.OkButton.SetTop(dlg.OkButton.Top() + 1);
  EXPECT_EQ(dlg.OkButton.Bounds(), (forms::Bounds{150, 169, 75, 25}));
  // Controls that meet as designed meet on the screen.
  const QRect ok = dlg.OkButton.Widget()->geometry(), cancel = dlg.CancelButton.Widget()->geometry();
  EXPECT_EQ(ok.top(), cancel.top() + std::lround(169 * scale) - std::lround(168 * scale));
}

TEST_F(FormTest, AFontNoLargerThanTheDesignKeepsTheDesignedPlaces) {
  WithFont small(9);
  TWindowCommand dlg(context);
  EXPECT_EQ(forms::ScaleOf(dlg), 1.0);
  EXPECT_EQ(dlg.WinTitle.Widget()->geometry(), QRect(8, 104, 200, 21));
}

TEST_F(FormTest, ACutCaptionWidensIntoTheFreeRoomBesideIt) {
  TWindowCommand dlg(context);
  // Cut, with the form's edge to the right: as wide as the caption needs.
  dlg.TitleLabel.SetCaption("Window &Title of the program to activate");
  // Cut, with a neighbour to the right: up to the neighbour, no further.
  dlg.CurrentWin.SetCaption("Current &Window of whatever program is in front");
  dlg.Show();
  QWidget* label = dlg.TitleLabel.Widget();
  EXPECT_EQ(label->width(), label->sizeHint().width());
  QWidget* radio = dlg.CurrentWin.Widget();
  const int groupRight = dlg.WindowBox.Widget()->width();
  EXPECT_GT(radio->width(), forms::ToPixels(dlg, 180));
  EXPECT_LE(radio->geometry().right(), groupRight - 4);
  // A caption that fits keeps its designed width.
  EXPECT_EQ(dlg.SpecificWin.Width(), 180);
}

TEST_F(FormTest, AButtonThatShowsOnlyAPictureIsNamedByItsHint) {
  forms::Form form(context);
  forms::SpeedButton button(form, {0, 0, 24, 24});
  button.SetHint("Add Macro");
  EXPECT_EQ(button.Widget()->accessibleName(), QString("Add Macro"));
}

TEST_F(FormTest, ARegisteredFormIsAWindowOfTheDesktopThatOurOtherProgramsReach) {
  std::vector<std::pair<std::uint32_t, platform::WParam>> received;
  std::optional<TWindowCommand> dlg(std::in_place, context);
  const platform::Hwnd w = dlg->RegisterWindow("TWindowCommand", [&](platform::Hwnd, std::uint32_t msg,
                                                                    platform::WParam wp, platform::LParam) {
    received.emplace_back(msg, wp);
    return platform::LResult{0};
  });
  ASSERT_NE(w, platform::kNoWindow);
  EXPECT_EQ(dlg->Handle(), w);

  // Another of our programs finds it among the desktop's windows by its
  // caption, which follows the form's, and with its program.
  platform::WindowService& other = desktop.AddProgram("LoomRun").Windows();
  EXPECT_EQ(other.GetWindowText(w), "Window Controls");
  dlg->SetCaption("Keyloom Editor (KLOOM)");
  EXPECT_EQ(other.GetWindowText(w), "Keyloom Editor (KLOOM)");
  const auto all = other.EnumWindows();
  EXPECT_NE(std::find(all.begin(), all.end(), w), all.end());
  EXPECT_EQ(other.GetWindowProcessId(w), program.Pid());

  // What it posts reaches the form's handler; WM_QUIT ends the program's loop.
  constexpr std::uint32_t kCommand = 0x0400 + 11;
  EXPECT_TRUE(other.PostMessage(w, kCommand, 6, 14));
  EXPECT_TRUE(other.PostMessage(w, platform::WM_QUIT, 10, 0));
  desktop.RunFor(0);
  EXPECT_EQ(received, (std::vector<std::pair<std::uint32_t, platform::WParam>>{{kCommand, 6}}));
  EXPECT_TRUE(program.Windows().QuitReceived());

  // Gone with the form, and its handler told of no end.
  dlg.reset();
  EXPECT_FALSE(other.IsWindow(w));
  EXPECT_EQ(received.size(), 1u);
}

}  // namespace
