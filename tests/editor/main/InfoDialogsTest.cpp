// Quick info, the category dialogs and the password prompt: a macro or a
// category list becomes the texts shown, and what the user types becomes the
// dialog's result or its error box.
#include "editor/main/InfoDialogs.h"

#include <QLineEdit>

#include <filesystem>

#include "editor/commands/KeptText.h"
#include "foundation/Cipher.h"
#include "foundation/HotKeys.h"
#include "tests/editor/main/LinkFixture.h"

namespace editor {
namespace {

using namespace foundation;

// Adds two helpers to the link fixture: one makes a password guard that the code under test can
// decipher, the other runs a quick info window and brings back its texts. The fixture is itself
// the main window's link, so a test passes *this where a dialog wants that window.
class InfoDialogsTest : public LinkFixture {
 protected:
  // Enciphers with the same ctx.Settings that MacroPassword is given later, so the token deciphers
  // back to the password. A cipher failure marks the test as failed but still returns a token, so
  // the test goes on.
  std::string PassToken(std::string_view password) {
    TBrisEncryption cipher;
    base::ShortString<> text;
    EXPECT_EQ(EncryptIt(cipher, ctx.Settings, password, text), TCipherResult::Ok);
    return "<PASSP:" + std::string(text.View()) + ">";
  }
  struct Shown {
    std::string Lab1, Line1, Line3, Memo;
    bool MemoVisible = true;
  };
  // The texts are copied while the form is modal, and the OK click then ends the run. The handler
  // fills a local through a reference, which works because ShowModal returns before that local
  // goes.
  Shown QuickInfo(const TMacroRec& m) {
    Shown out;
    TQuickInfo form(context, *this, m);
    // Has to be registered before ShowModal, because the handler acts while that call is still
    // running.
    host.OnModal<TQuickInfo>([&](TQuickInfo& f) {
      out = {f.Lab1.Caption(), f.Line1.Caption(), f.Line3.Caption(), f.Line6.Text(), f.Line6.Visible()};
      f.OkButton.Click();
    });
    form.ShowModal();
    return out;
  }
};

// Each record gets the title and the script, even where the window must not show them: global rows
// are expected to read "GLOBAL" without "Editor", and the two menu rows to have no script.
TMacroRec Rec(TActivationCode activation, TScopeCode scope) {
  TMacroRec m;
  m.Activation = activation;
  m.Scope = scope;
  m.Title = "Editor";
  m.Script = "<TYPE:hello>";
  return m;
}

TEST_F(InfoDialogsTest, QuickInfoRows) {
  TMacroRec part = Rec(acMouseClick, scGlobal);
  // With MouseByPart set, AreaTop holds the code of a window part instead of a coordinate, so this
  // row reads "Window Part: Title Bar" where the next one lists four numbers. Button 3 reads as
  // right, button 1 as left.
  part.MouseByPart = 1, part.AreaTop = wpTitleBar, part.MouseButton = 3;
  TMacroRec area = Rec(acMouseClick, scWindow);
  area.AreaTop = 10, area.AreaLeft = 20, area.AreaBottom = 30, area.AreaRight = 40, area.MouseButton = 1;
  area.TopmostOnly = 1;
  TMacroRec snip = Rec(acSnipword, scProgram);
  snip.Snipword = "sig";
  TMacroRec timed = Rec(acTimedMacro, scGlobal);
  timed.SchedKind = skAtStartUp;
  // A disabled line as the file keeps it: its end is byte 2, which has no glyph.
  TMacroRec disabled = Rec(static_cast<TActivationCode>(HotKeyCodeOfName("Ctrl+Alt+G")), scGlobal);
  // The hex escape ends at 02 only because "g" is no hex digit; a text starting with a digit or a
  // letter from a to f would be taken into it. The byte is expected to show as ">", so the memo
  // has ">>": one closes the delay, the other the disabled line.
  disabled.Script = "<DIS:<DELAY:00.66>\x02good morning all";
  struct Case {
    TMacroRec Macro;
    Shown Want;
  };
  // Activation 0 is a real hot key, Ctrl+A, and must not be taken for "none", which is acNone. The
  // last two rows expect an empty, hidden memo although Rec gave them a script.
  const std::vector<Case> cases = {
      {part, {"Mouse Click:", "Window Part: Title Bar (Right Button)", "GLOBAL", "<TYPE:hello>", true}},
      {area,
       {"Mouse Click:", "Top: 10 Left: 20 Bottom: 30 Right: 40 (Left Button)", "Editor \"Window\" (Topmost Only)",
        "<TYPE:hello>", true}},
      {snip, {"Snipword:", "sig", "Editor \"Program\" (If Running)", "<TYPE:hello>", true}},
      {timed, {"Timed Macro:", "At Startup", "GLOBAL", "<TYPE:hello>", true}},
      {Rec(0, scGlobal), {"Hot Key:", "Ctrl+A", "GLOBAL", "<TYPE:hello>", true}},
      {disabled, {"Hot Key:", "Ctrl+Alt+G", "GLOBAL", "<DIS:<DELAY:00.66>>good morning all", true}},
      {Rec(acNone, scPopupMenu), {"None", "", "Popup Menu", "", false}},
      {Rec(acFloatingMenu, scFloatingMenu), {"Floating Menu", "", "Floating Menu", "", false}},
  };
  for (const Case& c : cases) {
    const Shown got = QuickInfo(c.Macro);
    SCOPED_TRACE(c.Want.Line1);
    EXPECT_EQ(got.Lab1, c.Want.Lab1);
    EXPECT_EQ(got.Line1, c.Want.Line1);
    EXPECT_EQ(got.Line3, c.Want.Line3);
    EXPECT_EQ(got.Memo, c.Want.Memo);
    EXPECT_EQ(got.MemoVisible, c.Want.MemoVisible);
  }
}

// MAIN and MENU name built-in icons, a name with no file falls back to the macro icon, and a file
// that exists gives its full path.
TEST_F(InfoDialogsTest, QuickInfoIcons) {
  temp.Write("data/Icons/GOOD.PNG", "");
  QPixmap(8, 8).save(QString::fromStdString(temp.File("data/Icons/GOOD.PNG")), "PNG");
  const std::vector<std::pair<std::string, TMacroIcon>> cases = {
      {"MAIN", {TMacroIcon::DefaultMacro, {}}},
      {"MENU", {TMacroIcon::DefaultMenu, {}}},
      {"MISSING.ICO", {TMacroIcon::DefaultMacro, {}}},
      {"GOOD.PNG", {TMacroIcon::File, temp.File("data/Icons/GOOD.PNG")}},
  };
  for (const auto& [name, icon] : cases) {
    TMacroRec m = Rec(acNone, scGlobal);
    m.IconName = name;
    TQuickInfo form(context, *this, m);
    host.OnModal<TQuickInfo>([](TQuickInfo& f) { f.OkButton.Click(); });
    form.ShowModal();
    // The form outlives its modal run, so the icon can still be read after OK.
    EXPECT_EQ(form.Icon, icon) << name;
  }
}

TEST_F(InfoDialogsTest, QuickInfoHidesAGuardedScriptUntilThePasswordIsGiven) {
  TMacroRec m = Rec(acNone, scGlobal);
  m.Script = PassToken("Secret") + "<TYPE:pin 1234>";
  TQuickInfo form(context, *this, m);
  std::vector<std::string> topics;
  context.ShowHelp = [&](forms::Form&, std::string_view topic) { topics.emplace_back(topic); };
  host.OnModal<TQuickInfo>([&](TQuickInfo& f) {
    EXPECT_EQ(f.Line6.Text(), "");
    EXPECT_TRUE(f.ShowScript.Visible());
    // The prompt opens inside the ShowScript click, while quick info is still modal, so its
    // handler is registered from within the outer one, and anew before the second click.
    host.OnModal<TDoPassSecurity>([](TDoPassSecurity& p) {
      p.Password.SetText("secret");  // the case counts
      p.OkButton.Click();
      // A wrong password leaves the prompt open, which is why Help and Cancel can still be clicked
      // on it.
      EXPECT_TRUE(p.Visible());
      p.HelpButton.Click();
      p.CancelButton.Click();
    });
    f.ShowScript.Click();
    EXPECT_EQ(f.Line6.Text(), "");
    host.OnModal<TDoPassSecurity>([](TDoPassSecurity& p) {
      // Blanks around the password are dropped before it is compared, so this matches "Secret".
      p.Password.SetText("  Secret ");
      p.OkButton.Click();
    });
    f.ShowScript.Click();
    // The whole script appears, guard token included, and the button that revealed it goes away.
    EXPECT_EQ(f.Line6.Text(), m.Script);
    EXPECT_FALSE(f.ShowScript.Visible());
    f.OkButton.Click();
  });
  form.ShowModal();
  // One box in all: the wrong password raises it, while cancelling and the right password add
  // none.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Incorrect Password Entered."});
  EXPECT_EQ(topics, std::vector<std::string>{"Password Security"});
}

// No value means the script has no guard; an empty string means it has one whose password is
// empty. Callers have to keep the two apart.
TEST_F(InfoDialogsTest, MacroPasswordReadsTheFirstToken) {
  EXPECT_EQ(MacroPassword(ctx.Settings, "<TYPE:x>"), std::nullopt);
  // The guard may stand after other commands, and of two guards the first one counts.
  EXPECT_EQ(MacroPassword(ctx.Settings, "<TYPE:a>" + PassToken("pw") + PassToken("other")), "pw");
  EXPECT_EQ(MacroPassword(ctx.Settings, "<PASSP:"), "");  // an empty password
  // A guard that does not decipher asks for a character no one can type.
  const std::optional<std::string> damaged = MacroPassword(ctx.Settings, "<PASSP:z>");
  // Stops the test here when there is no value, since the next line dereferences it.
  ASSERT_TRUE(damaged);
  EXPECT_NE(damaged->find('\x01'), std::string::npos);
}

TEST_F(InfoDialogsTest, CategoryDialogs) {
  TDoCategory name(context);
  host.OnModal<TDoCategory>([](TDoCategory& f) {
    // Blanks alone count as no name: OK raises the error box, puts the focus back in the field and
    // leaves the dialog open, so the same handler can type again. The blanks around " Work " are
    // then trimmed.
    f.CatName.SetText("   ");
    f.OkButton.Click();
    EXPECT_TRUE(f.CatName.Focused());
    f.CatName.SetText(" Work ");
    f.OkButton.Click();
  });
  EXPECT_EQ(name.ShowModal(), forms::mrOk);
  EXPECT_EQ(name.CategoryName, "Work");

  TCategoryList none;  // only the two fixed entries
  TChooseCategory choose(context, none);
  host.OnModal<TChooseCategory>([](TChooseCategory& f) {
    // The fixed entries are not offered for choosing, so OK has nothing selected and raises its
    // error. The dialog stays open until Cancel ends it.
    EXPECT_EQ(f.CatList.Count(), 0);
    f.OkButton.Click();
    f.CancelButton.Click();
  });
  EXPECT_EQ(choose.ShowModal(), forms::mrCancel);
  EXPECT_EQ(choose.ChosenCategory, "");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error: No name has been entered for the category.",
                                               "Error: No category has been selected."}));

  // Letters the macro file has no byte for are asked about: No keeps the
  // name to correct, Yes takes it as the file holds it.
  host.ClearMessages();
  TDoCategory unkept(context);
  host.OnModal<TDoCategory>([this](TDoCategory& f) {
    // Set through the Qt widget so that the text arrives as Unicode. U+00E9 has a byte in the
    // macro file, 0xE9, while U+0416 has none and ends up as "?".
    static_cast<QLineEdit*>(f.CatName.Widget())->setText(QString::fromUtf8("D\u00E9p \u0416"));
    // Queued ahead of the click, because the question is asked and answered inside it.
    host.QueueAnswer(forms::mrNo);
    f.OkButton.Click();
    EXPECT_EQ(f.ModalResult(), forms::mrNone);
    EXPECT_TRUE(f.CatName.Focused());
    host.QueueAnswer(forms::mrYes);
    f.OkButton.Click();
  });
  EXPECT_EQ(unkept.ShowModal(), forms::mrOk);
  EXPECT_EQ(unkept.CategoryName, "D\xE9p ?");
  // No leaves the name as typed, so the second OK asks the very same question. It names U+0416
  // alone, as the other letters can be kept.
  const std::string ask = "Warning: " + commands::UnkeptQuestion("The name", "a macro", "U+0416");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{ask, ask}));
}

