// The window and program pickers on the simulated desktop: what they list,
// what may be chosen, and the installed programs scanned once per run.
#include <sys/stat.h>

#include <QPixmap>
#include <filesystem>
#include <cstdlib>
#include <map>

#include "DialogFixture.h"
#include "editor/commands/Pickers.h"
#include "editor/commands/WindowDialogs.h"
#include "editor/main/MainLink.h"
#include "editor/main/ProgramCache.h"
#include "tests/support/TempFolder.h"

namespace editor::commands::testing {
namespace {

// Drives the window and program pickers as modal dialogs on a simulated desktop. A test registers
// a handler for a dialog type with the host, and ShowModal then runs it in the user's place, so
// the handler has to be set first. A picker entry pairs the listed text with a refusal, which is
// empty when the entry may be chosen. SetUp supplies the processes and windows, while Install and
// Env give ProgramCache a private set of installed programs. PickerLink hands that cache to the
// dialogs that reach it through the main window.
const std::string kOutside = "This window title holds characters that macros cannot store.  Please choose another one.";

// The main window as far as the pickers ask it: the installed programs.
class PickerLink : public MainLink {
 public:
  explicit PickerLink(ProgramCache& cache) : cache_(cache) {}
  // The overrides other than InstalledPrograms abort, so a picker that starts to ask more of the
  // main window ends the run at once instead of working on an invented answer.
  foundation::TProgramContext& Program() override { std::abort(); }
  void PostToPlayer(foundation::TRunCommand, std::int32_t) override { std::abort(); }
  void NetworkSettingsApplied(bool, bool) override { std::abort(); }
  void ShowMailLog() override { std::abort(); }
  foundation::TMacroStore& Store() override { std::abort(); }
  int MacroCount() override { std::abort(); }
  bool FileInUse() override { std::abort(); }
  void ReleaseSyncFile(int) override { std::abort(); }
  bool ListEmpty() override { std::abort(); }
  int SelectedMacro() override { std::abort(); }
  void RefillList() override { std::abort(); }
  ListLayout CurrentLayout() override { std::abort(); }
  void AppearanceApplied(bool) override { std::abort(); }
  void SortApplied() override { std::abort(); }
  // Hands out the same cache on each call, so dialogs that share this link also share one scan.
  ProgramCache& InstalledPrograms() override { return cache_; }
  void DoWave(std::string_view) override { std::abort(); }
  const QPixmap& DefaultIcon(bool) override { std::abort(); }
  IconChoice ChooseIcon(std::string_view) override { std::abort(); }
  const hook::TGlobData& Table() override { std::abort(); }
  foundation::TMacroRec& CurrentMacro() override { std::abort(); }
  void SetSecWind(platform::Hwnd, bool) override { std::abort(); }
  void NewMacro() override { std::abort(); }
  bool AppendNewMacro() override { std::abort(); }
  void SetMacroActivation(int, std::uint16_t) override { std::abort(); }
  void SelectMacro(int) override { std::abort(); }
  void SetHotKeys() override { std::abort(); }

