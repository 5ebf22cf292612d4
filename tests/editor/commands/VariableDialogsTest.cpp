// Setting and changing text, integer and decimal variables: each dialog's
// state → its token, or the message and the control focused, in the order the
// dialog checks; the fields at their edges; the script editor's bridges.
#include "DialogFixture.h"
#include "editor/commands/Bridges.h"
#include "editor/commands/VariableDialogs.h"

namespace editor::commands::testing {
namespace {

// Messages are compared character for character, and the spacing differs between dialogs: one
// blank after the first sentence here, two in the next constant.
constexpr char kNoVariable[] = "No variable name selected. Please correct.";
constexpr char kNoFile[] = "No file name entered.  Please correct.";

// Every token a table accepts is recognised as the dialog's own command.
template <class D>
void ExpectTokensOf(const std::vector<Case<D>>& cases, TokenId id) {
  // Rows with an empty token are the refused ones and have nothing to match.
  for (const Case<D>& c : cases) {
    if (c.Token.empty()) continue;
    const foundation::TokenMatch m = foundation::MatchToken(c.Token, 0);
    // Leaves this helper at the first token that is not recognised, because the checks below read
    // the match.
    ASSERT_TRUE(m) << c.Name;
    EXPECT_EQ(m.Id(), id) << c.Name;
    // The match has to span the whole token, including a free text with blanks or line breaks, so
    // a text that ended the command early would fail here.
    EXPECT_EQ(m.Length, c.Token.size()) << c.Name;
  }
}

// ------------------------------------------------------------ set text

using SetText = Case<TSetStringVars>;

// Tokens read TVAR, variable number, source code and then that source's text. The refused INI rows
// fix the order of the checks: the row with neither section nor key expects the section's message.
std::vector<SetText> SetTextCases() {
  // Takes the radio button as a pointer to member, so one helper serves the sources that need no
  // further input. The variable is a list position: 4 gives 05 in the token.
  auto source = [](forms::RadioButton TSetStringVars::*radio, int var = 0) {
    return [=](TSetStringVars& d) {
      (d.*radio).SetChecked(true);
      d.VarName.SetItemIndex(var);
    };
  };
  // Sets the text alone and relies on the defaults, "set now" and T1, for the rest of the token.
  auto now = [](std::string text) { return [=](TSetStringVars& d) { d.InitValue.SetText(text); }; };
  // Fills the three INI parts as typed, blanks included, so the rows can show that the dialog
  // trims each of them before joining.
  auto ini = [](std::string file, std::string section, std::string key) {
    return [=](TSetStringVars& d) {
      d.INIFile.SetChecked(true);
      d.FName.SetText(file);
      d.SectionName.SetText(section);
      d.KeyName.SetText(key);
    };
  };
  // Longer than 255 characters, to show that the value reaches the token uncut.
  const std::string wide(300, 'w');
  return {
      {"T1 now keeps its blanks", now("  a b  "), "<TVAR:01:01:  a b  >"},
      {"T1 now empty", now(""), "<TVAR:01:01:>"},
      {"T1 now of 300 characters", now(wide), "<TVAR:01:01:" + wide + ">"},
      {"T99 prompt of two lines",
       [](TSetStringVars& d) {
         // A prompt takes its text from the memo and not from InitValue, and its CR LF goes into
         // the token unchanged.
         d.PromptFor.SetChecked(true);
         d.VarName.SetItemIndex(98);
         d.MyMemo.SetText("Rate\r\nplease");
       },
       "<TVAR:99:02:Rate\r\nplease>"},
      {"T5 from the clipboard", source(&TSetStringVars::FromClip, 4), "<TVAR:05:03:>"},
      {"from a file, trimmed",
       [](TSetStringVars& d) {
         // Only the blanks around the name go; the one inside "a b.txt" belongs to the path and
         // stays.
         d.FromFile.SetChecked(true);
         d.FName.SetText("  /tmp/a b.txt ");
       },
       "<TVAR:01:04:/tmp/a b.txt>"},
      {"from no file",
       [](TSetStringVars& d) {
         // A name made only of blanks is empty after trimming and so counts as missing.
         d.FromFile.SetChecked(true);
         d.FName.SetText("  ");
       },
       "", kNoFile, At(&TSetStringVars::FName)},
      {"program name", source(&TSetStringVars::FromProg), "<TVAR:01:05:>"},
      {"window title", source(&TSetStringVars::FromTitle), "<TVAR:01:06:>"},
      {"current folder", source(&TSetStringVars::CurFolder), "<TVAR:01:07:>"},
      {"INI parts trimmed and joined by byte 1", ini(" /etc/k.ini ", " Main ", "Key "),
       "<TVAR:01:08:/etc/k.ini\x01Main\x01Key>"},
      {"INI without file", ini(" ", "Main", "Key"), "", kNoFile, At(&TSetStringVars::FName)},
      {"INI without section", ini("/k.ini", " ", ""), "", "No section name entered.  Please correct.",
       At(&TSetStringVars::SectionName)},
      {"INI without key", ini("/k.ini", "Main", ""), "", "No key name entered.  Please correct.",
       At(&TSetStringVars::KeyName)},
      {"INI then file leaves the INI parts out",
       [](TSetStringVars& d) {
         // Fills the INI inputs first and then changes the source. FName serves both sources, so
         // its text carries over, while section and key, now hidden, must not reach the token.
         d.INIFile.SetChecked(true);
         d.SectionName.SetText("Main");
         d.KeyName.SetText("Key");
         d.FName.SetText("/k.ini");
         d.FromFile.SetChecked(true);
         EXPECT_FALSE(d.INIPanel.Visible());
       },
       "<TVAR:01:04:/k.ini>"},
      {"file name prompt keeps its title as typed",
       [](TSetStringVars& d) {
         d.FileName.SetChecked(true);
         EXPECT_EQ(d.Label5.Caption(), "Title Bar");
         // InitValue doubles as the title of the file prompt. Its blanks are kept, unlike those of
         // a file name.
         d.InitValue.SetText(" Pick one ");
       },
       "<TVAR:01:09: Pick one >"},
      {"folder name prompt",
       [](TSetStringVars& d) {
         d.FolderName.SetChecked(true);
         d.InitValue.SetText("Where");
       },
       "<TVAR:01:10:Where>"},
      {"no variable",
       [](TSetStringVars& d) {
         // No file name is entered either, yet the expected message is the variable's, because
         // that check comes first.
         d.VarName.SetItemIndex(-1);
         d.FromFile.SetChecked(true);
       },
       "", kNoVariable, At(&TSetStringVars::VarName)},
  };
}

// ------------------------------------------------------------ set integer

using SetInt = Case<TSetIntegerVars>;

// The values around the 32-bit limits decide the range: 2147483647 and -2147483648 pass,
// 2147483648 is refused. The last row has both a bad value and no variable, and the variable is
// reported first.
std::vector<SetInt> SetIntCases() {
  // Serves the sources that read InitValue. It is also used with FromFile, where the text plays no
  // part and the missing file name is what gets reported.
  auto value = [](forms::RadioButton TSetIntegerVars::*radio, std::string text, int var = 0) {
    return [=](TSetIntegerVars& d) {
      (d.*radio).SetChecked(true);
      d.VarName.SetItemIndex(var);
      d.InitValue.SetText(text);
    };
  };
  // For sources that need no input: the variable stays at its default, N1, and the token ends with
  // an empty value.
  auto source = [](forms::RadioButton TSetIntegerVars::*radio) {
    return [=](TSetIntegerVars& d) { (d.*radio).SetChecked(true); };
  };
  const std::string invalid = "Invalid integer value entered.  Please correct.";
  // The control expected to get the focus; the refused values in this table share it, since they
  // come from the same edit.
  const auto init = At(&TSetIntegerVars::InitValue);
  return {
      {"N1 now without its blanks", value(&TSetIntegerVars::SetNow, " -5 "), "<IVAR:01:01:-5>"},
      {"N50 now the largest", value(&TSetIntegerVars::SetNow, "2147483647", 49), "<IVAR:50:01:2147483647>"},
      {"now the smallest", value(&TSetIntegerVars::SetNow, "-2147483648"), "<IVAR:01:01:-2147483648>"},
      {"now beyond 32 bits", value(&TSetIntegerVars::SetNow, "2147483648"), "", invalid, init},
      {"now a fraction", value(&TSetIntegerVars::SetNow, "1.5"), "", invalid, init},
      {"now empty", value(&TSetIntegerVars::SetNow, " "), "", invalid, init},
      {"N12 random range 100", value(&TSetIntegerVars::SetRandom, "100", 11), "<IVAR:12:06:100>"},
      {"random range not a number", value(&TSetIntegerVars::SetRandom, "1OO"), "", invalid, init},
      {"prompt",
       [](TSetIntegerVars& d) {
         d.PromptFor.SetChecked(true);
         d.MyMemo.SetText("How many?");
       },
       "<IVAR:01:02:How many?>"},
      {"mouse x", source(&TSetIntegerVars::MouseX), "<IVAR:01:03:>"},
      {"mouse y", source(&TSetIntegerVars::MouseY), "<IVAR:01:04:>"},
      {"size of a file", value(&TSetIntegerVars::FromFile, ""), "", kNoFile, At(&TSetIntegerVars::FName)},
      {"size of /tmp/f",
       [](TSetIntegerVars& d) {
         // The path goes into FName and is trimmed there, as in the text dialog; InitValue is not
         // used for this source.
         d.FromFile.SetChecked(true);
         d.FName.SetText(" /tmp/f ");
       },
       "<IVAR:01:05:/tmp/f>"},
      {"window top", source(&TSetIntegerVars::WinTop), "<IVAR:01:07:>"},
      {"window left", source(&TSetIntegerVars::WinLeft), "<IVAR:01:08:>"},
      {"window width", source(&TSetIntegerVars::WinWidth), "<IVAR:01:09:>"},
      {"window height", source(&TSetIntegerVars::WinHeight), "<IVAR:01:10:>"},
      {"clipboard", source(&TSetIntegerVars::SetClip), "<IVAR:01:11:>"},
      {"no variable", value(&TSetIntegerVars::SetNow, "x", -1), "", kNoVariable, At(&TSetIntegerVars::VarName)},
  };
}

// ------------------------------------------------------------ set decimal

using SetDec = Case<TSetdecimalVars>;

// The number is written as typed apart from outer blanks: "7" stays 7 and gains no decimals. The
// dialog that modifies decimals pads its values to a fixed width instead.
std::vector<SetDec> SetDecCases() {
  auto now = [](std::string text) { return [=](TSetdecimalVars& d) { d.InitValue.SetText(text); }; };
  const std::string invalid = "Invalid decimal value entered.  Please correct.";
  return {
      {"D1 now without its blanks", now(" -1.25 "), "<DVAR:01:01:-1.25>"},
      {"now a whole number", now("7"), "<DVAR:01:01:7>"},
      {"now two points", now("1.2.3"), "", invalid, At(&TSetdecimalVars::InitValue)},
      {"now empty", now(""), "", invalid, At(&TSetdecimalVars::InitValue)},
      {"D3 prompted with Rate",
       [](TSetdecimalVars& d) {
         d.PromptFor.SetChecked(true);
         d.VarName.SetItemIndex(2);
         d.MyMemo.SetText("Rate");
       },
       "<DVAR:03:02:Rate>"},
      {"D50 from the clipboard",
       [](TSetdecimalVars& d) {
         // Position 49 is D50, and the clipboard is source 03 here, while the integer dialog
         // writes 11 for it.
         d.SetClip.SetChecked(true);
         d.VarName.SetItemIndex(49);
       },
       "<DVAR:50:03:>"},
  };
}

// ------------------------------------------------------------ modify text

using ManText = Case<TManStringVars>;

// Tokens read TMVAR, operation, variable, second variable, start, count and text. Parts an
// operation does not use are written as zeros, so the field widths stay the same for each
// operation.
std::vector<ManText> ManTextCases() {
  auto op = [](forms::RadioButton TManStringVars::*radio, int var = 0) {
    return [=](TManStringVars& d) {
      (d.*radio).SetChecked(true);
      d.VarName.SetItemIndex(var);
    };
  };
  // The operation is chosen before NewVar because it decides what that list holds; a position set
  // earlier would be lost when the list is filled anew. Position 49 is N50 after ConInt, but would
  // be T50 after AppVar.
  auto second = [](forms::RadioButton TManStringVars::*radio, int var, int from) {
    return [=](TManStringVars& d) {
      (d.*radio).SetChecked(true);
      d.VarName.SetItemIndex(var);
      d.NewVar.SetItemIndex(from);
    };
  };
  // Selects T2 as the second variable for deleting too, where it must be ignored: the delete row
  // expects 00 in that place, while the copy row expects 02.
  auto part = [](forms::RadioButton TManStringVars::*radio, std::string start, std::string count) {
    return [=](TManStringVars& d) {
      (d.*radio).SetChecked(true);
      d.NewVar.SetItemIndex(1);
      d.StartPos.SetText(start);
      d.NumChars.SetText(count);
    };
  };
  // The width travels in the start field of the token, so padding to 20 gives 020 there and 000
  // for the count.
  auto pad = [](forms::RadioButton TManStringVars::*radio, std::string width, int var = 0) {
    return [=](TManStringVars& d) {
      (d.*radio).SetChecked(true);
      d.VarName.SetItemIndex(var);
      d.PadWidth.SetText(width);
    };
  };
  // Start, count and width each have three digits in the token, hence the limit of 999. The
  // wording depends on the field: "x" as a start gets the message about zero, while a width tells
  // apart nothing entered, an invalid entry and one that is too large.
  const auto start = At(&TManStringVars::StartPos);
  const auto count = At(&TManStringVars::NumChars);
  const auto width = At(&TManStringVars::PadWidth);
  const std::string wide(300, 'x');
  return {
      {"trim", {}, "<TMVAR:01:01:00:000:000:>"},
      {"left trim T99", op(&TManStringVars::LeftTrim, 98), "<TMVAR:02:99:00:000:000:>"},
      {"right trim", op(&TManStringVars::RightTrim), "<TMVAR:03:01:00:000:000:>"},
      {"strip", op(&TManStringVars::Strip), "<TMVAR:04:01:00:000:000:>"},
      {"T3 to N50", second(&TManStringVars::ConInt, 2, 49), "<TMVAR:05:03:50:000:000:>"},
      {"T1 to D1", second(&TManStringVars::ConDec, 0, 0), "<TMVAR:06:01:01:000:000:>"},
      {"append keeps blanks",
       [](TManStringVars& d) {
         // The appended text is taken as typed, because leading and trailing blanks can be what
         // the user wants to add.
         d.AppText.SetChecked(true);
         d.InitValue.SetText("  hi  ");
       },
       "<TMVAR:07:01:00:000:000:  hi  >"},
      {"append 300 characters",
       [wide](TManStringVars& d) {
         // Captured by value, since the cases are returned and run after the local string is gone.
         d.AppText.SetChecked(true);
         d.InitValue.SetText(wide);
       },
       "<TMVAR:07:01:00:000:000:" + wide + ">"},
      {"append T99 to T1", second(&TManStringVars::AppVar, 0, 98), "<TMVAR:08:01:99:000:000:>"},
      {"copy T2 to T1", second(&TManStringVars::CopyWhole, 0, 1), "<TMVAR:09:01:02:000:000:>"},
      {"copy from no variable", second(&TManStringVars::CopyWhole, 0, -1), "", kNoVariable,
       At(&TManStringVars::NewVar)},
      {"copy 5 from 3 of T2 to T1", part(&TManStringVars::CopyPart, " 3 ", "5"), "<TMVAR:10:01:02:003:005:>"},
      {"copy 999 from 999", part(&TManStringVars::CopyPart, "999", "999"), "<TMVAR:10:01:02:999:999:>"},
      {"copy from 0", part(&TManStringVars::CopyPart, "0", "5"), "",
       "Starting position must be greater than zero. Please correct.", start},
      {"copy from x", part(&TManStringVars::CopyPart, "x", "5"), "",
       "Starting position must be greater than zero. Please correct.", start},
      {"copy from 1000", part(&TManStringVars::CopyPart, "1000", "5"), "", "Value must be no larger than 999.", start},
      {"copy none", part(&TManStringVars::CopyPart, "1", "0"), "",
       "You must copy at least one character. Please correct.", count},
      {"copy 1000", part(&TManStringVars::CopyPart, "1", "1000"), "", "Value must be no larger than 999.", count},
      {"delete 2 from 4", part(&TManStringVars::DelPart, "4", "2"), "<TMVAR:11:01:00:004:002:>"},
      {"delete none", part(&TManStringVars::DelPart, "4", "-1"), "",
       "You must delete at least one character. Please correct.", count},
      {"uppercase", op(&TManStringVars::Upper), "<TMVAR:12:01:00:000:000:>"},
      {"lowercase", op(&TManStringVars::Lower), "<TMVAR:13:01:00:000:000:>"},
      {"pad T4 left to 20", pad(&TManStringVars::PadLeft, "20", 3), "<TMVAR:14:04:00:020:000:>"},
      {"pad right to 999", pad(&TManStringVars::PadRight, "999"), "<TMVAR:15:01:00:999:000:>"},
      {"pad to nothing", pad(&TManStringVars::PadRight, " "), "", "No value entered for the width. Please correct.",
       width},
      {"pad to 0", pad(&TManStringVars::PadLeft, "0"), "", "Invalid entry made for the width. Please correct.", width},
      {"pad to 2x", pad(&TManStringVars::PadLeft, "2x"), "", "Invalid entry made for the width. Please correct.",
       width},
      {"pad to 1000", pad(&TManStringVars::PadLeft, "1000"), "", "Value must be no larger than 999.", width},
      {"no variable", op(&TManStringVars::Upper, -1), "", kNoVariable, At(&TManStringVars::VarName)},
  };
}

// ------------------------------------------------------------ modify numbers

// An operand: a variable's list position, or a value typed.
struct Operand {
  int Var = -1;
  std::string Value;
  bool IsVar = true;
};
// Positions count from 0, so V(0) is the first variable and appears as number 1 in a token.
Operand V(int position) { return {position, {}, true}; }
// Keeps the text as typed, since blanks, signs and bad numbers are what many rows are about.
Operand Val(std::string typed) { return {-1, std::move(typed), false}; }

// Builds the state for target = a op b. In these operations VarName is the target, while CopyTo
// uses the same list for the source.
template <class D>
std::function<void(D&)> Calc(forms::RadioButton D::*radio, int target, Operand a, Operand b) {
  // Everything is captured by value, so the state stays valid after the operands passed in are
  // gone.
  return [=](D& d) {
    (d.*radio).SetChecked(true);
    d.VarName.SetItemIndex(target);
    (a.IsVar ? d.AddVar1 : d.AddValue1).SetChecked(true);
    // Fills only the input that belongs to the chosen kind of operand. The other one keeps its
    // default, and the dialog must not read it.
    if (a.IsVar) d.Var1.SetItemIndex(a.Var);
    else d.Value1.SetText(a.Value);
    (b.IsVar ? d.AddVar2 : d.AddValue2).SetChecked(true);
    if (b.IsVar) d.Var2.SetItemIndex(b.Var);
    else d.Value2.SetText(b.Value);
  };
}

// Here VarName is the variable read and CopyVar the one written. The operation comes first because
// it decides whether CopyVar lists text, integer or decimal variables.
template <class D>
std::function<void(D&)> CopyTo(forms::RadioButton D::*radio, int from, int to, std::string places = "") {
  return [=](D& d) {
    (d.*radio).SetChecked(true);
    d.VarName.SetItemIndex(from);
    d.CopyVar.SetItemIndex(to);
    // Only the decimal dialog has DecPlaces. The constexpr test drops this statement for the
    // integer dialog, which would not compile with it.
    if constexpr (std::is_same_v<D, TManDecimalVars>) d.DecPlaces.SetText(places);
  };
}

using ManInt = Case<TManIntegerVars>;
using I = TManIntegerVars;

// Each operand is a kind, 1 for a variable or 2 for a value, and seven characters. A sign takes
// one of the seven: -5 becomes -000005, and the limits are 9999999 and -999999. Only a typed zero
// divisor is refused, since the value behind a variable is not known in the dialog.
std::vector<ManInt> ManIntCases() {
  const std::string invalid = "Invalid integer entered. Please correct.";
  return {
      {"defaults: N1 = N2 + N3", {}, "<NMVAR:01:01:1:0000002:1:0000003>"},
      {"N3 = N1 + 5", Calc<I>(&I::Add, 2, V(0), Val("5")), "<NMVAR:01:03:1:0000001:2:0000005>"},
      {"N3 = N1 + -5", Calc<I>(&I::Add, 2, V(0), Val(" -5 ")), "<NMVAR:01:03:1:0000001:2:-000005>"},
      {"seven digits and six with a sign", Calc<I>(&I::Subtract, 0, Val("1234567"), Val("-123456")),
       "<NMVAR:02:01:2:1234567:2:-123456>"},
      {"N50 = N50 * N50", Calc<I>(&I::Multiply, 49, V(49), V(49)), "<NMVAR:03:50:1:0000050:1:0000050>"},
      {"divide by a variable", Calc<I>(&I::Divide, 0, Val("10"), V(0)), "<NMVAR:04:01:2:0000010:1:0000001>"},
      {"divide by 0", Calc<I>(&I::Divide, 0, V(0), Val(" -0 ")), "", "Cannot divide by zero. Please correct.",
       At(&I::Value2)},
      {"eight digits", Calc<I>(&I::Add, 0, Val("12345678"), V(0)), "", "Value must be no larger than 9999999.",
       At(&I::Value1)},
      {"seven digits with a sign", Calc<I>(&I::Add, 0, V(0), Val("-1234567")), "",
       "Value must be no smaller than -999999.", At(&I::Value2)},
      {"a fraction", Calc<I>(&I::Add, 0, Val("1.5"), V(0)), "", invalid, At(&I::Value1)},
      {"an empty value", Calc<I>(&I::Add, 0, V(0), Val("")), "", invalid, At(&I::Value2)},
      {"no first variable", Calc<I>(&I::Add, 0, V(-1), V(0)), "", kNoVariable, At(&I::Var1)},
      {"no second variable", Calc<I>(&I::Add, 0, V(0), V(-1)), "", kNoVariable, At(&I::Var2)},
      // A hidden edit's leftover text does not count while the variable is chosen.
      {"value typed, then variable chosen",
       [](I& d) {
         // The nine digits typed first would be refused as too large if they were still read. The
         // expected operand is N5, from position 4, and the second operand keeps its default, N3.
         d.AddValue1.SetChecked(true);
         d.Value1.SetText("123456789");
         d.AddVar1.SetChecked(true);
         d.Var1.SetItemIndex(4);
       },
       "<NMVAR:01:01:1:0000005:1:0000003>"},
      {"no target", Calc<I>(&I::Add, -1, V(0), V(0)), "", kNoVariable, At(&I::VarName)},
      {"N4 to text T99", CopyTo<I>(&I::ConText, 3, 98), "<NMVAR:05:04:0:0000099:0:0000000>"},
      {"N1 to decimal D50", CopyTo<I>(&I::ConDec, 0, 49), "<NMVAR:06:01:0:0000050:0:0000000>"},
      {"copy N2 to N7", CopyTo<I>(&I::CopyValue, 1, 6), "<NMVAR:07:02:0:0000007:0:0000000>"},
      {"copy to nothing", CopyTo<I>(&I::CopyValue, 1, -1), "", kNoVariable, At(&I::CopyVar)},
  };
}

using ManDec = Case<TManDecimalVars>;
using Dm = TManDecimalVars;

// Operands are 20 characters wide: thirteen digits, the point and six decimals, with a sign
// replacing the first digit. The form holds for variable numbers too, so D2 is written
// 0000000000002.000000.
std::vector<ManDec> ManDecCases() {
  // Decimals are rounded to six before the divisor is tested: 0.0000015 becomes 0.000002 and
  // passes, while 0.0000004 becomes 0 and is refused. An exponent is invalid even though 1e5 would
  // fit the range.
  const std::string invalid = "Invalid decimal entered. Please correct.";
  // Used for text that is no number, such as "two". A number outside 0 to 6, such as 7, gets the
  // next message, which names the range.
  const std::string places = "Invalid decimal places entered. Please correct.";
  const std::string range = "Invalid decimal places entered. Please enter a value between 0 and 6.";
  return {
      {"defaults: D1 = D2 + D3", {}, "<DMVAR:01:01:1:0000000000002.000000:1:0000000000003.000000>"},
      {"D1 = D2 * 1.5", Calc<Dm>(&Dm::Multiply, 0, V(1), Val("1.5")),
       "<DMVAR:03:01:1:0000000000002.000000:2:0000000000001.500000>"},
      {"a negative value keeps its sign first", Calc<Dm>(&Dm::Subtract, 0, Val(" -2.5 "), V(0)),
       "<DMVAR:02:01:2:-000000000002.500000:1:0000000000001.000000>"},
      {"the widest values", Calc<Dm>(&Dm::Add, 49, Val("9999999999999.999999"), Val("-999999999999.5")),
       "<DMVAR:01:50:2:9999999999999.999999:2:-999999999999.500000>"},
      {"fourteen places", Calc<Dm>(&Dm::Add, 0, Val("10000000000000"), V(0)), "",
       "Value must be no larger than 9999999999999.999999.", At(&Dm::Value1)},
      {"thirteen places with a sign", Calc<Dm>(&Dm::Add, 0, V(0), Val("-1000000000000")), "",
       "Value must be no smaller than -999999999999.999999.", At(&Dm::Value2)},
      {"leading zeros take no place", Calc<Dm>(&Dm::Add, 0, Val("0000000000000000001.25"), V(0)),
       "<DMVAR:01:01:2:0000000000001.250000:1:0000000000001.000000>"},
      {"more than six decimals are rounded", Calc<Dm>(&Dm::Divide, 0, V(0), Val("0.0000015")),
       "<DMVAR:04:01:1:0000000000001.000000:2:0000000000000.000002>"},
      {"divide by what is written as 0", Calc<Dm>(&Dm::Divide, 0, V(0), Val("0.0000004")), "",
       "Cannot divide by zero. Please correct.", At(&Dm::Value2)},
      {"an exponent", Calc<Dm>(&Dm::Add, 0, Val("1e5"), V(0)), "", invalid, At(&Dm::Value1)},
      {"no first variable", Calc<Dm>(&Dm::Add, 0, V(-1), V(0)), "", kNoVariable, At(&Dm::Var1)},
      {"D4 to T9 with two decimals", CopyTo<Dm>(&Dm::ConText, 3, 8, "2"),
       "<DMVAR:05:04:0:0000000000009.000000:0:0000000000002.000000>"},
      {"six decimals", CopyTo<Dm>(&Dm::ConText, 0, 0, " 6 "),
       "<DMVAR:05:01:0:0000000000001.000000:0:0000000000006.000000>"},
      {"seven decimals", CopyTo<Dm>(&Dm::ConText, 0, 0, "7"), "", range, At(&Dm::DecPlaces)},
      {"decimals not a number", CopyTo<Dm>(&Dm::ConText, 0, 0, "two"), "", places, At(&Dm::DecPlaces)},
      {"D1 truncated to N50", CopyTo<Dm>(&Dm::ConInt, 0, 49),
       "<DMVAR:06:01:0:0000000000050.000000:0:0000000000000.000000>"},
      {"copy D50 to D1", CopyTo<Dm>(&Dm::CopyValue, 49, 0),
       "<DMVAR:07:50:0:0000000000001.000000:0:0000000000000.000000>"},
  };
}

using VariableDialogsTest = DialogTest;

// The table is built anew for each call, so running the cases cannot affect the rows whose tokens
// are then matched.
TEST_F(VariableDialogsTest, SetTextTable) {
  RunTable<TSetStringVars>(SetTextCases());
  ExpectTokensOf(SetTextCases(), TokenId::TVar);
}
// Uses the same rows as the table test, so a row added to SetTextCases takes part in both.
TEST_F(VariableDialogsTest, SetTextFieldLimits) { Limits<TSetStringVars>(SetTextCases()); }
TEST_F(VariableDialogsTest, SetIntegerTable) {
  RunTable<TSetIntegerVars>(SetIntCases());
  ExpectTokensOf(SetIntCases(), TokenId::IVar);
}
TEST_F(VariableDialogsTest, SetIntegerFieldLimits) { Limits<TSetIntegerVars>(SetIntCases()); }
TEST_F(VariableDialogsTest, SetDecimalTable) {
  RunTable<TSetdecimalVars>(SetDecCases());
  ExpectTokensOf(SetDecCases(), TokenId::DVar);
}
TEST_F(VariableDialogsTest, SetDecimalFieldLimits) { Limits<TSetdecimalVars>(SetDecCases()); }
TEST_F(VariableDialogsTest, ModifyTextTable) {
  RunTable<TManStringVars>(ManTextCases());
  ExpectTokensOf(ManTextCases(), TokenId::TMVar);
}
TEST_F(VariableDialogsTest, ModifyTextFieldLimits) { Limits<TManStringVars>(ManTextCases()); }
TEST_F(VariableDialogsTest, ModifyIntegerTable) {
  RunTable<TManIntegerVars>(ManIntCases());
  ExpectTokensOf(ManIntCases(), TokenId::NMVar);
}
TEST_F(VariableDialogsTest, ModifyIntegerFieldLimits) { Limits<TManIntegerVars>(ManIntCases()); }
TEST_F(VariableDialogsTest, ModifyDecimalTable) {
  RunTable<TManDecimalVars>(ManDecCases());
  ExpectTokensOf(ManDecCases(), TokenId::DMVar);
}
TEST_F(VariableDialogsTest, ModifyDecimalFieldLimits) { Limits<TManDecimalVars>(ManDecCases()); }

// The result fields have to agree with the token, because other code may read them in its place.
// Numbers in them count from 1, as in the token, and not from 0 like the lists.
TEST_F(VariableDialogsTest, ResultFieldsFollowTheToken) {
  Run<TSetStringVars>(
      DefaultOpen<TSetStringVars>,
      [](TSetStringVars& d) {
        d.INIFile.SetChecked(true);
        d.VarName.SetItemIndex(6);
        d.FName.SetText("a.ini");
        d.SectionName.SetText("S");
        d.KeyName.SetText("K");
      },
      {},
      [](TSetStringVars& d) {
        EXPECT_TRUE(d.Accepted);
        // The same code as the 08 in an INI token.
        EXPECT_EQ(d.Kind, 8);
        EXPECT_EQ(d.VarNumber, 7);
        // A \x escape takes in every hex digit that follows. These literals work because S and K
        // are not hex digits; a part starting with A to F would need the literal split after \x01.
        EXPECT_EQ(d.ValueText, "a.ini\x01S\x01K");
      });
  // Picks a row by position: index 11 is "copy 5 from 3 of T2 to T1". Adding or removing a row
  // above it in ManTextCases changes what is run here, and the numbers below would no longer fit.
  Run<TManStringVars>(DefaultOpen<TManStringVars>, ManTextCases()[11].State, {}, [](TManStringVars& d) {
    EXPECT_EQ(d.Kind, 10);
    EXPECT_EQ(d.VarNumber, 1);
    EXPECT_EQ(d.Var2Number, 2);
    EXPECT_EQ(d.StartNumber, 3);
    EXPECT_EQ(d.CountNumber, 5);
  });
  Run<TManDecimalVars>(DefaultOpen<TManDecimalVars>, Calc<Dm>(&Dm::Multiply, 0, V(1), Val("1.5")), {},
                       [](TManDecimalVars& d) {
                         EXPECT_EQ(d.Kind, 3);
                         EXPECT_EQ(d.Operand1Kind, 1);
                         // For an operand of kind 1 the number is the variable's, so 2.0 means D2
                         // and not the value 2.
                         EXPECT_EQ(d.Operand1, 2.0);
                         EXPECT_EQ(d.Operand2Kind, 2);
                         // Comparing exactly is fine, as 1.5 and 2.0 have exact binary forms; a
                         // value like 0.1 would need more care.
                         EXPECT_EQ(d.Operand2, 1.5);
                       });
}

TEST_F(VariableDialogsTest, APresetOutsideTheListSelectsNoVariable) {
  const Outcome got = Run<TSetStringVars>(
      [](TSetStringVars& d) {
        // DefaultOpen is not used here, because the preset position has to count instead of the
        // defaults.
        d.UseDefaults = false;
        // The clipboard needs no other input, so the missing variable is the only thing that can
        // stop OK.
        d.FromClip.SetChecked(true);
        // The text variables end at T99, position 98, so 99 is the first one outside the list.
        d.PresetIndex = 99;
      },
      {});
  EXPECT_EQ(got.Message, kNoVariable);
  EXPECT_EQ(got.Token, "");
}

TEST_F(VariableDialogsTest, SecondVariableListFollowsTheOperation) {
  Run<TManStringVars>(DefaultOpen<TManStringVars>, [](TManStringVars& d) {
    d.ConInt.SetChecked(true);
    EXPECT_EQ(d.NewVar.Count(), 50);
    EXPECT_EQ(d.NewVar.Item(0), "N1");
    EXPECT_EQ(d.NewVarLabel.Caption(), "Converted Integer");
    // Leaves the tenth integer selected before the list changes to text variables. The checks
    // below expect T1, so the old position must not carry over to the new list and silently pick
    // T10.
    d.NewVar.SetItemIndex(9);
    d.AppVar.SetChecked(true);
    EXPECT_EQ(d.NewVar.Count(), 99);
    EXPECT_EQ(d.NewVar.Text(), "T1");
    EXPECT_EQ(d.VarLabel.Caption(), "Variable To Append To");
    EXPECT_TRUE(d.VarPanel.Visible());
    // Deleting shares the start and count inputs with copying a part, but needs no second
    // variable, so that panel goes and the count label changes.
    d.DelPart.SetChecked(true);
    EXPECT_FALSE(d.VarPanel.Visible());
    EXPECT_TRUE(d.CopyPanel.Visible());
    EXPECT_EQ(d.CountLabel.Caption(), "Characters to delete");
  });
}

TEST_F(VariableDialogsTest, NumberDialogsShowTheOperationsInputs) {
  // Starts from an addition of two variables and then changes one choice at a time, because the
  // labels and inputs must follow each click and not just the state at opening.
  Run<TManDecimalVars>(DefaultOpen<TManDecimalVars>, [](TManDecimalVars& d) {
    EXPECT_TRUE(d.CalcPanel.Visible());
    EXPECT_EQ(d.MathSign.Caption(), "+");
    EXPECT_EQ(d.Operand1Label.Caption(), "Variable");
    d.AddValue1.SetChecked(true);
    EXPECT_EQ(d.Operand1Label.Caption(), "Value");
    EXPECT_TRUE(d.Value1.Visible());
    EXPECT_FALSE(d.Var1.Visible());
    // Changing the operation between two-operand kinds only has to change the sign shown; the
    // operand inputs stay in use.
    d.Divide.SetChecked(true);
    EXPECT_EQ(d.MathSign.Caption(), "/");
    // A conversion to an integer needs a target from the integer list and no decimal places. The
    // conversion to text that follows needs both the 99 text variables and the places.
    d.ConInt.SetChecked(true);
    EXPECT_EQ(d.VarLabel.Caption(), "Variable To Truncate");
    EXPECT_EQ(d.CopyLabel.Caption(), "New Integer Variable");
    EXPECT_EQ(d.CopyVar.Item(0), "N1");
    EXPECT_FALSE(d.DecPlaces.Visible());
    d.ConText.SetChecked(true);
    EXPECT_EQ(d.CopyVar.Count(), 99);
    EXPECT_TRUE(d.DecPlaces.Visible());
  });
  Run<TManIntegerVars>(DefaultOpen<TManIntegerVars>, [](TManIntegerVars& d) {
    d.ConDec.SetChecked(true);
    EXPECT_EQ(d.CopyLabel.Caption(), "New Decimal Variable");
    EXPECT_EQ(d.CopyVar.Item(0), "D1");
    // A plain copy stays within the dialog's own type, so the list has to go back from decimals to
    // integers.
    d.CopyValue.SetChecked(true);
    EXPECT_EQ(d.CopyVar.Item(0), "N1");
  });
}

// ------------------------------------------------------------ bridges

class VariableBridgesTest : public DialogTest {
 protected:
  // Runs kind's bridge for a new line (`line` null) or for `line`; `user`
  // sees the dialog as opened and leaves it as OK finds it.
  template <class D>
  std::optional<script::ScriptLine> Bridge(int kind, const script::ScriptLine* line,
                                           const std::function<void(D&)>& user) {
    // Registered before the bridge runs, because the dialog opens and closes inside RunBridge.
    // That is also why capturing user by reference is enough.
    host.OnModal<D>([&](D& d) {
      user(d);
      d.OkButton.Click();
    });
    return RunBridge({context, nullptr, kind, line});
  }

