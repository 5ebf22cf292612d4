// The Quick Wizards of the main window: the page's buttons and the menu
// start the wizard of their kind, and the opener stores what it built, on the
// simulated desktop beside a stand-in LoomRun. The wizard itself is a runner
// standing in for the form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <array>
#include <optional>

#include "editor/main/MainWin.h"
#include "editor/wizard/QuickWiz.h"
#include "foundation/SyncRec.h"
#include "tests/editor/main/MainWinFixture.h"

namespace editor {
namespace {

using foundation::TRunCommand;
using wizard::WizResult;

// Runs the main window's wizard opener with RunQuickWiz replaced by a function that puts a ready
// macro into CurMacro and returns a prepared result. A test writes the macro file, calls Start,
// sets the runner with Wizard and then clicks a button or picks a menu item. What the opener did
// is read back from the macro file, the message boxes, the codes heard by the LoomRun side and the
// sync record that tells whether the file's lock is free.
class QuickWizardsTest : public EditorMainWinTest {
 protected:
  // Set in the constructor, ahead of the Start in the test body, so the editor comes up with
  // network mode on.
  QuickWizardsTest() { Setting("Network", "Network Mode", "Yes"); }
  // Reads the sync record straight from disk, independent of what the editor believes. Bytes that
  // do not decode count as not free, so a damaged record cannot pass for a released lock.
  bool LockFree() {
    const std::string bytes = folder.Read("MY MACROS.KLN");
    const auto rec = foundation::TSyncRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return rec && rec->State == foundation::ssFree;
  }
  // The wizard: builds `built` into the current macro and answers `result`.
  void Wizard(std::optional<TMacroRec> built, WizResult result) {
    // The macro and the result are captured by value because the editor keeps the function after
    // this call has returned.
    editor->RunQuickWiz = [this, built, result](TMainWin& win, int kind) {
      kinds.push_back(kind);
      // Sampled inside the run, since the lock is given back before the click returns and a test
      // could not see it held from outside.
      lockFreeDuringWizard = LockFree();
      if (built) win.CurMacro = *built;
      return result;
    };
  }
  // A floating menu is activated as such, while a pop-up gets a hot key. The used items are filled
  // with 1, which cannot be mistaken for the number of a newly added macro.
  static TMacroRec Menu(std::string_view nickname, foundation::TScopeCode scope, int items) {
    TMacroRec r = Macro(nickname, scope == foundation::scFloatingMenu ? foundation::acFloatingMenu : Key("Ctrl+M"), {},
                        true, scope);
    r.MenuCount = static_cast<std::uint16_t>(items);
    for (int i = 0; i < items; ++i) r.MenuItems[static_cast<std::size_t>(i)] = 1;
    return r;
  }
  // A WizResult left at its defaults counts as a cancel, so Saved has to be set for the opener to
  // store anything.
  static WizResult Saved(bool floating = false, bool tray = false) {
    WizResult r;
    r.Saved = true;
    r.IsFloating = floating;
    r.TrayChanged = tray;
    return r;
  }
  std::vector<int> kinds;
  // Starts as true so that a wizard that did not run at all fails the check for a held lock.
  bool lockFreeDuringWizard = true;
};

// Each row runs the opener on a freshly written file and checks the stored record, the menu
// counts, the boxes and the exact order of the codes told.
TEST_F(QuickWizardsTest, TheOpenerStoresWhatTheWizardBuiltAndTellsLoomRun) {
  TMacroRec typed = Macro("typed", Key("Ctrl+Alt+T"));
  typed.Script = "Hello";
  TMacroRec timed = Macro("timed", foundation::acTimedMacro);
  TMacroRec click = Macro("click", foundation::acMouseClick, {}, true, foundation::scWindow);
  TMacroRec floating = Macro("float", foundation::acFloatingMenu, {}, true, foundation::scFloatingMenu);
  const auto menuTo = [](std::string name, int number = 0) {
    WizResult r = Saved();
    r.AddToMenu = true;
    r.MenuName = std::move(name);
    r.MenuMacro = number;
    return r;
  };
  // The file: the five system macros, then two pop-up menus named "Tools"
  // (6 and 7), a floating menu "Float" (8) and a full menu "Full" (9).
  const std::vector<TMacroRec> file = {Menu("Tools", foundation::scPopupMenu, 1), Menu("Tools", foundation::scPopupMenu, 2),
                                       Menu("Float", foundation::scFloatingMenu, 0),
                                       Menu("Full", foundation::scPopupMenu, 36)};
  // Five system macros and the four menus make nine records, so the appended one is number 10.
  constexpr int kNew = 10;
  // The append pulls the count and tells the record, each before the rest.
  const auto read = [](int n) { return Code(TRunCommand::ReadRecord, n); };
  // The append sends the macro count first and the record second, so both lead the list of codes
  // in the rows that save.
  const auto count = Code(TRunCommand::ReadGroup, hook::ggMacroCount);
  const auto hotKeys = Code(TRunCommand::ReadGroup, hook::ggHotKeys);
  struct Case {
    const char* Name;
    std::optional<TMacroRec> Built;
    WizResult Result;
    Told Codes;
    // The starting counts are 1, 2, 0 and 36. A row that adds to a menu differs from them in one
    // place.
    std::vector<int> MenuItems;  // of menus 6, 7, 8, 9 after the run: their counts
    std::vector<std::string> Boxes;
    // Left at 0 when no menu gains the macro, which skips the check of the last item.
    int Gains = 0;  // the menu whose last item is the new macro
  };
  // With no number given, "Tools" goes to menu 6, the first of that name. The number 7 picks the
  // second, whose count goes from 2 to 3. Names are compared with case, so "tools" matches none
  // and is passed over without a box. In that row and with the full menu the macro itself is still
  // stored; just the menu entry is left out.
  const std::vector<Case> cases = {
      {"cancelled", typed, {}, {}, {1, 2, 0, 36}, {}},
      {"a hot key", typed, Saved(), {count, read(kNew), hotKeys}, {1, 2, 0, 36}, {}},
      {"a timed macro", timed, Saved(), {count, read(kNew), Code(TRunCommand::RecomputeTimed), hotKeys},
       {1, 2, 0, 36}, {}},
      {"a mouse click works before any reload", click, Saved(),
       {count, read(kNew), Code(TRunCommand::MouseClicksChanged), hotKeys}, {1, 2, 0, 36}, {}},
      {"a floating menu in the tray", floating, Saved(true, true),
       {count, read(kNew), hotKeys, Code(TRunCommand::RebuildTrayMenus), Code(TRunCommand::ShowFloatingMenu, kNew)},
       {1, 2, 0, 36}, {}},
      {"into the first menu of its name", typed, menuTo("Tools"), {count, read(kNew), hotKeys, read(6)}, {2, 2, 0, 36}, {}, 6},
      {"into the menu chosen by number", typed, menuTo("Tools", 7), {count, read(kNew), hotKeys, read(7)}, {1, 3, 0, 36}, {}, 7},
      {"into a floating menu", typed, menuTo("Float"),
       {count, read(kNew), hotKeys, read(8), Code(TRunCommand::RefreshFloatingMenus, 8)}, {1, 2, 1, 36}, {}, 8},
      {"a name no menu has", typed, menuTo("tools"), {count, read(kNew), hotKeys}, {1, 2, 0, 36}, {}},
      {"a full menu", typed, menuTo("Full"), {count, read(kNew), hotKeys}, {1, 2, 0, 36}, {std::string(
          "This macro could not be added to the menu as the menu is already full.")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The editor of the previous row is destroyed before the file is rewritten, so it cannot work
    // on the new one.
    editor.reset();
    WriteMacros(file);
    const std::string before = folder.Read("MY MACROS.KLX");
    Start();
    Wizard(c.Built, c.Result);
    // Called for its side effect: it takes away the codes sent during the start, so the comparison
    // below sees those of the wizard alone.
    Heard();
    host.ClearMessages();
    EXPECT_TRUE(editor->MacroMenu.Pick("&Wizards|&Type Text and Keystrokes"));
    EXPECT_FALSE(lockFreeDuringWizard);
    EXPECT_TRUE(LockFree());
    // Told is compared as a whole, so an extra code or a changed order fails as much as a missing
    // one.
    EXPECT_EQ(Heard(), c.Codes);
    std::vector<std::string> boxes;
    for (const forms::MessageBoxRequest& m : host.Messages()) boxes.push_back(m.Caption + ": " + m.Text);
    std::vector<std::string> want;
    for (const std::string& b : c.Boxes) want.push_back("Warning: " + b);
    EXPECT_EQ(boxes, want);
    std::vector<int> counts;
    for (int m = 6; m <= 9; ++m) counts.push_back(Record(m).MenuCount);
    EXPECT_EQ(counts, c.MenuItems);
    if (!c.Result.Saved) {
      // In the cancelled row the runner did put a macro into CurMacro. The unchanged bytes show
      // that this alone does not get it stored.
      EXPECT_EQ(folder.Read("MY MACROS.KLX"), before);
      continue;
    }
    // Stops the test here when the record is absent, since reading number 10 would make no sense
    // then.
    ASSERT_EQ(Records(), static_cast<std::size_t>(kNew));
    const TMacroRec stored = Record(kNew);
    EXPECT_EQ(stored.Nickname.View(), c.Built->Nickname.View());
    EXPECT_EQ(stored.Script, c.Built->Script);
    EXPECT_EQ(editor->SelectedMacro(), kNew);
    // The count in the shared block has to agree with the number of records in the file.
    EXPECT_EQ(editor->Glob().Get(hook::gd::MacroCount), kNew);
    if (c.Gains > 0) {
      const TMacroRec menu = Record(c.Gains);
      // New items go to the end. Menu 6 had one item, so its count is now 2 and MenuItems[1] must
      // be 10.
      EXPECT_EQ(menu.MenuItems[menu.MenuCount - 1u], kNew);
    }
  }
}

// Draws button faces over a plain red picture and then inspects the pixels. Any pixel in the
// picture's square that is not red means the caption ran over it.
TEST_F(QuickWizardsTest, AButtonsCaptionStandsBesideItsPictureNeverOnIt) {
  Start();
  QPixmap red(32, 32);
  red.fill(Qt::red);
  forms::PictureButton& button = editor->WizButtons.WizText;
  const std::array<std::array<std::string_view, 3>, 3> captions{{
      {"Set", "Display", "Resolution"}, {"Build", "From Other", "Macros"}, {"Dial-Up", "Network", ""}}};
  for (const auto& lines : captions) {
    SCOPED_TRACE(std::string(lines[1]));
    BuildButton(button, lines[0], lines[1], lines[2], red, QApplication::font());
    const QImage face = button.Glyph().toImage();
    // The picture is centred from top to bottom: on a face 48 pixels high it would start at row 8.
    const int top = (face.height() - 32) / 2;
    int unred = 0, drawn = 0;
    // The picture covers the columns 2 to 33, which gives the offset of 2 here. The caption is
    // looked for from column 36 on.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) unred += face.pixelColor(2 + x, top + y) != QColor(Qt::red);
    // The background is taken from the button's own palette, so the test does not depend on the
    // colours of the theme.
    const QColor ground = button.Widget()->palette().color(QPalette::Button);
    for (int y = 0; y < face.height(); ++y)
      for (int x = 36; x < face.width(); ++x) drawn += face.pixelColor(x, y) != ground;
    EXPECT_EQ(unred, 0);
    // Guards against a pass with no caption at all, which would leave the picture untouched as
    // well.
    EXPECT_GT(drawn, 20);
    // Nothing of the caption runs off the right edge.
    for (int y = 0; y < face.height(); ++y) EXPECT_EQ(face.pixelColor(face.width() - 1, y), ground) << y;
  }
}

TEST_F(QuickWizardsTest, AtFiveHundredMacrosTheWizardDoesNotOpen) {
  // Five places are left for the system macros that the written file also holds, so the total
  // stands exactly at the limit.
  WriteMacros(std::vector<TMacroRec>(hook::kMaxMacros - 5, Macro("m", Key("Ctrl+Q"))));
  const std::string before = folder.Read("MY MACROS.KLX");
  Start();
  Wizard(Macro("new", Key("Ctrl+W")), Saved());
  editor->WizButtons.WizText.Click();
  // The limit is checked before the wizard opens, so the user does not fill in pages for a macro
  // that cannot be stored.
  EXPECT_TRUE(kinds.empty());
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Caption + ": " + host.Messages()[0].Text,
            "Error: Maximum number of hot keys has been reached.  A macro cannot be added.");
  EXPECT_EQ(folder.Read("MY MACROS.KLX"), before);
  EXPECT_TRUE(LockFree());
}

TEST_F(QuickWizardsTest, ButtonsAndMenuItemsStartTheirKindsAndAMissingFacilityIsNamed) {
  Start();
  // A runner that builds nothing and answers with a cancel, so the loops can start wizard after
  // wizard without changing the file.
  Wizard(std::nullopt, {});
  // Every button shows its picture and lines, and starts its kind, as its menu item does.
  for (const QuickWizardChoice& c : QuickWizardChoices()) {
    SCOPED_TRACE(c.Kind);
    // The choice holds a pointer to a member of WizButtons, which is applied here to the window's
    // own set of buttons.
    forms::PictureButton& button = editor->WizButtons.*c.Button;
    // The caption is empty because the text is part of the picture. Setting it too would show the
    // words twice.
    EXPECT_EQ(button.Caption(), "");
    EXPECT_FALSE(button.Glyph().isNull());
    // The lines drawn into the picture are the button's name for a screen reader.
    std::string name;
    // Empty lines add no blank: "Dial-Up", "Network" and "" join to "Dial-Up Network".
    for (std::string_view line : c.Lines)
      if (!line.empty()) name += (name.empty() ? "" : " ") + std::string(line);
    EXPECT_EQ(button.Widget()->accessibleName().toStdString(), name);
    kinds.clear();
    button.Click();
    // Some choices have a menu item that does not start a wizard. For those Pick must answer
    // false, and the button's run is the single one recorded.
    EXPECT_TRUE(editor->MacroMenu.Pick("&Wizards|" + std::string(c.MenuItem)) == c.MenuRuns);
    EXPECT_EQ(kinds, (c.MenuRuns ? std::vector<int>{c.Kind, c.Kind} : std::vector<int>{c.Kind}));
  }
  EXPECT_EQ(editor->MyPage.PageCount(), 2);
  EXPECT_EQ(editor->PageWiz.Caption(), "&Quick Wizards");

  // The devices are switched while the editor is running, so the opener has to ask for the
  // facility at the moment of the click and not remember it from the start.
  auto& devices = desktop.Devices();
  struct Case {
    int Kind;
    std::function<void(bool)> Present;
    std::string Warning;
  };
  const std::vector<Case> cases = {
      {8, [&](bool on) { devices.Network.NetworkPresent = on; },
       "Network drive connections cannot be made on this computer.  Missing: network drives."},
      {12, [&](bool on) { devices.DialUp.Available = on; },
       "Dial-Up Connections cannot be performed on this computer. The necessary Windows files have not been "
       "installed.  Missing RASAPI32.DLL"},
      {15, [&](bool on) { devices.Cd.Available = on; }, "Audio CDs cannot be played on this computer.  Missing: a CD player."},
      {16, [&](bool on) { devices.VideoAvailable = on; },
       "Video clips cannot be played on this computer.  Missing: a video player."},
      {19, [&](bool on) { devices.System.WallpaperAvailable = on; },
       "The desktop wallpaper cannot be changed on this computer.  Missing: a desktop that takes its wallpaper from "
       "Keyloom."},
  };
  const auto& choices = QuickWizardChoices();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Kind);
    const auto choice = std::find_if(choices.begin(), choices.end(), [&](const auto& q) { return q.Kind == c.Kind; });
    ASSERT_NE(choice, choices.end());
    // Absent comes first and present second, which shows that a refusal leaves nothing behind that
    // blocks a later run.
    for (bool present : {false, true}) {
      c.Present(present);
      kinds.clear();
      host.ClearMessages();
      (editor->WizButtons.*choice->Button).Click();
      EXPECT_TRUE(editor->MacroMenu.Pick("&Wizards|" + std::string(choice->MenuItem)));
      EXPECT_EQ(kinds, (present ? std::vector<int>{c.Kind, c.Kind} : std::vector<int>{}));
      std::vector<std::string> boxes;
      for (const forms::MessageBoxRequest& m : host.Messages()) boxes.push_back(m.Caption + ": " + m.Text);
      // Two equal warnings when the facility is absent: one from the button and one from the menu
      // item.
      EXPECT_EQ(boxes, present ? std::vector<std::string>{} : std::vector<std::string>(2, "Warning: " + c.Warning));
    }
  }
  // Neither the refusals nor the cancelled runs may leave the lock taken.
  EXPECT_TRUE(LockFree());
}

// The real wizard behind the opener: the form loads its pages, refuses a
// page with its message and focus, and on Finish the macro it built is the
// new record; a cancel anywhere leaves the file as it was.
class QuickWizardRunTest : public QuickWizardsTest {
 protected:
  // Walks a wizard: `answer` fills each page as it shows; the walk stops on
  // `cancelOn` (Cancel) or when Next no longer moves (a refusal, or Finish).
  void Walk(std::function<void(wizard::TQuickWiz&, int page)> answer, int cancelOn = 0) {
    pages.clear();
    // The handler runs later, when the wizard opens, so the page function and the cancel page are
    // captured by value.
    host.OnModal<wizard::TQuickWiz>([this, answer, cancelOn](wizard::TQuickWiz& w) {
      // The limit of 30 steps ends the walk if the pages should lead round in a circle.
      for (int guard = 0; guard < 30 && w.ModalResult() == forms::mrNone; ++guard) {
        const int page = w.CurPage;
        // Recorded before the cancel is looked at, so the last entry names the page on which the
        // wizard was cancelled.
        pages.push_back(page);
        if (page == cancelOn) {
          w.CancelButton.Click();
          break;
        }
        answer(w, page);
        w.NextButton.Click();
        // Finish sets the modal result and so does not count as a refusal, even though the page
        // stays the same.
        if (w.ModalResult() == forms::mrNone && w.CurPage == page) {
          // Walk clears the list of pages but not this value, so it keeps the last refusal until
          // another one replaces it.
          stoppedOn = page;
          break;
        }
      }
      // After a refusal the form is still open. Without a result set here, its modal loop would
      // not end and the test would hang.
      if (w.ModalResult() == forms::mrNone) w.SetModalResult(forms::mrCancel);
    });
  }
  static void Choose(wizard::TQuickWiz& w, const char* radio) { w.Get<forms::RadioButton>(radio).SetChecked(true); }
  // Kind 1: a typed text on a hot key, global, with a nickname.
  static void TypedText(wizard::TQuickWiz& w, int page, const std::string& text, int code) {
    // Pages without a case keep what the wizard proposes, and the walk just presses Next on them.
    switch (page) {
      case 14: w.Get<forms::Memo>("P14MyMemo").SetText(text); break;
      case 2: Choose(w, "P2HotKey"); break;
      // The key list is indexed by the activation code itself, so the code serves as the row. The
      // stored macro is later checked for the same code.
      case 3: w.Get<forms::ListBox>("P3KeyList").SetItemIndex(code); break;
      case 7: Choose(w, "P7Global"); break;
      case 10: w.Get<forms::Edit>("P10Nick").SetText("hello"); break;
      default: break;
    }
  }
  std::vector<int> pages;
  int stoppedOn = 0;
};

TEST_F(QuickWizardRunTest, AWizardBuildsItsMacroIntoTheFileAndACancelChangesNothing) {
  Start();
  const int code = Key("Ctrl+Alt+T");

  // Cancel on a later page: nothing written, the lock given back.
  const std::string before = folder.Read("MY MACROS.KLX");
  // By page 10 the text, the key and the scope have been given, so the cancel comes when the macro
  // is nearly complete.
  Walk([code](wizard::TQuickWiz& w, int page) { TypedText(w, page, "Hello", code); }, 10);
  editor->WizButtons.WizText.Click();
  EXPECT_EQ(pages.back(), 10);
  EXPECT_EQ(folder.Read("MY MACROS.KLX"), before);
  EXPECT_TRUE(LockFree());

  // An empty text is refused on its page, with the focus in the text.
  host.ClearMessages();
  Walk([code](wizard::TQuickWiz& w, int page) { TypedText(w, page, "", code); });
  editor->WizButtons.WizText.Click();
  // The walk met the refusal on page 14 and then closed the wizard with a cancel, which is why the
  // file must still be as before.
  EXPECT_EQ(stoppedOn, 14);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Caption, "Error");
  EXPECT_EQ(folder.Read("MY MACROS.KLX"), before);

