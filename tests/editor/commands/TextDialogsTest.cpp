// Clipboard, enciphered text, password protection and program launch (the
// dialogs that need a real file or the cipher): state → token or
// message and focus; secrets reopen deciphered into masked edits.
#include <QLineEdit>
#include <fstream>

#include "DialogFixture.h"
#include "editor/commands/WindowDialogs.h"
#include "tests/support/TempFolder.h"

namespace editor::commands::testing {
namespace {

// Each table drives one dialog type: a row's lambda sets the controls, and the row then states
// either the token expected or the error message with the control that must hold focus. Single
// runs look at what a table cannot, namely layout, result fields read after closing, yes/no
// answers and the opening of a document. Reopening tests go the other way, from a token through
// MatchToken and ReadToken into PresetFromToken. The tests share a temporary file that exists
// before each body runs, and Cipher, which builds expected secrets from the fixture's own cipher
// and settings.
class TextDialogsTest : public DialogTest {
 protected:
  testsupport::TempFolder folder;
  // Must stay declared below folder: members are initialized in declaration order, and this one
  // reads folder.Path().
  std::string file = folder.Path() + "/notes.txt";
  // The temporary stream is closed at the end of the statement, so the file is on disk before a
  // dialog looks for it.
  void SetUp() override { std::ofstream(file) << "x"; }

