// The e-mail kind of the wizard: answers → the record and the script's bytes,
// what its pages refuse on Next, the recipient lists read from an address
// book, and the pages' handlers on the form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/commands/DialogEngine.h"
#include "editor/commands/EmailDialogs.h"
#include "editor/commands/FileDialogs.h"
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizBuild.h"
#include "editor/wizard/WizChecks.h"
#include "editor/wizard/WizLoaders.h"
#include "foundation/Cipher.h"
#include "foundation/TokenFields.h"
#include "tests/editor/main/LinkFixture.h"

namespace editor::wizard {
namespace {

using foundation::TokenId;
// Byte 1 ends the fields inside the e-mail token. It is a string of its own because a hex escape
// takes in every hex digit after it: "\x01A1" in one literal would be read as a single escape, not
// as byte 1 followed by A1.
const std::string kSep = "\x01";

// Answers on the e-mail pages: a hot key and a nickname for the tail, the
// rest as the case gives them.
struct Given {
  // Names of the boxes and radio buttons to tick. A choice that is not named stays unmade, and
  // some cases rely on that: with no P77 choice the script still ends in A1.
  std::vector<std::string> Chosen;
  // Control name and raw text. Blanks are passed on as typed, so a case can show where they are
  // trimmed.
  std::vector<std::pair<std::string, std::string>> Text = {};
  std::vector<std::pair<std::string, std::vector<std::string>>> Items = {};
  // Zero-based rows chosen in a list of several choices: {0, 2} on kBook picks the lines of Ann
  // and cy.
  std::vector<std::pair<std::string, std::vector<int>>> Selected = {};
  // The one row chosen in a list of a single choice: 1 in {"Office", "Home"} dials Home.
  std::vector<std::pair<std::string, int>> Index = {};
};

// The answers of the tail go in first, then the case's own. Lists get their items before the rows
// chosen in them. The values set here come back in the checks on the built macro: key 65 as its
// activation, P7Global as its scope and "Mail Ann" as its nickname.
AnswerTable TableOf(const Given& g) {
  AnswerTable t;
  t.Choose("P2HotKey").Choose("P7Global").SetIndex("P3KeyList", 65).SetText("P10Nick", "Mail Ann");
  for (const std::string& c : g.Chosen) t.Choose(c);
  for (const auto& [c, text] : g.Text) t.SetText(c, text);
  for (const auto& [c, rows] : g.Items) t.SetItems(c, rows);
  for (const auto& [c, rows] : g.Selected) t.SetSelected(c, rows);
  for (const auto& [c, i] : g.Index) t.SetIndex(c, i);
  return t;
}

const std::vector<std::string> kBook = {"Ann|ann@example.com", "Bob|bob@example.com", "cy@example.com"};

struct ScriptCase {
  const char* Name;
  Given Answers;
  // The whole script, compared byte by byte, with any dial and hang-up tokens around the e-mail
  // token.
  std::string Script;
};

// Each case goes through FinishUp, and its e-mail token is then read back and written again. The
// builder and the token reader are so held to one format: a change to either alone fails here.
TEST(WizMailTest, AnswersBuildTheRecordAndTheScript) {
  // Scrambled by the program's own function, so the dial case doesn't spell out the bytes. This
  // needs the same text to scramble to the same bytes each time.
  const std::string scrambled = foundation::ScrambleText("pw").Str();
  // How the expected scripts read: RY or RN for the receipt, then R1 with recipient groups or R2
  // to ask for them. S1 is typed text, S2 asks, S3 the clipboard, S4 a file; the subject follows,
  // or "No Subject" when it is blank. A1 is no attachment, A2 a list, A3 asks. A group ends in
  // byte 1 and each entry in it in ';', with the typed recipient ahead of the book's. What is
  // asked for at play time carries no data, so the shortest token is RNR2S2A3.
  const std::vector<ScriptCase> cases = {
      {"typed recipient, fixed text with a trimmed subject",
       {{"P75Now", "P83Now", "P77NoAttach", "P78Connected"},
        {{"P76Person", " Ann "}, {"P76Address", " ann@example.com "}, {"P83Memo", "Hi,\r\nsee you"}, {"P83Subject", " Plans "}}},
       "<EMAIL:RNR1TOAnn|ann@example.com;" + kSep + "S1Hi,\r\nsee you" + kSep + "Plans" + kSep + "A1>"},
      {"book lines in list order, copies and blind copies, receipt",
       {{"P75Now", "P75cc", "P75Blind", "P83Now", "P83Request", "P77NoAttach"},
        {{"P76Address", "dee@example.com"}, {"P81Address", "eve@example.com"}, {"P83Subject", "S"}},
        {{"P76AddressBox", kBook}, {"P81AddressBox", kBook}, {"P82AddressBox", kBook}},
        {{"P76AddressBox", {0, 2}}, {"P82AddressBox", {1}}}},
       "<EMAIL:RYR1TO|dee@example.com;Ann|ann@example.com;cy@example.com;" + kSep + "CC|eve@example.com;" + kSep +
           "BLBob|bob@example.com;" + kSep + "S1" + kSep + "S" + kSep + "A1>"},
      {"copies not ticked: page 81's answers left out; ticked but empty: no group",
       {{"P75Now", "P75Blind", "P83Now"},
        {{"P76Address", "a@b"}, {"P81Address", "eve@example.com"}, {"P83Subject", "S"}},
        {{"P82AddressBox", kBook}}},
       "<EMAIL:RNR1TO|a@b;" + kSep + "S1" + kSep + "S" + kSep + "A1>"},
      {"everything asked when the macro runs",
       {{"P75Prompt", "P83Prompt", "P77PromptAttach"}, {{"P76Address", "a@b"}, {"P83Subject", "unused"}}},
       "<EMAIL:RNR2S2A3>"},
      {"the clipboard with no subject, attachments in the order added",
       {{"P75Now", "P83Clip", "P77ChooseAttach"},
        {{"P76Address", "a@b"}, {"P83Subject", "  "}},
        {{"P77AttachBox", {"/tmp/b.zip", "/tmp/a.txt"}}}},
       "<EMAIL:RNR1TO|a@b;" + kSep + "S3No Subject" + kSep + "A2/tmp/b.zip;/tmp/a.txt;" + kSep + ">"},
      {"a text file's contents",
       {{"P75Now", "P83File"}, {{"P76Address", "a@b"}, {"P83FileName", " /home/u/msg.txt "}, {"P83Subject", "Log"}}},
       "<EMAIL:RNR1TO|a@b;" + kSep + "S4/home/u/msg.txt" + kSep + "Log" + kSep + "A1>"},
      {"dial before sending and hang up after",
       {{"P78RAS", "P75Now", "P83Clip"},
        {{"P28UserName", " joe "}, {"P28Password", "pw"}, {"P76Address", "a@b"}, {"P83Subject", "S"}},
        {{"P28PhoneList", {"Office", "Home"}}},
        {},
        {{"P28PhoneList", 1}}},
       "<DIAL:<NAME:joe><PASS:" + scrambled + ">Home><EMAIL:RNR1TO|a@b;" + kSep + "S3S" + kSep + "A1><HANG>"},
  };
  BuildContext context;
  // The icon comes from the context, not from an answer, and must reach the macro unchanged.
  context.IconName = "MAIL";
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const WizBuild b = FinishUp(29, TableOf(c.Answers), context);
    // A refused build stops the whole test here, with the refusal's message shown, as the checks
    // below need a built macro.
    ASSERT_TRUE(b.Built) << b.Message;
    EXPECT_EQ(b.Macro.Script, c.Script);
    EXPECT_EQ(b.Macro.Activation, 65);
    EXPECT_EQ(b.Macro.Scope, foundation::scGlobal);
    EXPECT_EQ(b.Macro.Nickname.Str(), "Mail Ann");
    EXPECT_EQ(b.Macro.IconName.Str(), "MAIL");
    EXPECT_TRUE(b.Result.Saved);
    // The player reads the e-mail token back whole, ending where it was written to.
    const std::size_t at = c.Script.find("<EMAIL:");
    const foundation::TokenMatch m = foundation::MatchToken(c.Script, at);
    ASSERT_TRUE(m);
    EXPECT_EQ(m.Id(), TokenId::Email);
    // The match must end on the token's own '>'. In the dial case it starts after the dial token
    // and must stop short of <HANG>.
    EXPECT_EQ(c.Script.compare(at + m.Length - 1, 1, ">"), 0);
    EXPECT_EQ(foundation::WriteToken(foundation::ReadToken(c.Script, at, m)), c.Script.substr(at, m.Length));
  }
}

TEST(WizMailTest, AScriptOverTheLimitIsRefusedWholeNeverCut) {
  // The token around the text takes 36 characters with this recipient and no subject.
  auto build = [](std::size_t body) {
    // The 36 characters: "<EMAIL:" 7, "RNR1" 4, "TO|a@b;" 7, byte 1, "S1" 2, then after the text
    // byte 1, "No Subject" 10, byte 1, "A1" 2 and ">" 1.
    return FinishUp(29, TableOf({{"P75Now", "P83Now"}, {{"P76Address", "a@b"}, {"P83Memo", std::string(body, 'x')}}}), {});
  };
  // 4964 characters of text make a script of exactly 5000, which is still accepted; one more makes
  // 5001 and is refused.
  const WizBuild fits = build(5000 - 36);
  ASSERT_TRUE(fits.Built) << fits.Message;
  EXPECT_EQ(fits.Macro.Script.size(), 5000u);
  const WizBuild over = build(5000 - 35);
  EXPECT_FALSE(over.Built);
  EXPECT_NE(over.Message.find("5000"), std::string::npos) << over.Message;
  // The refusal points at the text and hands back no part of the script.
  EXPECT_EQ(over.Focus, "P83Memo");
  EXPECT_TRUE(over.Macro.Script.empty());
}

struct RefusalCase {
  const char* Name;
  // The page given to ValidData, which is asked about this page alone.
  int Page;
  Given Answers;
  std::string Message;  // empty: the page is left
  std::string Focus = {};
};

// Takes the expected words from the command dialogs, so the wizard has to refuse a piece with the
// very message they give.
std::string Splits(const char* piece) { return commands::CommandDialog::SplitMessage(piece); }

// A password whose scrambled form would end the dial token.
std::string UnfitPassword() {
  // Tries passwords of one byte, from the blank up to 255. The counter is an int because a char
  // could not reach 256 to end the loop.
  for (int c = 32; c < 256; ++c) {
    const std::string p(1, static_cast<char>(c));
    if (!foundation::ScrambledTextFits(p)) return p;
  }
  // Reached only if every one-byte password fits; the page 28 case would then be tried with an
  // empty password.
  return {};
}

TEST(WizMailTest, PagesRefuseWhatWouldEndOrSplitTheToken) {
  const char* noAddress = "No E-Mail address has been entered or selected.";
  // Refusals stand beside near twins that pass, to pin down when a text is looked at: a bad book
  // line counts only once chosen, "a > b" only when the text is sent now, an attachment's path
  // only with P77ChooseAttach, and page 28 only when dialing.
  const std::vector<RefusalCase> cases = {
      {"no recipient", 76, {{"P75Now"}}, noAddress, "P76Address"},
      {"an address of blanks", 76, {{"P75Now"}, {{"P76Person", "Ann"}, {"P76Address", "   "}}}, noAddress, "P76Address"},
      {"a book line chosen", 76, {{"P75Now"}, {}, {{"P76AddressBox", kBook}}, {{"P76AddressBox", {1}}}}, ""},
      {"a typed address", 76, {{"P75Now"}, {{"P76Address", "a@b"}}}, ""},
      {"';' in a name", 76, {{}, {{"P76Person", "Ann;Bob"}, {"P76Address", "a@b"}}}, Splits(";"), "P76Person"},
      {"'|' in an address", 76, {{}, {{"P76Address", "a|b@c"}}}, Splits("|"), "P76Address"},
      {"byte 1 in a copy's address", 81, {{}, {{"P81Address", "a\x01@b"}}}, Splits("\x01"), "P81Address"},
      {"'>' in a blind copy's name", 82, {{}, {{"P82Person", "A>"}, {"P82Address", "a@b"}}}, Splits(">"), "P82Person"},
      {"';' in a chosen book line", 76,
       {{}, {}, {{"P76AddressBox", {"Eve|e;ve@example.com"}}}, {{"P76AddressBox", {0}}}}, Splits(";"), "P76AddressBox"},
      {"a book line not chosen is not looked at", 76,
       {{}, {{"P76Address", "a@b"}}, {{"P76AddressBox", {"Eve|e;ve@example.com"}}}}, ""},
      {"'>' in the text", 83, {{"P83Now"}, {{"P83Memo", "a > b"}}}, Splits(">"), "P83Memo"},
      {"byte 2 in the subject", 83, {{"P83Clip"}, {{"P83Subject", "a\x02"}}}, Splits("\x02"), "P83Subject"},
      {"byte 1 in the file name", 83, {{"P83File"}, {{"P83FileName", "/tmp/a\x01"}}}, Splits("\x01"), "P83FileName"},
      {"the text is not sent when asked for at play time", 83, {{"P83Prompt"}, {{"P83Memo", "a > b"}}}, ""},
      {"';' in an attachment's path", 77, {{"P77ChooseAttach"}, {}, {{"P77AttachBox", {"/tmp/a", "/tmp/b;c"}}}},
       Splits(";"), "P77AttachBox"},
      {"no attachment sent", 77, {{"P77NoAttach"}, {}, {{"P77AttachBox", {"/tmp/b;c"}}}}, ""},
      {"a dial password that cannot be stored", 28,
       {{"P78RAS"}, {{"P28UserName", "joe"}, {"P28Password", UnfitPassword()}}, {{"P28PhoneList", {"Home"}}}, {}, {{"P28PhoneList", 0}}},
       commands::kPasswordDoesNotFit, "P28Password"},
      {"no dial: page 28 not checked", 28, {{"P78Connected"}}, ""},
  };
  CheckContext context;
  context.Kind = 29;
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const CheckOutcome out = ValidData(c.Page, TableOf(c.Answers), context);
    if (c.Message.empty()) {
      // The text after << is evaluated only when the expectation fails, so Refused is not read on
      // a page that passed.
      EXPECT_TRUE(out.Ok()) << out.Refused->Message;
      continue;
    }
    // Stops before Refused is read when the page let a bad answer through.
    ASSERT_FALSE(out.Ok());
    EXPECT_EQ(out.Refused->Message, c.Message);
    EXPECT_EQ(out.Refused->Caption, "Error");
    EXPECT_EQ(out.Refused->Focus, c.Focus);
  }
  // The build refuses the same texts when it is given them without the pages.
  const WizBuild b = FinishUp(29, TableOf({{"P75Now"}, {{"P76Person", "A;B"}, {"P76Address", "a@b"}}}), {});
  EXPECT_FALSE(b.Built);
  EXPECT_EQ(b.Message, Splits(";"));
  EXPECT_EQ(b.Focus, "P76Person");
}