  // The whole walk: the pages the kind shows, then the new record.
  Heard();
  Walk([code](wizard::TQuickWiz& w, int page) { TypedText(w, page, "Hello", code); });
  editor->WizButtons.WizText.Click();
  // The text page comes second in spite of its number: pages are shown in the order of the kind,
  // not by counting up.
  EXPECT_EQ(pages, (std::vector<int>{1, 14, 2, 3, 7, 10}));
  // The five system macros and the new one.
  ASSERT_EQ(Records(), 6u);
  const TMacroRec made = Record(6);
  EXPECT_EQ(made.Script, "Hello");
  EXPECT_EQ(made.Activation, code);
  EXPECT_EQ(made.Nickname.View(), "hello");
  EXPECT_EQ(made.Scope, foundation::scGlobal);
  EXPECT_TRUE(LockFree());
  const Told heard = Heard();
  // Looks for the one code that makes LoomRun read the new record and leaves the rest open, as the
  // full order is covered by the opener's test.
  EXPECT_NE(std::find(heard.begin(), heard.end(), Code(TRunCommand::ReadRecord, 6)), heard.end());
}

TEST_F(QuickWizardRunTest, KindsWhoseFacilityThisDesktopHasBuildTheirMacros) {
  auto& devices = desktop.Devices();
  // The facilities are switched on before the start, as the opener turns these kinds away without
  // them.
  devices.Network.NetworkPresent = true;
  devices.DialUp.Available = true;
  devices.Cd.Available = true;
  devices.VideoAvailable = true;
  devices.System.WallpaperAvailable = true;
  // Small files with just a few leading bytes, so the paths entered in the wizard exist on disk.
  folder.Write("clip.avi", "RIFF");
  folder.Write("paper.bmp", "BM");
  Start();
  using Answer = std::function<void(wizard::TQuickWiz&)>;
  // The pointer is captured without copying the text, which holds because the callers pass string
  // literals.
  const auto choose = [](const char* radio) -> Answer { return [radio](wizard::TQuickWiz& w) { Choose(w, radio); }; };
  const auto file = [this](const char* radio, const char* edit, const char* name) -> Answer {
    return [this, radio, edit, name](wizard::TQuickWiz& w) {
      Choose(w, radio);
      w.Get<forms::Edit>(edit).SetText(folder.File(name));
    };
  };
  // Given is applied on the one page that belongs to the kind. The remaining pages are answered by
  // TypedText.
  struct Case {
    int Kind;
    int Page;
    Answer Given;
    std::string Script;
  };
  const std::vector<Case> cases = {
      // The wizard opens with "Display Connection Status" ticked.
      {8, 5, choose("P5Disconnect"), "<NWDPS:B:>"},
      {12, 27, choose("P27Hang"), "<HANG>"},
      {15, 42, choose("P42Play"), "<CDPLAY>"},
      {16, 24, file("P24Immed", "P24Path", "clip.avi"), "<AVII:" + folder.File("clip.avi") + ">"},
      {19, 23, file("P23Tiled", "P23Bit", "paper.bmp"), "<WALLT:" + folder.File("paper.bmp") + ">"},
  };
  // Raised before each walk, so the five macros get consecutive codes and no two share a hot key.
  int code = Key("Ctrl+Alt+A");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Kind);
    const std::size_t before = Records();
    ++code;
    // The row can be captured by reference because the wizard runs and closes within the same turn
    // of the loop.
    Walk([&c, code](wizard::TQuickWiz& w, int page) {
      if (page == c.Page) c.Given(w);
      TypedText(w, page, "", code);
    });
    editor->DoQuickWiz(c.Kind);
    // Records pile up over the rows, so the count is compared with the one before this run. On
    // failure the page that refused is printed.
    ASSERT_EQ(Records(), before + 1) << "stopped on page " << stoppedOn;
    EXPECT_EQ(Record(static_cast<int>(before + 1)).Script, c.Script);
  }
}

}  // namespace
}  // namespace editor
