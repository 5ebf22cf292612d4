// Clipboard, enciphered text and password protection: state → token or
// message and focus; secrets reopen deciphered into masked edits.
#include <QLineEdit>
#include <fstream>

#include "DialogFixture.h"
#include "tests/support/TempFolder.h"

namespace editor::commands::testing {
namespace {

class TextDialogsTest : public DialogTest {
 protected:
  testsupport::TempFolder folder;
  std::string file = folder.Path() + "/notes.txt";
  void SetUp() override { std::ofstream(file) << "x"; }

  std::string Cipher(std::string_view plain) {
    base::ShortString<> out;
    EXPECT_EQ(foundation::EncryptIt(cipher, settings, plain, out), foundation::TCipherResult::Ok);
    return out.Str();
  }
};

TEST_F(TextDialogsTest, ClipboardTable) {
  auto pick = [](forms::RadioButton TDoClipboard::*radio, std::string path = "") {
    return [=](TDoClipboard& d) {
      (d.*radio).SetChecked(true);
      d.ProgPath.SetText(path);
    };
  };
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
        EXPECT_EQ(d.ClientHeight(), 318);
        d.SaveText.SetChecked(true);
        EXPECT_TRUE(d.PathPanel.Visible());
        EXPECT_EQ(d.OkButton.Top(), 349);
        d.SavePrompt.SetChecked(true);
        EXPECT_FALSE(d.ProgPath.Enabled());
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
  const std::vector<Case<TDoEncrypt>> cases = {
      {"typed", [&](TDoEncrypt& d) { d.Password.SetText(" " + plain + " "); }, "<ETEXT:" + Cipher(plain) + ">"},
      {"into T7",
       [&](TDoEncrypt& d) {
         d.Password.SetText(plain);
         d.UseVar.SetChecked(true);
         d.VarName.SetItemIndex(6);
       },
       "<ETEXT2:07:" + Cipher(plain) + ">"},
      {"no variable",
       [](TDoEncrypt& d) {
         d.UseVar.SetChecked(true);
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
  ASSERT_TRUE(dlg.PresetFromToken(foundation::ReadToken(token, 0, m)));
  EXPECT_EQ(dlg.Password.Text(), "secret");
  EXPECT_TRUE(dlg.UseVar.Checked());
  EXPECT_EQ(dlg.VarIndex, 6);
  EXPECT_EQ(static_cast<QLineEdit*>(dlg.Password.Widget())->echoMode(), QLineEdit::Password);
}

TEST_F(TextDialogsTest, PasswordTable) {
  auto typed = [](std::string a, std::string b) {
    return [=](TDoPassProtect& d) {
      d.Password.SetText(a);
      d.Pass2.SetText(b);
    };
  };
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
  EXPECT_EQ(dlg.Pass2.Text(), "Tiger");
  EXPECT_EQ(static_cast<QLineEdit*>(dlg.Pass2.Widget())->echoMode(), QLineEdit::Password);
}

}  // namespace
}  // namespace editor::commands::testing