  // Expected tokens are compared byte for byte, so enciphering the same text twice with the same
  // settings has to give the same result. A failed encryption marks the test as failed but still
  // returns what out holds.
  std::string Cipher(std::string_view plain) {
    base::ShortString<> out;
    EXPECT_EQ(foundation::EncryptIt(cipher, settings, plain, out), foundation::TCipherResult::Ok);
    return out.Str();
  }
};

TEST_F(TextDialogsTest, ClipboardTable) {
  auto pick = [](forms::RadioButton TDoClipboard::*radio, std::string path = "") {
    // Captures by copy, because the returned lambda runs long after the arguments of pick are
    // gone.
    return [=](TDoClipboard& d) {
      (d.*radio).SetChecked(true);
      d.ProgPath.SetText(path);
    };
  };
  // Blanks around a path are dropped before it is checked and written. The copy commands demand an
  // existing file, while saving and appending accept a name that need not exist yet and refuse
  // only a blank one.
  const std::vector<Case<TDoClipboard>> cases = {
      {"start", pick(&TDoClipboard::StartClip), "<BEGCLIP>"},
      {"end", pick(&TDoClipboard::EndClip), "<ENDCLIP>"},
      {"copy", pick(&TDoClipboard::CopyCommand), "<CLIPC>"},
      {"paste", pick(&TDoClipboard::PasteCommand), "<CLIPP>"},
      {"type", pick(&TDoClipboard::TypeText), "<CLIPTYPE>"},
      {"type ignoring line ends",
       [](TDoClipboard& d) {
         d.TypeText.SetChecked(true);
         d.IgnoreCR.SetChecked(true);
       },
       "<CLIPTYPEI>"},
      {"copy a text file", pick(&TDoClipboard::CopyFile, " " + file + " "), "<CLIPF:" + file + ">"},
      {"copy a picture", pick(&TDoClipboard::CopyBit, file), "<CLIPB:" + file + ">"},
      {"copy a missing file", pick(&TDoClipboard::CopyFile, file + "x"), "",
       "Specified Text File does not exist.  Please correct.", At(&TDoClipboard::ProgPath)},
      {"copy a missing picture", pick(&TDoClipboard::CopyBit, file + "x"), "",
       "Specified Bitmap File does not exist.  Please correct.", At(&TDoClipboard::ProgPath)},
      {"save text", pick(&TDoClipboard::SaveText, "/tmp/out.txt"), "<CLIPST:/tmp/out.txt>"},
      {"append text", pick(&TDoClipboard::AppendText, "a.txt"), "<CLIPAT:a.txt>"},
      {"save a picture asking at run time",
       [](TDoClipboard& d) {
         d.SaveBit.SetChecked(true);
         // No path is typed here: with the prompt chosen, the token carries :PROMPT: where the
         // file name would stand.
         d.SavePrompt.SetChecked(true);
       },
       "<CLIPSG::PROMPT:>"},
      {"save with no name", pick(&TDoClipboard::SaveText, "  "), "", "No file name specified.  Please correct.",
       At(&TDoClipboard::ProgPath)},
  };
  RunTable<TDoClipboard>(cases);
  Limits<TDoClipboard>(cases);
}

TEST_F(TextDialogsTest, ClipboardKindsAndLayout) {
  Run<TDoClipboard>(
      DefaultOpen<TDoClipboard>,
      [](TDoClipboard& d) {
        EXPECT_FALSE(d.PathPanel.Visible());
        // The button row inside the window.
        EXPECT_EQ(d.ClientHeight(), 321);
        // Choosing a save command brings up the path panel and puts the OK button at 349, which is
        // below the whole client height of 321 checked a moment before.
        d.SaveText.SetChecked(true);
        EXPECT_TRUE(d.PathPanel.Visible());
        EXPECT_EQ(d.OkButton.Top(), 349);
        // A name asked for at run time makes the typed path pointless, so the edit is disabled.
        d.SavePrompt.SetChecked(true);
        EXPECT_FALSE(d.ProgPath.Enabled());
        // The last choice decides the result: Kind and IgnoreCRLF, read after closing, belong to
        // TypeText and not to the SaveText chosen earlier.
        d.TypeText.SetChecked(true);
        d.IgnoreCR.SetChecked(true);
      },
      {},
      [](TDoClipboard& d) {
        EXPECT_EQ(d.Kind, 8);
        EXPECT_EQ(d.IgnoreCRLF, 1);
      });
}

TEST_F(TextDialogsTest, EncryptTable) {
  const std::string plain = "open sesame";
  // Blanks around the text are trimmed before enciphering. The limit is tested from both sides:
  // 126 characters give a token, 127 are refused with focus on the password.
  const std::vector<Case<TDoEncrypt>> cases = {
      {"typed", [&](TDoEncrypt& d) { d.Password.SetText(" " + plain + " "); }, "<ETEXT:" + Cipher(plain) + ">"},
      {"into T7",
       [&](TDoEncrypt& d) {
         d.Password.SetText(plain);
         d.UseVar.SetChecked(true);
         // The list counts from 0 and the token from 1 with two digits, so index 6 is written as
         // 07.
         d.VarName.SetItemIndex(6);
       },
       "<ETEXT2:07:" + Cipher(plain) + ">"},
      {"no variable",
       [](TDoEncrypt& d) {
         d.UseVar.SetChecked(true);
         // Index -1 clears the selection, which is the only way to reach the refusal for a missing
         // variable.
         d.VarName.SetItemIndex(-1);
       },
       "", "No variable selected.  Please choose one.", At(&TDoEncrypt::VarName)},
      // Built cut, the cipher would decipher to another text: refused instead.
      {"too long for its token", [](TDoEncrypt& d) { d.Password.SetText(std::string(127, 'p')); }, "",
       std::string(foundation::CipherResultText(foundation::TCipherResult::TooLong)), At(&TDoEncrypt::Password)},
      {"longest that fits", [](TDoEncrypt& d) { d.Password.SetText(std::string(126, 'p')); },
       "<ETEXT:" + Cipher(std::string(126, 'p')) + ">"},
  };
  RunTable<TDoEncrypt>(cases);
}

TEST_F(TextDialogsTest, EncryptedTextReopensDecipheredAndMasked) {
  const std::string token = "<ETEXT2:07:" + Cipher("secret") + ">";
  const foundation::TokenMatch m = foundation::MatchToken(token, 0);
  TDoEncrypt dlg(context, link);
  // ASSERT, because the checks below mean nothing if the dialog did not take the token.
  ASSERT_TRUE(dlg.PresetFromToken(foundation::ReadToken(token, 0, m)));
  EXPECT_EQ(dlg.Password.Text(), "secret");
  EXPECT_TRUE(dlg.UseVar.Checked());
  // The way back from token to list: 07 becomes index 6 again.
  EXPECT_EQ(dlg.VarIndex, 6);
  // The echo mode is a property of the Qt widget, so the test reaches through the wrapper. The
  // static_cast holds only while the edit is built on a QLineEdit.
  EXPECT_EQ(static_cast<QLineEdit*>(dlg.Password.Widget())->echoMode(), QLineEdit::Password);
}

TEST_F(TextDialogsTest, PasswordTable) {
  auto typed = [](std::string a, std::string b) {
    return [=](TDoPassProtect& d) {
      d.Password.SetText(a);
      d.Pass2.SetText(b);
    };
  };
  // The two entries are compared after trimming but with case, so " Tiger " matches "Tiger" while
  // "tiger" does not. Two empty entries are a valid choice and give a token with nothing after the
  // colon.
  const std::vector<Case<TDoPassProtect>> cases = {
      {"matching", typed(" Tiger ", "Tiger"), "<PASSP:" + Cipher("Tiger") + ">"},
      {"empty", typed("", ""), "<PASSP:>"},
      {"case differs", typed("Tiger", "tiger"), "", "Typed in passwords do not match.  Please Renter.",
       At(&TDoPassProtect::Password)},
      {"too long", typed(std::string(127, 'x'), std::string(127, 'x')), "",
       std::string(foundation::CipherResultText(foundation::TCipherResult::TooLong)), At(&TDoPassProtect::Password)},
  };
  RunTable<TDoPassProtect>(cases);
  // A refused confirmation is emptied.
  Run<TDoPassProtect>(DefaultOpen<TDoPassProtect>, typed("a", "b"), {},
                      [](TDoPassProtect& d) { EXPECT_EQ(d.Pass2.Text(), ""); });
}

TEST_F(TextDialogsTest, PasswordReopensIntoBothMaskedEdits) {
  const std::string token = "<PASSP:" + Cipher("Tiger") + ">";
  TDoPassProtect dlg(context, link);
  ASSERT_TRUE(dlg.PresetFromToken(foundation::ReadToken(token, 0, foundation::MatchToken(token, 0))));
  EXPECT_EQ(dlg.Password.Text(), "Tiger");
  // The confirmation is filled too; left empty, it would differ from the password, and pressing OK
  // on an untouched dialog would be refused.
  EXPECT_EQ(dlg.Pass2.Text(), "Tiger");
  EXPECT_EQ(static_cast<QLineEdit*>(dlg.Pass2.Widget())->echoMode(), QLineEdit::Password);
}

}  // namespace
}  // namespace editor::commands::testing