TEST(WizMailTest, RecipientListsAreTheAddressBooksLinesWhole) {
  testsupport::TempFolder temp;
  // 312 characters, so a loader that cut lines at 255 would fail the comparison.
  const std::string longAddress = std::string(300, 'z') + "@example.com";
  temp.Write("book.txt", "Ann|ann@example.com\r\nno-bar@example.com\r\nLong|" + longAddress + "\r\n");
  const std::vector<std::string> lines = {"Ann|ann@example.com", "no-bar@example.com", "Long|" + longAddress};
  const std::string book = temp.File("book.txt");
  struct Case {
    const char* List;
    PageLoad Load;
  };
  // The pages are loaded while this list is being made, so the book has to be on disk by now.
  for (const Case& c : {Case{"P76AddressBox", LoadP76(book)}, Case{"P81AddressBox", LoadP81(book)},
                        Case{"P82AddressBox", LoadP82(book)}}) {
    SCOPED_TRACE(c.List);
    ASSERT_EQ(c.Load.Lists.size(), 1u);
    EXPECT_EQ(c.Load.Lists.at(c.List).Items, lines);
    // -1 means that no row is chosen when the page opens.
    EXPECT_EQ(c.Load.Lists.at(c.List).Selected, -1);
  }
  // A missing book still gives the page its list, only with no rows.
  EXPECT_TRUE(LoadP76(temp.File("missing.txt")).Lists.at("P76AddressBox").Items.empty());
}