 private:
  // Not owned: the cache must outlive the link, so tests declare it first.
  ProgramCache& cache_;
};

class PickersTest : public DialogTest {
 protected:
  // One editor process owns four windows, two of which should be listed. xterm is added twice to
  // show that the program list keeps one entry per process, and "odd>name" gives it a name that is
  // listed but cannot be chosen.
  void SetUp() override {
    const std::uint32_t editor = desktop.AddProcess("gedit", "/usr/bin/gedit");
    Window(editor, "Untitled Document 1 - gedit, the text editor", true);
    Window(editor, "Invoices > 2026", true);
    Window(editor, "   ", true);         // blank: not listed
    Window(editor, "Hidden One", false);  // not visible: not listed
    desktop.AddProcess("xterm", "/usr/bin/xterm");
    desktop.AddProcess("xterm", "/usr/bin/xterm");
    desktop.AddProcess("odd>name", "/opt/odd>name");
    desktop.AddProcess("kworker/0:1");  // not ours to look into: not listed
  }
  // The windows differ only in owner, title and visibility, so size and class cannot be what keeps
  // one of them out of a list.
  void Window(std::uint32_t pid, std::string title, bool visible) {
    platform::WindowSpec spec;
    spec.Title = std::move(title);
    spec.ClassName = "Foreign";
    spec.Visible = visible;
    spec.Bounds = {0, 0, 200, 100};
    desktop.CreateWindow(pid, spec);
  }
  // The installed programs of a private data folder: entry name → program.
  void Install(const std::string& id, const std::string& name, const std::string& program) {
    std::filesystem::create_directories(tmp.File("bin"));
    // The program is a real file in the folder that Env() names as PATH, and the next line makes
    // it executable.
    tmp.Write("bin/" + program, "#!/bin/sh\n");
    ::chmod(tmp.File("bin/" + program).c_str(), 0755);
    std::filesystem::create_directories(tmp.File("apps/applications"));
    // Name is what the picker lists and Exec is what it returns, so tests give the two different
    // texts. Exec holds a bare file name without a folder.
    tmp.Write("apps/applications/" + id + ".desktop",
              "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + program + "\n");
  }
  foundation::EnvLookup Env() {
    // Captures the fixture, since the paths are worked out from tmp on each call. A cache built on
    // this lookup must not outlive the test.
    return [this](const char* name) -> std::optional<std::string> {
      // Only these three names have a value; others read as unset, so the programs of the machine
      // running the test stay out of the list. Install puts its entries in the "applications"
      // folder below XDG_DATA_HOME.
      const std::map<std::string, std::string> env = {
          {"XDG_DATA_HOME", tmp.File("apps")}, {"XDG_DATA_DIRS", tmp.File("none")}, {"PATH", tmp.File("bin")}};
      const auto it = env.find(name);
      return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  }
  // Finds the first exact match. The -1 for a missing text can go straight to SetItemIndex, where
  // it means that nothing is selected.
  static int IndexOf(const forms::ListBox& list, const std::string& text) {
    for (int i = 0; i < list.Count(); ++i)
      if (list.Item(i) == text) return i;
    return -1;
  }
  testsupport::TempFolder tmp;
};

TEST_F(PickersTest, TitlesOutsideTheCodePageOrHoldingTheCloseAreListedButRefused) {
  // The UTF-8 pairs C3 BC and C3 9F become the single bytes FC and DF. The literal is split before
  // "e" because e is a hex digit and would otherwise be read as part of the escape.
  EXPECT_EQ(TitleEntry("Gr\xC3\xBC\xC3\x9F" "e"), (PickEntry{"Gr\xFC\xDF" "e", ""}));
  // Each of the two characters takes three bytes in UTF-8 but is listed as one question mark, so
  // the text stays readable while the refusal keeps it from being chosen.
  EXPECT_EQ(TitleEntry("\xE6\x97\xA5\xE6\x9C\xAC x"), (PickEntry{"?? x", kOutside}));
  EXPECT_EQ(TitleEntry("a > b"), (PickEntry{"a > b", CommandDialog::SplitMessage(">")}));
  // A control byte is refused just as ">" is, with the message made for that byte.
  EXPECT_EQ(TitleEntry("a \x01 b").Refusal, CommandDialog::SplitMessage("\x01"));
  // Program names go through the same check for ">" as titles do.
  EXPECT_EQ(NameEntry("odd>name").Refusal, CommandDialog::SplitMessage(">"));
  EXPECT_EQ(NameEntry("xterm").Refusal, "");
}

TEST_F(PickersTest, RunningListsVisibleTitlesAndQueriedProgramsSorted) {
  auto texts = [](const std::vector<PickEntry>& entries) {
    std::vector<std::string> out;
    for (const PickEntry& e : entries) out.push_back(e.Text);
    return out;
  };
  const std::vector<std::string> titles = texts(RunningEntries(context.Platform(), true));
  // Two of the four windows remain: the title of blanks and the invisible window are left out. The
  // title holding ">" stays in, because refusing it is left to the moment of choosing.
  EXPECT_EQ(titles, (std::vector<std::string>{"Invoices > 2026", "Untitled Document 1 - gedit, the text editor"}));
  const std::vector<std::string> programs = texts(RunningEntries(context.Platform(), false));
  // The order ignores case: by plain bytes "LoomEdit" would come before "gedit". SetUp does not
  // add LoomEdit; it is already on the fixture's desktop. The kworker process, added without a
  // path, is missing.
  EXPECT_EQ(programs, (std::vector<std::string>{"gedit", "LoomEdit", "odd>name", "xterm", "xterm"}));
}

TEST_F(PickersTest, ConditionPickerReturnsTheSelectionAndRefusesWhatAMacroCannotHold) {
  struct Row {
    const char* Name;
    bool Windows;
    std::string Select;  // "" selects nothing
    bool Cancel;
    std::string Result;
    std::string Message;
  };
  const std::vector<Row> rows = {
      {"a window", true, "Untitled Document 1 - gedit, the text editor", false,
       "Untitled Document 1 - gedit, the text editor", ""},
      {"a program", false, "xterm", false, "xterm", ""},
      {"nothing selected", true, "", false, "", "No selection made.  Please correct or hit the cancel button."},
      {"a title holding >", true, "Invoices > 2026", false, "", CommandDialog::SplitMessage(">")},
      {"a program holding >", false, "odd>name", false, "", CommandDialog::SplitMessage(">")},
      {"cancel", false, "xterm", true, "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    host.ClearMessages();
    TDoSpecWind2 picker(context);
    picker.ListWindows = r.Windows;
    bool stayed = false;
    host.OnModal<TDoSpecWind2>([&](TDoSpecWind2& d) {
      EXPECT_EQ(d.Caption(), r.Windows ? "Set Title" : "Set Program");
      EXPECT_FALSE(d.ListProgs.Visible());  // no main window: no installed programs
      // A row with an empty Select matches no entry, as blank titles are not listed, so IndexOf
      // gives -1 and the selection is cleared.
      d.ProgList.SetItemIndex(IndexOf(d.ProgList, r.Select));
      (r.Cancel ? d.CancelButton : d.OkButton).Click();
      // A result still at mrNone after the click means that the dialog refused to close.
      stayed = d.ModalResult() == forms::mrNone;
      if (stayed) {
        EXPECT_TRUE(d.ProgList.Focused());
        // A refused dialog has to be cancelled here so that it ends. ResultText must then be empty
        // even though an entry was selected.
        d.CancelButton.Click();
      }
    });
    picker.ShowModal();
    EXPECT_EQ(picker.ResultText, r.Result);
    // Staying open and showing a message go together: a row without a message must close at the
    // first click, whether by OK or by Cancel.
    EXPECT_EQ(stayed, !r.Message.empty());
    EXPECT_EQ(host.Messages().empty() ? "" : host.Messages().back().Text, r.Message);
  }
}

TEST_F(PickersTest, MacroTitlePickerAsksToUseTheHighlightedEntryWhole) {
  const std::string longTitle = "Untitled Document 1 - gedit, the text editor";
  // Opens the dialog with a preset title and the on-top choice, lets act play the user, and
  // returns the closed dialog so that its result fields can be read. Messages are cleared first,
  // so later checks see only those of this showing.
  auto show = [&](std::function<void(TDoSpecWind&)> act) {
    host.ClearMessages();
    auto d = std::make_unique<TDoSpecWind>(context);
    d->TitleText = "preset";
    d->OnTopOnly = 1;
    host.OnModal<TDoSpecWind>([&](TDoSpecWind& f) {
      EXPECT_EQ(f.TheTitle.Text(), "preset");
      EXPECT_TRUE(f.OnTop.Checked());
      act(f);
      // Cancels a dialog that act left open, which is how the refused cases end.
      if (f.ModalResult() == forms::mrNone) f.CancelButton.Click();
    });
    d->ShowModal();
    return d;
  };
  // A double click takes the first 20 characters.
  auto d = show([&](TDoSpecWind& f) {
    f.ProgList.SetItemIndex(IndexOf(f.ProgList, longTitle));
    f.ProgListDblClick();
    // The 20 characters are "Untitled Document 1" and the space after it. The edit still holds
    // that space; it goes only at OK, which leaves 19 characters.
    EXPECT_EQ(f.TheTitle.Text(), longTitle.substr(0, 20));
    // Choosing Running replaces the preset on-top choice, so OnTopOnly goes from 1 to 0.
    f.Running.SetChecked(true);
    f.OkButton.Click();
  });
  EXPECT_EQ(d->TitleText, "Untitled Document 1");  // trimmed at OK
  EXPECT_EQ(d->OnTopOnly, 0);
  // An empty edit with a highlighted entry: Yes gives the whole entry.
  host.QueueAnswer(forms::mrYes);
  d = show([&](TDoSpecWind& f) {
    // Two spaces count as an empty title, so OK asks about the highlighted entry.
    f.TheTitle.SetText("  ");
    f.ProgList.SetItemIndex(IndexOf(f.ProgList, longTitle));
    f.OkButton.Click();
  });
  // The whole entry of 44 characters comes back, not the 20 that a double click would take.
  EXPECT_EQ(d->TitleText, longTitle);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "No window title has been entered.  \"" + longTitle +
                                         "\" is currently highlighted.  Would you like to use it?");
  // No keeps the dialog open; a highlighted title holding ">" is refused even after Yes.
  host.QueueAnswer(forms::mrNo);
  d = show([&](TDoSpecWind& f) {
    f.TheTitle.SetText("");
    // Entry 0 is "Invoices > 2026" in the sorted list. The No answer ends the attempt before that
    // title is taken.
    f.ProgList.SetItemIndex(0);
    f.OkButton.Click();
    EXPECT_EQ(f.ModalResult(), forms::mrNone);
    EXPECT_TRUE(f.TheTitle.Focused());
    // The second OK asks again, so it needs its own answer. This time Yes accepts the entry and
    // the check for ">" then refuses it.
    host.QueueAnswer(forms::mrYes);
    f.ProgList.SetItemIndex(IndexOf(f.ProgList, "Invoices > 2026"));
    f.OkButton.Click();
  });
  // Cancel gives an empty title, not the preset one.
  EXPECT_EQ(d->TitleText, "");
  EXPECT_EQ(host.Messages().back().Text, CommandDialog::SplitMessage(">"));
  // Nothing typed or highlighted.
  d = show([&](TDoSpecWind& f) {
    f.TheTitle.SetText("");
    // With nothing highlighted there is no entry to offer, so the message is a plain error and no
    // answer is queued.
    f.ProgList.SetItemIndex(-1);
    f.OkButton.Click();
  });
  EXPECT_EQ(host.Messages().back().Text, "No window title has been entered.  Please correct.");
  // A typed title is looked for as written: letters the file lacks are refused.
  d = show([&](TDoSpecWind& f) {
    TypeUnicode(f.TheTitle, QString::fromUtf8("\u041E\u043B\u044C\u0433\u0430 x"));
    f.OkButton.Click();
    EXPECT_EQ(f.ModalResult(), forms::mrNone);
    EXPECT_TRUE(f.TheTitle.Focused());
  });
  EXPECT_EQ(d->TitleText, "");
  // Stops the test here if there is no message, because calling back() on an empty list is
  // undefined.
  ASSERT_FALSE(host.Messages().empty()) << "the title was taken";
  // The refusal names the five Cyrillic letters in the order typed; the space and the "x" can be
  // stored and are not named.
  EXPECT_EQ(host.Messages().back().Text, TitleRefusal("U+041E, U+043B, U+044C, U+0433, U+0430"));
}

TEST_F(PickersTest, InstalledProgramsAreScannedOncePerRunAndCancelGivesNothing) {
  Install("ed", "Text Editor", "ed-prog");
  ProgramCache cache(Env());
  PickerLink link(cache);
  // Each call opens a new picker on the same cache, so whatever stays the same between calls comes
  // from the cache and not from the dialog.
  auto pick = [&](std::function<void(TDoAllProgs&)> act) {
    host.ClearMessages();
    TDoAllProgs picker(context, cache);
    host.OnModal<TDoAllProgs>([&](TDoAllProgs& d) {
      act(d);
      if (d.ModalResult() == forms::mrNone) d.CancelButton.Click();
    });
    picker.ShowModal();
    return std::pair{picker.Accepted, picker.ProgramName};
  };
  EXPECT_EQ(pick([](TDoAllProgs& d) {
              EXPECT_EQ(d.ProgBox.Items(), std::vector<std::string>{"Text Editor"});
              d.ProgBox.SetItemIndex(0);
              d.OkButton.Click();
            }),
            std::pair(true, std::string("ed-prog")));
  // A program installed meanwhile is not seen until the editor runs again.
  Install("term", "Another Term", "term>x");
  EXPECT_EQ(pick([](TDoAllProgs& d) {
              // The second program is already on disk, yet the list is unchanged because the cache
              // keeps its first scan.
              EXPECT_EQ(d.ProgBox.Items(), std::vector<std::string>{"Text Editor"});
              d.ProgBox.SetItemIndex(-1);
              d.OkButton.Click();  // nothing selected
            }),
            std::pair(false, std::string()));
  // The message can still be read after the picker has closed, because pick clears the messages
  // only when it starts.
  EXPECT_EQ(host.Messages().back().Text, "No program selected.  Please select one.");
  EXPECT_EQ(pick([](TDoAllProgs& d) {
              d.ProgBox.SetItemIndex(0);
              d.CancelButton.Click();
            }),
            std::pair(false, std::string()));
  // A fresh run lists both; the one whose program holds ">" cannot be chosen.
  ProgramCache again(Env());
  TDoAllProgs picker(context, again);
  host.OnModal<TDoAllProgs>([&](TDoAllProgs& d) {
    EXPECT_EQ(d.ProgBox.Items(), (std::vector<std::string>{"Another Term", "Text Editor"}));
    // Entry 0 is now "Another Term", whose program is "term>x". The name shown is harmless; it is
    // the program behind it that gets refused.
    d.ProgBox.SetItemIndex(0);
    d.OkButton.Click();
    EXPECT_EQ(d.ModalResult(), forms::mrNone);
    d.CancelButton.Click();
  });
  picker.ShowModal();
  EXPECT_EQ(host.Messages().back().Text, CommandDialog::SplitMessage(">"));

  // The wait dialog and the program picker reach the same list through the main window.
  TDoWaitWin wait(context);
  // The link still holds the first cache, so entry 0 is "Text Editor" here, although the newer
  // cache lists "Another Term" first.
  wait.Link = &link;
  wait.UseDefaults = true;
  // Set before the wait dialog is shown, because Button1 opens this picker from inside that
  // dialog's own handler.
  host.OnModal<TDoAllProgs>([](TDoAllProgs& d) {
    d.ProgBox.SetItemIndex(0);
    d.OkButton.Click();
  });
  host.OnModal<TDoWaitWin>([](TDoWaitWin& d) {
    d.WaitProg.SetChecked(true);
    // Brings the buttons in line with the chosen kind of wait, so that Button1 is enabled before
    // it is clicked.
    d.EnableDisable();
    EXPECT_TRUE(d.Button1.Enabled());
    d.Button1.Click();
    d.OkButton.Click();
  });
  wait.ShowModal();
  // The token carries the program, "ed-prog", and not the listed name "Text Editor".
  EXPECT_EQ(wait.TokenText, "<WAITPROG:010:ed-prog>");
  TDoSpecWind2 condition(context);
  condition.ListWindows = false;
  condition.Link = &link;
  host.OnModal<TDoSpecWind2>([](TDoSpecWind2& d) {
    EXPECT_TRUE(d.ListProgs.Visible());
    // The picker handler set for the wait dialog serves here again. No OK follows: choosing an
    // installed program is enough to set the result.
    d.ListProgs.Click();
  });
  condition.ShowModal();
  EXPECT_EQ(condition.ResultText, "ed-prog");
}

}  // namespace
}  // namespace editor::commands::testing
