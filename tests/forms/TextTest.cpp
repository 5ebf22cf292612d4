// Windows-1252 text in and out of the controls, and the Qt edge helpers.
#include "FormsFixture.h"

namespace {

// Puts byte strings into the controls and reads them back, to pin down what the conversion to Qt
// text and back may change. AllBytes supplies every byte value, with or without CR and LF, because
// a memo rewrites line breaks and the other controls must not. The remaining tests fix how memos
// count positions, which changes made from code raise events, and how captions and file filters
// are parsed.
std::string AllBytes(bool withLineBreaks) {
  std::string all;
  for (int i = 0; i < 256; ++i) {
    if (!withLineBreaks && (i == '\r' || i == '\n')) continue;
    all += static_cast<char>(i);
  }
  return all;
}

class TTextForm : public forms::Form {
 public:
  explicit TTextForm(forms::Owner owner) : Form(owner) { Created(); }
  forms::Label Caption1{*this, "", {0, 0, 100, 16}};
  forms::Edit Entry{*this, {0, 20, 100, 21}};
  forms::Memo Notes{*this, {0, 50, 200, 100}};
  forms::CheckBox Option{*this, "", {0, 160, 100, 20}};
  forms::ComboBox Choice{*this, {0, 190, 100, 21}};
  forms::ComboBox Fixed{*this, {110, 190, 100, 21}, forms::ComboStyle::DropDownList};
  forms::ListBox Items{*this, {0, 220, 100, 60}};
};

using TextTest = FormsTest;

TEST_F(TextTest, EveryByteSurvivesTheControls) {
  TTextForm form(context);
  const std::string all = AllBytes(true);
  form.Caption1.SetCaption(all);
  form.Entry.SetText(all);
  form.Option.SetCaption(all);
  form.Choice.SetText(all);
  form.Fixed.AddItem(all);
  form.Items.AddItem(all);
  EXPECT_EQ(form.Caption1.Caption(), all);
  EXPECT_EQ(form.Entry.Text(), all);
  EXPECT_EQ(form.Option.Caption(), all);
  EXPECT_EQ(form.Choice.Text(), all);
  EXPECT_EQ(form.Fixed.Item(0), all);
  EXPECT_EQ(form.Items.Item(0), all);
  // The round trip includes the five byte values to which Windows-1252 assigns no character, so
  // these must not turn into question marks.
  EXPECT_EQ(forms::FromQt(forms::ToQt(all)), all);

  // A memo keeps every byte but the line breaks, which it turns into CR LF.
  const std::string noBreaks = AllBytes(false);
  form.Notes.SetText(noBreaks);
  EXPECT_EQ(form.Notes.Text(), noBreaks);
}

TEST_F(TextTest, QtTextOutsideTheCodePageBecomesQuestionMarks) {
  // The euro sign has a place in the code page, 0x80. The last two characters have none and give
  // one question mark each, even the final one, which takes two UTF-16 units in a QString. The
  // literals are split before "a" because it would otherwise be read as another hex digit of the
  // escape.
  EXPECT_EQ(forms::FromQt(QString::fromUtf8("\xE2\x82\xAC" "a" "\xE4\xB8\xAD" "\xF0\x9F\x98\x80")), "\x80" "a??");
}

TEST_F(TextTest, MemoLinesAndPositionsCountCrLf) {
  TTextForm form(context);
  form.Notes.SetText("one\r\ntwo\nthree\rfour\r\n");
  EXPECT_EQ(form.Notes.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
  // The break at the end of the text opens no fifth, empty line.
  EXPECT_EQ(form.Notes.Lines(), (std::vector<std::string>{"one", "two", "three", "four"}));

  form.Notes.SetSelStart(5);  // the start of "two"
  form.Notes.SetSelLength(5);
  EXPECT_EQ(form.Notes.SelText(), "two\r\n");
  EXPECT_EQ(form.Notes.SelStart(), 5);
  EXPECT_EQ(form.Notes.SelLength(), 5);
  // The new text is 1 + 2 + 10 + 2 = 15 characters long, so a caret starting at 5 ends at 20.
  form.Notes.SetSelText("2\r\nand a half\r\n");
  EXPECT_EQ(form.Notes.Text(), "one\r\n2\r\nand a half\r\nthree\r\nfour\r\n");
  EXPECT_EQ(form.Notes.SelStart(), 20);  // the caret after the inserted text

  form.Notes.Clear();
  form.Notes.AddLine("first");
  form.Notes.AddLine("second");
  EXPECT_EQ(form.Notes.Text(), "first\r\nsecond");
}

TEST_F(TextTest, MaxLengthCountsALineBreakAsTwo) {
  TTextForm form(context);
  form.Notes.SetMaxLength(8);
  // "abc" takes 3, the break 2, which leaves room for the 3 letters "def".
  form.Notes.SetText("abc\r\ndefgh");
  EXPECT_EQ(form.Notes.Text(), "abc\r\ndef");
  form.Notes.SetText("ab");
  form.Notes.SetSelStart(1);
  // With "ab" already there, 6 of the 8 characters are free: two breaks take 4 and "xy" the other
  // 2. The inserted text is what gets cut; the "b" behind the caret stays.
  form.Notes.SetSelText("\r\n\r\nxyz");
  EXPECT_EQ(form.Notes.Text(), "a\r\n\r\nxyb");

  form.Entry.SetMaxLength(3);
  form.Entry.SetText("abcdef");
  EXPECT_EQ(form.Entry.Text(), "abc");
}

TEST_F(TextTest, ListsStartWithNothingChosenAndReportOnlyTheUser) {
  TTextForm form(context);
  int changes = 0;
  form.Fixed.OnChange = [&] { ++changes; };
  form.Items.OnClick = [&] { ++changes; };
  form.Fixed.SetItems({"Normal", "Minimized", "Maximized"});
  form.Items.SetItems({"T1", "T2"});
  EXPECT_EQ(form.Fixed.ItemIndex(), -1);
  EXPECT_EQ(form.Items.ItemIndex(), -1);
  // The match ignores case: "minimized" chooses "Minimized" at index 1.
  form.Fixed.SetText("minimized");
  EXPECT_EQ(form.Fixed.ItemIndex(), 1);
  form.Items.SetItemIndex(1);
  EXPECT_EQ(form.Items.Item(form.Items.ItemIndex()), "T2");
  EXPECT_EQ(changes, 0);

  // A typed text that is no item leaves no item chosen.
  form.Choice.SetItems({"T1", "T2"});
  form.Choice.SetItemIndex(0);
  form.Choice.SetText("T9");
  EXPECT_EQ(form.Choice.ItemIndex(), -1);
}

TEST_F(TextTest, CheckBoxClickFollowsEveryChangeOfTheCheck) {
  TTextForm form(context);
  int clicks = 0;
  form.Option.OnClick = [&] { ++clicks; };
  form.Option.SetChecked(true);
  // Setting the state the box already has fires nothing, so the count stays at 1. Unlike the
  // lists, a check box does report a change made from code.
  form.Option.SetChecked(true);
  EXPECT_EQ(clicks, 1);
  form.Option.Click();
  EXPECT_FALSE(form.Option.Checked());
  EXPECT_EQ(clicks, 2);
}

TEST_F(TextTest, AcceleratorsAndFileFilters) {
  // The letter comes back in the case it has in the caption. A doubled ampersand stands for a
  // literal one and is no accelerator, hence 0 for the next caption.
  EXPECT_EQ(forms::AccelChar("Bypa&ss File Existence Check"), 's');
  EXPECT_EQ(forms::AccelChar("Date && Time"), 0);
  EXPECT_EQ(forms::AccelChar("&Date && &Time"), 'D');
  // The lone ampersand at the end is dropped, while the doubled one becomes a single character.
  EXPECT_EQ(forms::StripAccel("&Date && &Time&"), "Date & Time");

  EXPECT_EQ(forms::QtNameFilters("Executable (*.EXE)|*.EXE|Help Files (*.HLP)|*.HLP|All Files (*.*)|*.*"),
            (QStringList{"Executable (*.EXE)", "Help Files (*.HLP)", "All Files (*.*)"}));
  // A description that does not already show its pattern gets it appended in parentheses, with
  // semicolons turned into spaces. Parentheses alone are not enough: "Text (plain)" still receives
  // "(*.TXT)".
  EXPECT_EQ(forms::QtNameFilters("Keyloom|*.KLX;*.QLX|Text (plain)|*.TXT"),
            (QStringList{"Keyloom (*.KLX *.QLX)", "Text (plain) (*.TXT)"}));
}

}  // namespace