namespace editor::commands::testing {
namespace {

TEST_F(TextDialogsTest, TextInsertTable) {
  const std::vector<Case<TDoTextInsert>> cases = {
      {"existing file", [this](TDoTextInsert& d) { d.ProgPath.SetText(" " + file + " "); }, "<TFILE:" + file + ">"},
  };
  RunTable<TDoTextInsert>(cases);
  Limits<TDoTextInsert>(cases);
}

TEST_F(TextDialogsTest, AMissingTextFileIsKeptOnlyWhenTheUserSaysSo) {
  // A name next to the real file that no test creates, so it is sure to be missing.
  const std::string missing = file + ".gone";
  auto type = [&](TDoTextInsert& d) { d.ProgPath.SetText("  " + missing + " "); };
  // Answers are queued before the run because the message box appears while OK is being handled.
  // Yes means going back to correct the path, so the dialog stays open.
  host.QueueAnswer(forms::mrYes);  // "Do you wish to correct?"
  Outcome got = Run<TDoTextInsert>(DefaultOpen<TDoTextInsert>, type, At(&TDoTextInsert::ProgPath));
  EXPECT_FALSE(got.Closed);
  EXPECT_TRUE(got.FocusOnTarget);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "Specified Path and Program does not exist.  Do you wish to correct?");
  EXPECT_EQ(host.Messages()[0].Caption, "Warning");
  EXPECT_EQ(host.Messages()[0].Buttons, forms::MessageButtons::YesNo);