// The form of the e-mail kind on the test host, with an address book.
class WizMailFormTest : public LinkFixture {
 protected:
  // Runs before each test's body, so the book and its path are in place before OnPage makes a
  // wizard.
  WizMailFormTest() {
    temp.Write("data/book.txt", "Ann|ann@example.com\r\nBob|bob@example.com\r\n");
    ctx.Settings.EMailPath = temp.File("data/book.txt");
  }
  // Opens the wizard of kind 29 on `page` (its sequence walked with Next);
  // `drive` works it and the wizard is then cancelled.
  void OnPage(const std::vector<std::string>& chosen, int page, const std::function<void(TQuickWiz&)>& drive) {
    TQuickWiz wiz(context, *this);
    wiz.WizKind = 29;
    // The handler is set before ShowModal, which runs it and returns once the modal result is set.
    host.OnModal<TQuickWiz>([&](TQuickWiz& w) {
      // Ticked before the walk, because the boxes decide which pages the sequence holds: page 81
      // is reached with P75cc.
      for (const std::string& c : chosen) w.Get<forms::CheckBox>(c).SetChecked(true);
      while (w.CurPage != page && w.PagePos < static_cast<int>(w.PageList.size())) w.NextButtonClick();
      // The walk also ends when the page list runs out, so arrival is checked before drive touches
      // the page.
      ASSERT_EQ(w.CurPage, page);
      drive(w);
      w.SetModalResult(forms::mrCancel);
    });
    wiz.ShowModal();
  }
  // Shown needs both, so a false result means hidden, disabled or both.
  static bool Shown(TQuickWiz& w, const char* name) {
    const forms::Control& c = w.Get<forms::Control>(name);
    return c.Visible() && c.Enabled();
  }
};