// Three runs share one message list: the guide missing, then present, then present but impossible
// to open. The count of boxes therefore goes 1, 1, 2.
TEST_F(InfoDialogsTest, TutorialNotice) {
  TUserManual missing(context, ctx.ProgDir);
  // The notice says where the guide is, to be opened by hand too.
  EXPECT_EQ(missing.Note2.Caption(), "The tutorial is the file " + ctx.ProgDir + "/help/KLTUT.PDF.");
  host.OnModal<TUserManual>([](TUserManual& f) { f.OkButton.Click(); });
  missing.ShowModal();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: The Tutorial / User Manual could not be located.  Please make "
                                              "sure that it was installed."});
  // The guide ships with the help pages.
  const std::string guide = temp.File("data/help/KLTUT.PDF");
  std::filesystem::create_directories(temp.File("data/help"));
  temp.Write("data/help/KLTUT.PDF", "%PDF");
  TUserManual present(context, ctx.ProgDir);
  present.ShowModal();
  const auto opened = desktop.Effects().Of<platform::sim::DocumentOpenEffect>();
  // Exactly one, so the run with the guide missing did not try to open anything.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].Target, guide);
  EXPECT_EQ(Boxes().size(), 1u);

  // A desktop with nothing to show it says so, naming the file.
  platform::sim::LaunchPlan fails;
  fails.Fails = true;
  // The failure is planned for this exact path and after the successful run, so it touches only
  // the last one.
  desktop.Processes().PlanOpenDocument(guide, fails);
  TUserManual unshown(context, ctx.ProgDir);
  unshown.ShowModal();
  ASSERT_EQ(Boxes().size(), 2u);
  // Finding the text at position 0 makes this a test of the beginning only; the reason after the
  // colon is left open and printed on failure.
  EXPECT_EQ(Boxes()[1].rfind("Error: The Tutorial / User Manual \"" + guide + "\" could not be opened: ", 0), 0u)
      << Boxes()[1];
}

}  // namespace
}  // namespace editor