  // No keeps the missing path: the dialog closes, and both FileName and the token hold it without
  // the outer blanks.
  host.QueueAnswer(forms::mrNo);
  got = Run<TDoTextInsert>(DefaultOpen<TDoTextInsert>, type, {},
                           [&](TDoTextInsert& d) { EXPECT_EQ(d.FileName, missing); });
  EXPECT_EQ(got.Token, "<TFILE:" + missing + ">");
}

TEST_F(TextDialogsTest, TextInsertOpensTheFileForEditing) {
  Run<TDoTextInsert>(DefaultOpen<TDoTextInsert>, [&](TDoTextInsert& d) {
    // The script editor cannot take a text file yet.
    EXPECT_FALSE(d.EditScript.Visible());
    // First a missing file: the click only reports it and moves focus to the path.
    d.ProgPath.SetText(file + ".gone");
    d.EditText.Click();
    EXPECT_EQ(d.ActiveControl(), &d.ProgPath);
    d.ProgPath.SetText(" " + file + " ");
    d.EditText.Click();
    // The dialog stays open.
    EXPECT_EQ(d.ModalResult(), forms::mrNone);
  });
  ASSERT_GE(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "Specified Path and Program does not exist.  Unable to open text file.");
  // The simulated desktop records each document opened. Exactly one entry proves that the click on
  // the missing path opened nothing.
  const auto opened = desktop.Effects().Of<platform::sim::DocumentOpenEffect>();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].Target, file);
}

// The program dialog lives with the window dialogs; its paths need a real file.
using ActiveTest = TextDialogsTest;