TEST_F(WizMailFormTest, RecipientPagesListTheBookAndModifyRefillsOnlyItsOwnPage) {
  OnPage({"P75cc"}, 81, [&](TQuickWiz& w) {
    const std::vector<std::string> before = {"Ann|ann@example.com", "Bob|bob@example.com"};
    EXPECT_EQ(w.Items("P76AddressBox"), before);
    EXPECT_EQ(w.Items("P81AddressBox"), before);
    // Stands in for the user in the address book that the Modify click opens: adds a third line
    // and leaves with the exit button. It has to be set before the click.
    host.OnModal<commands::TMyAddress>([](commands::TMyAddress& book) {
      book.AddList.SetItems({"Ann|ann@example.com", "Bob|bob@example.com", "Cy|cy@example.com"});
      book.ExitButtonClick();
    });
    w.Get<forms::Button>("P81Modify").Click();
    EXPECT_EQ(w.Items("P81AddressBox").size(), 3u);
    // Page 76 keeps the two lines it loaded, though the file now holds three.
    EXPECT_EQ(w.Items("P76AddressBox"), before);
    EXPECT_EQ(temp.Read("data/book.txt"), "Ann|ann@example.com\r\nBob|bob@example.com\r\nCy|cy@example.com\r\n");
  });
}