  // A new line through the bridge, then "Modify" of it: the dialog opens as
  // it was left and OK gives the same line.
  template <class D>
  void RoundTrip(int kind, const std::function<void(D&)>& fresh, const std::function<void(D&)>& state,
                 const std::string& token, const std::string& display, const std::function<void(D&)>& reopened) {
    // Names the line in each failure below, since many round trips share these checks.
    SCOPED_TRACE(display);
    // fresh runs first, so it sees the new dialog before state changes anything.
    const auto made = Bridge<D>(kind, nullptr, [&](D& d) {
      fresh(d);
      state(d);
    });
    // Stops here if no line was made, as the rest reads it and passes its address on for the
    // second opening.
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Kind, kind);
    EXPECT_EQ(made->Display, display);
    EXPECT_EQ(script::GetText(*made), token);
    // OK is clicked right after reopened, so whatever that function changes goes into the second
    // line. It must leave the choices as it found them, or the comparisons below fail.
    const auto again = Bridge<D>(kind, &*made, reopened);
    ASSERT_TRUE(again);
    EXPECT_EQ(script::GetText(*again), token);
    // Goes beyond the token: the content of the two lines has to agree as well.
    EXPECT_TRUE(script::SameContent(*made, *again));
  }
};

TEST_F(VariableBridgesTest, EveryKindHasItsDialog) {
  for (int kind = 125; kind <= 130; ++kind) EXPECT_TRUE(HasBridge(kind)) << kind;
}

TEST_F(VariableBridgesTest, SetVariableLines) {
  RoundTrip<TSetStringVars>(
      125,
      [](TSetStringVars& d) {
        EXPECT_TRUE(d.SetNow.Checked());
        EXPECT_EQ(d.VarName.ItemIndex(), 0);
        EXPECT_EQ(d.MyMemo.Text(), "");
      },
      [](TSetStringVars& d) {
        // Puts all three INI parts to use, so reopening has to split the joined text at byte 1 and
        // return each part to its own edit.
        d.INIFile.SetChecked(true);
        d.VarName.SetItemIndex(2);
        d.FName.SetText("C:\\A.INI");
        d.SectionName.SetText("Main");
        d.KeyName.SetText("Key");
      },
      "<TVAR:03:08:C:\\A.INI\x01Main\x01Key>", "Set String Variable T3 from INI File",
      [](TSetStringVars& d) {
        EXPECT_TRUE(d.INIFile.Checked());
        EXPECT_EQ(d.VarName.Text(), "T3");
        EXPECT_EQ(d.FName.Text(), "C:\\A.INI");
        EXPECT_EQ(d.SectionName.Text(), "Main");
        EXPECT_EQ(d.KeyName.Text(), "Key");
      });
  // As made, the line reads "from"; read back from the script, "to" (see the display tests).
  RoundTrip<TSetStringVars>(
      125, [](TSetStringVars&) {},
      [](TSetStringVars& d) {
        d.FileName.SetChecked(true);
        d.VarName.SetItemIndex(2);
        d.InitValue.SetText("Pick");
      },
      "<TVAR:03:09:Pick>", "Set String Variable T3 from File Name",
      [](TSetStringVars& d) { EXPECT_EQ(d.InitValue.Text(), "Pick"); });
  RoundTrip<TSetStringVars>(
      125, [](TSetStringVars&) {},
      [](TSetStringVars& d) {
        // The CR LF in the memo must come back as a line break, so the reopened memo is compared
        // as two separate lines.
        d.PromptFor.SetChecked(true);
        d.MyMemo.SetText("Name?\r\nFull name");
      },
      "<TVAR:01:02:Name?\r\nFull name>", "Set String Variable T1 from prompt",
      [](TSetStringVars& d) { EXPECT_EQ(d.MyMemo.Lines(), (std::vector<std::string>{"Name?", "Full name"})); });
  // The state function does nothing, so the 10 that a new dialog offers goes straight into the
  // token and the display.
  RoundTrip<TSetIntegerVars>(
      126, [](TSetIntegerVars& d) { EXPECT_EQ(d.InitValue.Text(), "10"); }, [](TSetIntegerVars&) {},
      "<IVAR:01:01:10>", "Set Integer Variable N1 to 10",
      [](TSetIntegerVars& d) { EXPECT_TRUE(d.SetNow.Checked()); });
  RoundTrip<TSetdecimalVars>(
      127, [](TSetdecimalVars&) {},
      [](TSetdecimalVars& d) {
        // Position 49 is the last decimal variable; a negative value below 1 must keep its sign
        // and its zero through both openings.
        d.VarName.SetItemIndex(49);
        d.InitValue.SetText("-0.5");
      },
      "<DVAR:50:01:-0.5>", "Set Decimal Variable D50 to -0.5",
      [](TSetdecimalVars& d) { EXPECT_EQ(d.VarName.Text(), "D50"); });
}

TEST_F(VariableBridgesTest, ModifyVariableLines) {
  RoundTrip<TManStringVars>(
      128, [](TManStringVars& d) { EXPECT_TRUE(d.TrimAll.Checked()); },
      [](TManStringVars& d) {
        // As in the tables, the operation is set before NewVar, whose list depends on it.
        d.CopyPart.SetChecked(true);
        d.NewVar.SetItemIndex(1);
        d.StartPos.SetText("3");
        d.NumChars.SetText("5");
      },
      "<TMVAR:10:01:02:003:005:>", "Modify String Variable: Copy part of T2 to T1",
      [](TManStringVars& d) {
        EXPECT_TRUE(d.CopyPart.Checked());
        EXPECT_EQ(d.NewVar.Text(), "T2");
        // The token holds 003 and 005, but the edits show the numbers without padding, as a user
        // would type them.
        EXPECT_EQ(d.StartPos.Text(), "3");
        EXPECT_EQ(d.NumChars.Text(), "5");
      });
  RoundTrip<TManStringVars>(
      128, [](TManStringVars&) {},
      [](TManStringVars& d) {
        d.ConInt.SetChecked(true);
        // The reopened dialog must fill the list for the conversion before selecting from it;
        // number 50 would otherwise come back as T50 and not N50.
        d.NewVar.SetItemIndex(49);
      },
      "<TMVAR:05:01:50:000:000:>", "Modify String Variable: Convert T1 to integer N50",
      [](TManStringVars& d) { EXPECT_EQ(d.NewVar.Text(), "N50"); });
  RoundTrip<TManIntegerVars>(
      129,
      [](TManIntegerVars& d) {
        // A new line: no target yet, N1 and N2 as the operands.
        EXPECT_EQ(d.VarName.ItemIndex(), -1);
        EXPECT_EQ(d.Var1.Text(), "N1");
        EXPECT_EQ(d.Var2.Text(), "N2");
      },
      Calc<I>(&I::Add, 0, V(1), Val("5")), "<NMVAR:01:01:1:0000002:2:0000005>",
      "Modify Integer Variable: N1 = N2 + 5",
      [](TManIntegerVars& d) {
        // The first operand reopens as a variable and the second as a value, following the kinds 1
        // and 2 in the token. The hidden list of the second still stands at N2, and the padded
        // 0000005 reads as plain 5.
        EXPECT_TRUE(d.AddVar1.Checked());
        EXPECT_TRUE(d.AddValue2.Checked());
        EXPECT_EQ(d.Var1.Text(), "N2");
        EXPECT_EQ(d.Value2.Text(), "5");
        EXPECT_EQ(d.Var2.Text(), "N2");
      });
  // The display rounds the operand to a whole number, 2.75 to 3, while the token keeps 2.750000.
  // Reopening must therefore read the token's value, or OK would turn the line into a
  // multiplication by 3.
  RoundTrip<TManDecimalVars>(
      130, [](TManDecimalVars& d) { EXPECT_EQ(d.VarName.ItemIndex(), -1); },
      Calc<Dm>(&Dm::Multiply, 0, V(1), Val("2.75")),
      "<DMVAR:03:01:1:0000000000002.000000:2:0000000000002.750000>", "Modify Decimal Variable: D1 = D2 * 3",
      [](TManDecimalVars& d) { EXPECT_EQ(d.Value2.Text(), "2.750000"); });
  // A conversion line shows its decimal places, and the operations of two
  // operands still offer every variable.
  RoundTrip<TManDecimalVars>(
      130, [](TManDecimalVars&) {}, CopyTo<Dm>(&Dm::ConText, 3, 8, "2"),
      "<DMVAR:05:04:0:0000000000009.000000:0:0000000000002.000000>",
      "Modify Decimal Variable: Convert D4 to text string T9",
      [](TManDecimalVars& d) {
        // The places travel as 0000000000002.000000 in the second operand and have to come back as
        // a plain 2.
        EXPECT_EQ(d.DecPlaces.Text(), "2");
        EXPECT_TRUE(d.DecPlaces.Visible());
        EXPECT_EQ(d.CopyVar.Text(), "T9");
        // A short detour to the addition, to count the variables its lists offer after a
        // conversion line was opened.
        d.Add.SetChecked(true);
        EXPECT_EQ(d.Var1.Count(), 50);
        EXPECT_EQ(d.Var2.Count(), 50);
        // Returns to the conversion and to T9 at position 8, because the round trip still expects
        // the same token after OK.
        d.ConText.SetChecked(true);
        d.CopyVar.SetItemIndex(8);
      });
}

TEST_F(VariableBridgesTest, CancelMakesNoLine) {
  // Clicks Cancel without touching anything else; the values a new integer dialog offers would
  // already be enough for OK, so only the button decides that no line is made.
  host.OnModal<TSetIntegerVars>([](TSetIntegerVars& d) { d.CancelButton.Click(); });
  EXPECT_FALSE(RunBridge({context, nullptr, 126, nullptr}));
  // A refused OK followed by Cancel makes none either.
  host.OnModal<TManIntegerVars>([](TManIntegerVars& d) {
    // A new line of this kind opens without a target, so OK is refused and the dialog stays open
    // for the Cancel that follows.
    d.OkButton.Click();  // no target chosen
    d.CancelButton.Click();
  });
  // The result must be empty, not a line left over from the attempt with OK.
  EXPECT_FALSE(RunBridge({context, nullptr, 129, nullptr}));
}

}  // namespace
}  // namespace editor::commands::testing