// The alias gives these tests a suite name of their own while keeping the same fixture class.
TEST_F(ActiveTest, Table) {
  auto act = [this](forms::RadioButton TDoActive::*radio, std::string title, std::string params = "",
                    int style = 0) {
    return [=, this](TDoActive& d) {
      (d.*radio).SetChecked(true);
      d.WinTitle.SetText(title);
      d.ProgPath.SetText(" " + file + " ");
      d.Params.SetText(params);
      d.RunStyle.SetItemIndex(style);
    };
  };
  // Run styles other than 0 are appended as a digit followed by \x01, so style 2 with parameters
  // /X ends in "/X2\x01". Style 0 adds neither.
  const std::vector<Case<TDoActive>> cases = {
      {"activate", act(&TDoActive::ActiveOnly, " Notes "), "<ACTIVATE:Notes>"},
      // The run style belongs to launching: an activation never carries it.
      {"activate ignores the run style", act(&TDoActive::ActiveOnly, "Notes", "", 2), "<ACTIVATE:Notes>"},
      {"launch maximized with parameters", act(&TDoActive::LaunchOnly, "", "/X", 2),
       "<LAUNCHDEL:00" + file + "<PARAM>/X2\x01>"},
      {"launch and activate", act(&TDoActive::LaunchAct, "Notes"), "<LAUNCHNO2:0012Notes<LAUNCH:" + file + ">"},
      {"activate or launch", act(&TDoActive::ActiveLaunch, "Notes", "", 1),
       "<LAUNCHYES2:0012Notes<LAUNCH:" + file + "1\x01>"},
      {"activate without title", act(&TDoActive::ActiveOnly, "  "), "", "No entry made for Window Title.  Please correct.",
       At(&TDoActive::WinTitle)},
      {"missing program",
       [&](TDoActive& d) {
         // The helper is called on the spot to fill a valid form, and one field is then spoiled.
         // The order matters, since the helper sets ProgPath itself.
         act(&TDoActive::LaunchOnly, "")(d);
         d.ProgPath.SetText(file + ".gone");
       },
       "", "Specified Path and Program does not exist.  Please correct.", At(&TDoActive::ProgPath)},
      {"delay -1",
       [&](TDoActive& d) {
         act(&TDoActive::LaunchOnly, "")(d);
         d.DelaySecs.SetText("-1");
       },
       "", "Delay must be greater or equal to zero.", At(&TDoActive::DelaySecs)},
      {"wait x",
       [&](TDoActive& d) {
         // Uses LaunchAct because the seconds edit is hidden when only launching.
         act(&TDoActive::LaunchAct, "T")(d);
         d.MaxSecs.SetText("x");
       },
       "", "Seconds must be greater or equal to zero.", At(&TDoActive::MaxSecs)},
      {"launch of a program not there, the check bypassed",
       [&](TDoActive& d) {
         act(&TDoActive::LaunchOnly, "")(d);
         d.ProgPath.SetText(" /opt/none/run ");
         d.Bypass.SetChecked(true);
       },
       "<LAUNCHDEL:00/opt/none/run>"},
      {"a title holding \"<\" would end at the launch",
       act(&TDoActive::LaunchAct, "a<b"), "", CommandDialog::SplitMessage("<"), At(&TDoActive::WinTitle)},
      {"a path holding the parameter mark",
       [&](TDoActive& d) {
         act(&TDoActive::LaunchOnly, "")(d);
         d.ProgPath.SetText("/bin/x<PARAM>y");
         // The bypass is needed here: without it the path would be refused as a missing file
         // before the mark in it could matter.
         d.Bypass.SetChecked(true);
       },
       "", CommandDialog::SplitMessage(">"), At(&TDoActive::ProgPath)},
  };
  RunTable<TDoActive>(cases);
  Limits<TDoActive>(cases);
}

TEST_F(ActiveTest, BypassingTheCheckWritesThePathAsTyped) {
  const Outcome got = Run<TDoActive>(DefaultOpen<TDoActive>, [](TDoActive& d) {
    d.LaunchOnly.SetChecked(true);
    d.ProgPath.SetText(" /opt/none/run ");
    d.Bypass.SetChecked(true);
  });
  // Bypassing skips the check for the file, not the trimming: the outer blanks are gone from the
  // token.
  EXPECT_EQ(got.Token, "<LAUNCHDEL:00/opt/none/run>");
}

TEST_F(ActiveTest, ResultFieldsAndLayout) {
  Run<TDoActive>(
      DefaultOpen<TDoActive>,
      [this](TDoActive& d) {
        EXPECT_TRUE(d.ActiveLaunch.Checked());
        EXPECT_EQ(d.ProgPanel.Top(), 188);
        d.LaunchOnly.SetChecked(true);
        // Launching alone needs no window title, so that panel disappears and the program panel
        // moves up from 188 to 120.
        EXPECT_EQ(d.ProgPanel.Top(), 120);
        EXPECT_FALSE(d.MaxSecs.Visible());
        EXPECT_FALSE(d.TitlePanel.Visible());
        EXPECT_EQ(d.OkButton.Top(), 300);
        d.ProgPath.SetText(file);
        d.Params.SetText(" -v ");
        d.DelaySecs.SetText("5");
        d.RunStyle.SetItemIndex(1);
      },
      {},
      [this](TDoActive& d) {
        // These fields are read after OK: the parameters come back trimmed and the delay as a
        // number.
        EXPECT_EQ(d.Kind, 2);
        EXPECT_EQ(d.ProgramPath, file);
        EXPECT_EQ(d.Parameters, "-v");
        EXPECT_EQ(d.LaunchDelay, 5);
        EXPECT_EQ(d.RunMode, 1);
      });
}

}  // namespace
}  // namespace editor::commands::testing