TEST_F(WizMailFormTest, AttachmentsAreAddedAndDeletedOnlyWhenChosenNow) {
  OnPage({}, 77, [&](TQuickWiz& w) {
    w.Get<forms::RadioButton>("P77NoAttach").SetChecked(true);
    EXPECT_FALSE(Shown(w, "P77AttachBox"));
    w.Get<forms::RadioButton>("P77ChooseAttach").SetChecked(true);
    for (const char* c : {"P77AttachBox", "P77AttachLabel", "P77AddAttach", "P77DeleteAttach"}) EXPECT_TRUE(Shown(w, c)) << c;
    std::vector<std::string> offered = {"/tmp/a.zip", "/tmp/b.txt", "/tmp/c.doc"};
    std::size_t next = 0;
    host.OnOpenFile([&](const forms::FileDialog& d) -> std::optional<std::string> {
      EXPECT_EQ(d.Title, "Select File For Attachment");
      EXPECT_TRUE(d.FileMustExist);
      // With the three files used up, the fourth click gets no name, as from a cancelled dialog,
      // and must add no row.
      if (next == offered.size()) return std::nullopt;
      return offered[next++];
    });
    for (int i = 0; i < 4; ++i) w.Get<forms::Button>("P77AddAttach").Click();  // the last one cancelled
    EXPECT_EQ(w.Items("P77AttachBox"), offered);
    auto& list = w.Get<forms::ListBox>("P77AttachBox");
    list.SetItemIndex(1);
    w.Get<forms::Button>("P77DeleteAttach").Click();
    EXPECT_EQ(w.Items("P77AttachBox"), (std::vector<std::string>{"/tmp/a.zip", "/tmp/c.doc"}));
    // The choice stays at row 1, now /tmp/c.doc, so a second Delete takes that one. Only row 0 is
    // then left, and the choice moves up to it.
    EXPECT_EQ(list.ItemIndex(), 1);
    w.Get<forms::Button>("P77DeleteAttach").Click();
    EXPECT_EQ(list.ItemIndex(), 0);
    w.Get<forms::RadioButton>("P77PromptAttach").SetChecked(true);
    EXPECT_FALSE(Shown(w, "P77AddAttach"));
  });
}

TEST_F(WizMailFormTest, TheBodyChoiceShowsWhatItUses) {
  struct Case {
    const char* Radio;
    // Which of the three groups of controls the radio button brings up.
    bool Subject, File, Text;
  };
  OnPage({}, 83, [&](TQuickWiz& w) {
    // The cases run on one open page, so each must also hide what the one before showed: P83Clip
    // comes after P83File and has to take the file controls away.
    for (const Case& c : {Case{"P83Prompt", false, false, false}, Case{"P83File", true, true, false},
                          Case{"P83Clip", true, false, false}, Case{"P83Now", true, false, true}}) {
      SCOPED_TRACE(c.Radio);
      w.Get<forms::RadioButton>(c.Radio).SetChecked(true);
      for (const char* s : {"P83Subject", "P83SubjectLabel", "P83Request"}) EXPECT_EQ(Shown(w, s), c.Subject) << s;
      for (const char* f : {"P83FileLabel", "P83FileName", "P83Browse"}) EXPECT_EQ(Shown(w, f), c.File) << f;
      for (const char* t : {"P83TextLabel", "P83Memo"}) EXPECT_EQ(Shown(w, t), c.Text) << t;
    }
    // The loop ended on P83Now, which hides the Browse button, so the file choice is made again
    // first.
    w.Get<forms::RadioButton>("P83File").SetChecked(true);
    host.OnOpenFile([](const forms::FileDialog& d) -> std::optional<std::string> {
      EXPECT_EQ(d.Title, "Select Text File");
      return "/home/u/msg.txt";
    });
    w.Get<forms::Button>("P83Browse").Click();
    EXPECT_EQ(w.Text("P83FileName"), "/home/u/msg.txt");
  });
}

TEST_F(WizMailFormTest, DialingBeforeSendingNeedsDialUpNetworking) {
  for (bool available : {true, false}) {
    // Set before OnPage, which makes a new wizard on each pass, so each one meets the new setting
    // from its start.
    desktop.Devices().DialUp.Available = available;
    OnPage({}, 78, [&](TQuickWiz& w) { EXPECT_EQ(w.Get<forms::RadioButton>("P78RAS").Enabled(), available); });
  }
}

}  // namespace
}  // namespace editor::wizard
