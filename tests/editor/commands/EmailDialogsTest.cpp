// The e-mail command dialog: its state → token or refusal, tokens reopened
// against the address book (recipients outside it included), the address
// book's edits → the file's bytes, and the script editor's e-mail line.
#include <sys/stat.h>

#include <filesystem>

#include "DialogFixture.h"
#include "editor/commands/Bridges.h"
#include "editor/commands/EmailDialogs.h"
#include "editor/script/ScriptLines.h"
#include "foundation/AddressBook.h"
#include "tests/support/TempFolder.h"

namespace editor::commands::testing {
namespace {

// Byte 1 closes the fields inside a token. Kept as its own string because a hex escape takes in
// the hex digits after it: "\x01A1" would not be byte 1 followed by "A1".
const std::string kSoh = "\x01";

// The book as the list holds it: its lines in file order.
const std::vector<std::string> kBook = {"Ann Smith|ann@example.com", "Bob|bob@example.com", "carol@example.com",
                                        "Dave|dave@example.com", "Eve;Ops|eve@example.com"};

// Each test gets a new fixture, so it starts from a freshly written book file and no edit carries
// over into the next one. The functions that Open and Reopening return hold the fixture's pointer
// and must not outlive it.
class EmailDialogsTest : public DialogTest {
 protected:
  // Writes the lines with CR LF ends. The list indices in the tests rest on this order: Ann is 0,
  // Bob 1, carol 2, Dave 3 and Eve;Ops 4.
  EmailDialogsTest() {
    std::string bytes;
    for (const std::string& line : kBook) bytes += line + "\r\n";
    temp.Write("KLEMAIL.TXT", bytes);
  }
  std::string Book() const { return temp.File("KLEMAIL.TXT"); }

  // Starts the dialog from its defaults, so a table row needs to set only what differs from them.
  std::function<void(TDoTheEmail&)> Open() {
    return [this](TDoTheEmail& d) {
      d.UseDefaults = true;
      d.Book.File = Book();
    };
  }
  // Leaves UseDefaults alone, since defaults that are asked for would win over what a token
  // presets.
  std::function<void(TDoTheEmail&)> Reopening() {
    return [this](TDoTheEmail& d) { d.Book.File = Book(); };
  }

  testsupport::TempFolder temp;
};

// Adds the frame, so the tables spell out only the fields between "<EMAIL:" and ">".
std::string Email(std::string_view rest) { return "<EMAIL:" + std::string(rest) + ">"; }

// The rows pin down the field order: R with N or Y for the receipt, R1 or R2 for the recipients,
// the TO, CC and BL groups, S1 to S4 for the text, A1 to A3 for the attachments. A group with no
// recipients is left out entirely, while an empty memo or subject still leaves its closing byte 1.
TEST_F(EmailDialogsTest, ModesBuildTheirTokens) {
  using D = TDoTheEmail;
  // The widest text a name, address or subject may have; the next test holds the refusal of one
  // character more.
  const std::string longest(kEmailTextWidth, 'x');
  RunTable<D>(
      {
          {"nothing chosen", {}, Email("RNR1S1" + kSoh + kSoh + "A1")},
          {"typed without a name", [](D& d) { d.ToAddress.SetText(" x@y.z "); },
           Email("RNR1TO|x@y.z;" + kSoh + "S1" + kSoh + kSoh + "A1")},
          {"typed and chosen in every group",
           [](D& d) {
             // Blanks around typed text are trimmed, and the typed recipient comes ahead of those
             // picked in the list.
             d.ToPerson.SetText(" Zed ");
             d.ToAddress.SetText("z@q");
             // Dave is selected before Ann, yet the token has Ann first: recipients follow the
             // list's order, not the order of selection.
             d.ToList.SetSelected(3, true);
             d.ToList.SetSelected(0, true);
             d.ccList.SetSelected(2, true);
             d.BlindAddress.SetText("b@q");
           },
           Email("RNR1TOZed|z@q;Ann Smith|ann@example.com;Dave|dave@example.com;" + kSoh + "CCcarol@example.com;" +
                 kSoh + "BL|b@q;" + kSoh + "S1" + kSoh + kSoh + "A1")},
          {"recipients asked, typed ones left out",
           [](D& d) {
             d.PromptRecip.SetChecked(true);
             // The ">" would be refused if this address were used. With the recipients asked for
             // at play time it is neither checked nor written, so OK still succeeds.
             d.ToAddress.SetText("a>b");
           },
           Email("RNR2S1" + kSoh + kSoh + "A1")},
          {"fixed text over lines, receipt",
           [](D& d) {
             d.Request.SetChecked(true);
             // The line break goes into the token as CR LF, unchanged.
             d.MyMemo.SetText("Hello\r\nWorld");
             d.Subject.SetText(" Hi there ");
           },
           Email("RYR1S1Hello\r\nWorld" + kSoh + "Hi there" + kSoh + "A1")},
          {"text asked carries no subject",
           [](D& d) {
             d.PromptText.SetChecked(true);
             d.Subject.SetText("ignored");
           },
           Email("RNR1S2A1")},
          {"clipboard", [](D& d) { d.ClipText.SetChecked(true), d.Subject.SetText("Clip"); },
           Email("RNR1S3Clip" + kSoh + "A1")},
          {"text file",
           [](D& d) {
             // The file name is trimmed and comes before the subject. The subject is empty here,
             // hence the two bytes 1 in a row.
             d.FileText.SetChecked(true);
             d.FileName.SetText(" /tmp/body.txt ");
           },
           Email("RNR1S4/tmp/body.txt" + kSoh + kSoh + "A1")},
          {"attachments chosen, none listed", [](D& d) { d.ChooseAttach.SetChecked(true); },
           Email("RNR1S1" + kSoh + kSoh + "A2" + kSoh)},
          {"attachments chosen",
           [](D& d) {
             d.ChooseAttach.SetChecked(true);
             // Each path is closed by ";" and the whole list by byte 1, so an empty list leaves
             // just "A2" and that byte. A blank inside a path is kept.
             d.AttachBox.SetItems({"/a b/c.zip", "/d.txt"});
           },
           Email("RNR1S1" + kSoh + kSoh + "A2/a b/c.zip;/d.txt;" + kSoh)},
          {"attachments asked", [](D& d) { d.PromptAttach.SetChecked(true); }, Email("RNR1S1" + kSoh + kSoh + "A3")},
          {"widest texts",
           [&](D& d) {
             // Name and address are both at the limit, so the width counts for each text by itself
             // and not for the recipient as a whole.
             d.ccPerson.SetText(longest);
             d.ccAddress.SetText(longest);
             d.Subject.SetText(longest);
           },
           Email("RNR1CC" + longest + "|" + longest + ";" + kSoh + "S1" + kSoh + longest + kSoh + "A1")},
      },
      Open());
}

// Crosses each place that takes text with each piece that would break the token there. A case
// expects an empty token, the message for that piece and the control at fault.
TEST_F(EmailDialogsTest, TextsThatWouldSplitTheTokenOrAreTooWideAreRefused) {
  using D = TDoTheEmail;
  using Control = forms::Control* (*)(D&);
  struct Place {
    std::string Name;
    std::vector<std::string> Pieces;  // besides ">", byte 1, byte 2
    // Makes the choice under which the target's text goes into the token; left empty where the
    // starting state already uses it.
    std::function<void(D&)> Mode;
    Control Target;
    // False for the memo, which gets no case for excess width.
    bool Limited;
  };
  // Names and addresses also refuse ";" and "|", the marks that part recipients and split name
  // from address. A name "a;b" with the address "to@q" would give "a;b|to@q;", which reads as two
  // recipients, "a" and "b|to@q".
  const std::vector<Place> places = {
      {"To name", {";", "|"}, {}, [](D& d) -> forms::Control* { return &d.ToPerson; }, true},
      {"CC address", {";", "|"}, {}, [](D& d) -> forms::Control* { return &d.ccAddress; }, true},
      {"Blind name", {";", "|"}, {}, [](D& d) -> forms::Control* { return &d.BlindPerson; }, true},
      {"memo", {}, {}, [](D& d) -> forms::Control* { return &d.MyMemo; }, false},
      {"subject", {}, [](D& d) { d.ClipText.SetChecked(true); }, [](D& d) -> forms::Control* { return &d.Subject; },
       true},
      {"file", {}, [](D& d) { d.FileText.SetChecked(true); }, [](D& d) -> forms::Control* { return &d.FileName; },
       true},
  };
  const std::string tooWide = "Text may be no longer than 255 characters.  Please correct.";
  std::vector<Case<D>> cases;
  for (const Place& p : places) {
    std::vector<std::string> pieces = {">", "\x01", "\x02"};
    pieces.insert(pieces.end(), p.Pieces.begin(), p.Pieces.end());
    auto with = [&p](std::string text) {
      // Captures copies because the cases run after the loop, when the parameter `text` is long
      // gone.
      return [mode = p.Mode, target = p.Target, text](D& d) {
        if (mode) mode(d);
        // Text is set through the concrete class. A target that is not an Edit is taken for a Memo
        // unchecked, so a place with another kind of control needs its own branch here.
        if (auto* edit = dynamic_cast<forms::Edit*>(target(d))) edit->SetText(text);
        else static_cast<forms::Memo*>(target(d))->SetText(text);
        // Fills in a plain To address, but does not overwrite one that a case has put there.
        d.ToAddress.SetText(d.ToAddress.Text().empty() ? "to@q" : d.ToAddress.Text());
      };
    };
    // The piece is named by its character code, since bytes 1 and 2 do not print: ";" in the CC
    // address becomes "CC address code 59".
    for (const std::string& piece : pieces)
      cases.push_back({p.Name + " code " + std::to_string(piece[0]), with("a" + piece + "b"), "",
                       CommandDialog::SplitMessage(piece), p.Target});
    // 256 characters, one past the limit that the message names.
    if (p.Limited) cases.push_back({p.Name + " one wider", with(std::string(256, 'w')), "", tooWide, p.Target});
  }
  // What the lists would put into the token is refused on them.
  cases.push_back({"book line with ;", [](D& d) { d.BlindList.SetSelected(4, true); }, "",
                   CommandDialog::SplitMessage(";"), [](D& d) -> forms::Control* { return &d.BlindList; }});
  cases.push_back({"attachment with ;",
                   [](D& d) {
                     d.ChooseAttach.SetChecked(true);
                     // The first path is fine, so the check has to reach past it. Unrefused, the
                     // second would read back as two paths, "/a" and "b.txt".
                     d.AttachBox.SetItems({"/ok.txt", "/a;b.txt"});
                   },
                   "", CommandDialog::SplitMessage(";"), At(&D::AttachBox)});
  RunTable<D>(cases, Open());
}

// Tokens reopened against the book: entries that match its lines select
// them, the rest are kept whole, and OK gives the same bytes.
TEST_F(EmailDialogsTest, ReopenedTokensKeepEveryRecipient) {
  using D = TDoTheEmail;
  struct Row {
    std::string Token;
    // Looks at the controls after the token is loaded; empty where the round trip alone is tested.
    std::function<void(D&)> Shows;
  };
  // Gives the selected indices in ascending order, so the expected vectors must be ascending too.
  auto selected = [](forms::ListBox& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i)
      if (list.Selected(i)) out.push_back(i);
    return out;
  };
  const std::vector<Row> rows = {
      {Email("RNR1TOAnn Smith|ann@example.com;Dave|dave@example.com;" + kSoh + "S2A1"),
       [&](D& d) {
         // Both recipients match book lines in the book's order, so nothing is left over for the
         // typed fields.
         EXPECT_EQ(selected(d.ToList), (std::vector<int>{0, 3}));
         EXPECT_EQ(d.ToPerson.Text(), "");
         EXPECT_EQ(d.ToAddress.Text(), "");
       }},
      {Email("RYR1TOOld|old@x;Bob|bob@example.com;Gone|gone@x;Left|left@x;" + kSoh + "CCnobar@x;Also|also@x;" +
             kSoh + "BLDave|dave@example.com;Bob|bob@example.com;" + kSoh + "S3Re" + kSoh + "A3"),
       [&](D& d) {
         // The first recipient outside the book goes into the typed fields. Later ones are added
         // below the five book lines as items 5 and 6, already selected. Writing typed text first
         // and then the list in order gives Old, Bob, Gone, Left again.
         EXPECT_EQ(d.ToPerson.Text(), "Old");
         EXPECT_EQ(d.ToAddress.Text(), "old@x");
         EXPECT_EQ(selected(d.ToList), (std::vector<int>{1, 5, 6}));
         EXPECT_EQ(d.ToList.Item(5), "Gone");
         EXPECT_EQ(d.ToList.Item(6), "Left");
         // "nobar@x" has no "|", and the typed fields would write it back as "|nobar@x". It is
         // therefore kept as an added line, and the typed address stays empty.
         EXPECT_EQ(selected(d.ccList), (std::vector<int>{5, 6}));
         EXPECT_EQ(d.ccAddress.Text(), "");
         // Out of the book's order: the second line is kept as it stands.
         EXPECT_EQ(selected(d.BlindList), (std::vector<int>{3, 5}));
         EXPECT_TRUE(d.Request.Checked());
         EXPECT_TRUE(d.ClipText.Checked());
         EXPECT_TRUE(d.PromptAttach.Checked());
       }},
      {Email("RNR1CC|typed@x;;" + kSoh + "S4/f.txt" + kSoh + "S" + kSoh + "A2/x;" + kSoh), {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Token);
    CheckToken(r.Token);
    // Opening the token and accepting it untouched must give back the same bytes, the empty
    // recipient in the last row included.
    const Outcome again = Reopen<D>(Reopening(), r.Token);
    EXPECT_TRUE(again.Closed);
    EXPECT_EQ(again.Token, r.Token);
    if (r.Shows) {
      // The controls are looked at in a second run, as the outcome of the first holds only the
      // result and not the dialog.
      const foundation::TokenFields fields = foundation::ReadToken(r.Token, 0, foundation::MatchToken(r.Token, 0));
      Run<D>(
          [&](D& d) {
            Reopening()(d);
            d.PresetFromToken(fields);
          },
          [&](D& d) { r.Shows(d); });
    }
  }
}

// Switches the CC group alone from names to addresses. Its item texts change while the selection
// stays by index, and the To list goes on showing names.
TEST_F(EmailDialogsTest, NameOrAddressShownKeepsTheSelection) {
  Run<TDoTheEmail>(Open(), [](TDoTheEmail& d) {
    d.ccList.SetSelected(1, true);
    d.Groups[1].ShowAddress.SetChecked(true);
    d.Groups[1].ShowAddress.Click();
    EXPECT_EQ(d.ccList.Item(1), "bob@example.com");
    EXPECT_EQ(d.ccList.Item(2), "carol@example.com");
    EXPECT_TRUE(d.ccList.Selected(1));
    EXPECT_EQ(d.ToList.Item(2), "");  // a line without "|" has no name
  });
}

// ---- the address book

class AddressBookTest : public EmailDialogsTest {
 protected:
  // Opens the book at `file`, lets `edit` work on it, and gives the boxes shown.
  std::vector<std::string> Edit(const std::string& file, const std::function<void(TMyAddress&)>& edit,
                                std::function<std::string()> editPath = {}) {
    // A test may call Edit more than once; clearing first limits the result to the boxes of this
    // showing.
    host.ClearMessages();
    TMyAddress book(context, {file, std::move(editPath)});
    // Registered before ShowModal, which runs it while the dialog is up. Capturing by reference
    // works because ShowModal returns within this scope.
    host.OnModal<TMyAddress>([&](TMyAddress& d) {
      edit(d);
      // Closes a book that `edit` has left open, so the modal loop ends. The title bar row depends
      // on this.
      if (d.ModalResult() == forms::mrNone) d.Close();
    });
    book.ShowModal();
    std::vector<std::string> shown;
    for (const forms::MessageBoxRequest& m : host.Messages()) shown.push_back(m.Caption + ": " + m.Text);
    return shown;
  }
  // The entry dialog answered with `name` and `address`.
  void Answer(std::string name, std::string address) {
    // The handler stays in place and answers later openings as well, until another replaces it.
    // The strings are copied because it runs only when a button opens the entry dialog.
    host.OnModal<TDoAnAddress>([name, address](TDoAnAddress& e) {
      e.EMailName.SetText(name);
      e.EMailAddress.SetText(address);
      e.OkButton.Click();
      // A refused entry leaves the dialog open with no result; cancelling it lets the book carry
      // on.
      if (e.ModalResult() == forms::mrNone) e.CancelButton.Click();
    });
  }
};

// The file is rewritten only when an entry has changed and the book is left through Exit. It then
// comes out sorted without regard to letter case, "bob" before "Carl", with CR LF after each line.
TEST_F(AddressBookTest, EditsGiveTheFileBytes) {
  // 307 characters in all, to show that a long line is neither cut nor split.
  const std::string longLine = "Long|" + std::string(300, 'l') + "@x";
  struct Row {
    std::string Name;
    std::function<void(TMyAddress&)> Edit;
    std::string Bytes;
    std::vector<std::string> Boxes;
  };
  // Out of order and with a bare LF at the end, so a rewrite shows in the bytes even if no entry
  // changed.
  const std::string original = "Carl|c@x\r\nbob|b@x\r\n" + longLine + "\n";
  const std::string sorted = "bob|b@x\r\nCarl|c@x\r\n" + longLine + "\r\n";
  const std::vector<Row> rows = {
      {"exit alone leaves the file as it was", [](TMyAddress& d) { d.ExitButton.Click(); }, original, {}},
      {"an entry modified to what it was",
       [this](TMyAddress& d) {
         // Entry 0 is "bob" although the file has Carl first: the list is already sorted when
         // shown.
         Answer("bob", "b@x");
         d.AddList.SetItemIndex(0);
         d.ModifyButton.Click();
         d.ExitButton.Click();
       },
       original, {}},
      {"a change sorts, long lines whole",
       [](TMyAddress& d) {
         d.AddList.SetItemIndex(0);
         d.DeleteButton.Click();
         d.ExitButton.Click();
       },
       "Carl|c@x\r\n" + longLine + "\r\n", {}},
      {"add",
       [this](TMyAddress& d) {
         Answer(" Anna ", " a@x ");
         d.AddButton.Click();
         d.ExitButton.Click();
       },
       "Anna|a@x\r\n" + sorted, {}},
      {"modify, then delete",
       [this](TMyAddress& d) {
         Answer("Bobby", "bb@x");
         d.AddList.SetItemIndex(0);
         d.ModifyButton.Click();
         // With bob now Bobby and still first, entry 1 is Carl.
         d.AddList.SetItemIndex(1);
         d.DeleteButton.Click();
         d.ExitButton.Click();
       },
       "Bobby|bb@x\r\n" + longLine + "\r\n", {}},
      {"modify cancelled",
       [this](TMyAddress& d) {
         host.OnModal<TDoAnAddress>([](TDoAnAddress& e) { e.CancelButton.Click(); });
         // No entry is picked here and yet no error box is expected: a book with lines opens with
         // one selected. The empty book further down does give the error.
         d.ModifyButton.Click();
         d.ExitButton.Click();
       },
       original, {}},
      {"refused entries",
       [this](TMyAddress& d) {
         // One refusal each for a blank address, a "|" in the name and a ";" in the address. Each
         // Answer replaces the one before.
         for (auto [name, address] : {std::pair{"", " "}, {"A|B", "ab@x"}, {"Semi", "s;t@x"}}) {
           Answer(name, address);
           d.AddButton.Click();
         }
         d.ExitButton.Click();
       },
       original,
       {"Error: No e-mail address specified.  Please correct.", "Error: " + CommandDialog::SplitMessage("|"),
        "Error: " + CommandDialog::SplitMessage(";")}},
      {"no @: No keeps the entry open, Yes takes it",
       [this](TMyAddress& d) {
         // Answers are queued ahead of the click because the box comes up during it. After No the
         // helper cancels the entry, so only the second Add puts Nob in the book.
         host.QueueAnswer(forms::mrNo);
         Answer("Nob", "nob.x");
         d.AddButton.Click();
         host.QueueAnswer(forms::mrYes);
         d.AddButton.Click();
         d.ExitButton.Click();
       },
       sorted + "Nob|nob.x\r\n",
       {"Warning: There is no \"@\" character in the e-mail address.  This is most likely an invalid e-mail "
        "address.  Continue?",
        "Warning: There is no \"@\" character in the e-mail address.  This is most likely an invalid e-mail "
        "address.  Continue?"}},
      {"letters the book cannot keep: No keeps the entry open, Yes takes them as \"?\"",
       [this](TMyAddress& d) {
         host.OnModal<TDoAnAddress>([this](TDoAnAddress& e) {
           // Six letters are typed, of which the last, U+00C9, is kept as the single byte C9. The
           // other five become "?", but the question lists only three codes because two of the
           // letters repeat.
           TypeUnicode(e.EMailName, QString::fromUtf8("\u0416\u0430\u043D\u043D\u0430 \u00C9"));
           e.EMailAddress.SetText("z@x");
           host.QueueAnswer(forms::mrNo);
           e.OkButton.Click();
           EXPECT_EQ(e.ModalResult(), forms::mrNone);
           EXPECT_EQ(e.ActiveControl(), &e.EMailName);
           host.QueueAnswer(forms::mrYes);
           e.OkButton.Click();
           if (e.ModalResult() == forms::mrNone) e.CancelButton.Click();
         });
         d.AddButton.Click();
         d.ExitButton.Click();
       },
       "????? \xC9|z@x\r\n" + sorted,
       {"Warning: " + UnkeptQuestion("The entry", "the address book", "U+0416, U+0430, U+043D"),
        "Warning: " + UnkeptQuestion("The entry", "the address book", "U+0416, U+0430, U+043D")}},
      {"closed by the title bar", [this](TMyAddress& d) {
         // The entry is accepted, but Exit is never clicked, so the closing in Edit drops the
         // change.
         Answer("X", "x@x");
         d.AddButton.Click();
       },
       original, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    // Written anew for each row, since the row before may have changed it.
    temp.Write("book.txt", "Carl|c@x\r\nbob|b@x\r\n" + longLine + "\n");
    EXPECT_EQ(Edit(temp.File("book.txt"), [&](TMyAddress& d) { r.Edit(d); }), r.Boxes);
    EXPECT_EQ(temp.Read("book.txt"), r.Bytes);
  }
}

// A missing file opens as an empty list without a box of its own; the one error comes from Modify,
// which has no entry to work on.
TEST_F(AddressBookTest, ModifyWithoutASelectionAndAMissingBook) {
  const std::string file = temp.File("none.txt");
  EXPECT_EQ(Edit(file,
                 [](TMyAddress& d) {
                   EXPECT_EQ(d.AddList.Count(), 0);
                   d.ModifyButton.Click();
                   d.ExitButton.Click();
                 }),
            std::vector<std::string>{"Error: No category has been selected."});
  EXPECT_EQ(temp.Read("none.txt"), "");
}

// A book that is there but cannot be read is never written over; the user
// may name another file, which takes the list.
TEST_F(AddressBookTest, AnUnreadableBookIsLeftAsItWas) {
  // A pipe exists but is no ordinary file, and opening one for reading normally waits for a
  // writer. Unlike a file with its permissions removed, it behaves the same for a privileged user.
  const std::string fifo = temp.File("pipe.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> shown = Edit(fifo, [this](TMyAddress& d) {
    host.QueueAnswer(forms::mrNo);
    d.ExitButton.Click();
    EXPECT_EQ(d.ModalResult(), forms::mrCancel);
  });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("could not be read"), std::string::npos) << shown[0];
  // Still a pipe, so no regular file was put in its place.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  const std::string other = temp.File("other.txt");
  shown = Edit(
      fifo,
      [this](TMyAddress& d) {
        Answer("New", "new@x");
        d.AddButton.Click();
        // Yes takes the path from the function passed to Edit. The dialog stays open after that,
        // and it takes the second Exit to leave it.
        host.QueueAnswer(forms::mrYes);
        d.ExitButton.Click();
        EXPECT_EQ(d.ModalResult(), forms::mrNone);  // the list stays open
        d.ExitButton.Click();
      },
      [other] { return other; });
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(temp.Read("other.txt"), "New|new@x\r\n");
}

TEST_F(AddressBookTest, AWriteFailureAsksForAnotherPath) {
  // The folder does not exist, so reading finds no book and writing fails.
  const std::string bad = temp.File("no/such/folder/book.txt");
  const std::string good = temp.File("book.txt");
  int asked = 0;
  const std::vector<std::string> shown = Edit(
      bad,
      [this](TMyAddress& d) {
        Answer("A", "a@x");
        d.AddButton.Click();
        host.QueueAnswer(forms::mrYes);
        d.ExitButton.Click();
        d.ExitButton.Click();
      },
      [&] {
        ++asked;
        return good;
      });
  // The second Exit uses the new path without asking again.
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(shown.size(), 1u);
  // Finding the text at position 0 makes this a test of how the message starts.
  EXPECT_EQ(shown[0].rfind("Error: Disk write failure.", 0), 0u) << shown[0];
  EXPECT_EQ(temp.Read("book.txt"), "A|a@x\r\n");
}

// "&Modify Recipient List" reloads the book: its selections go, typed
// recipients and kept entries stay.
TEST_F(EmailDialogsTest, ModifyRecipientListReloadsTheBook) {
  // One recipient of each sort: T goes to the typed fields, Bob matches a book line, and Gone is
  // kept as an added line.
  const std::string token = Email("RNR1TOT|t@x;Bob|bob@example.com;Gone|g@x;" + kSoh + "S2A1");
  const foundation::TokenFields fields = foundation::ReadToken(token, 0, foundation::MatchToken(token, 0));
  const Outcome got = Run<TDoTheEmail>(
      [&](TDoTheEmail& d) {
        Reopening()(d);
        d.PresetFromToken(fields);
      },
      [this](TDoTheEmail& d) {
        // Set up before the click on Button1, which opens the address book on top of this dialog.
        host.OnModal<TMyAddress>([](TMyAddress& book) {
          book.AddList.SetItemIndex(0);  // "Ann Smith"
          book.DeleteButton.Click();
          book.ExitButton.Click();
        });
        d.Button1.Click();
        EXPECT_EQ(d.AddressLines.size(), kBook.size() - 1);
      });
  // Bob drops out although his line is still in the book, because the reload clears the book's
  // selections.
  EXPECT_EQ(got.Token, Email("RNR1TOT|t@x;Gone|g@x;" + kSoh + "S2A1"));
}

// ---- the script editor's line

TEST_F(EmailDialogsTest, TheBridgeKeepsTheDialogsToken) {
  // The bridge takes the book's path from the settings, not from the dialog's Book field as the
  // other tests do.
  settings.EMailPath = Book();
  host.OnModal<TDoTheEmail>([](TDoTheEmail& d) {
    EXPECT_TRUE(d.ToList.Count() == static_cast<int>(kBook.size()));
    d.ToList.SetSelected(1, true);
    d.ccAddress.SetText("Nobody@x");
    d.ChooseAttach.SetChecked(true);
    d.OkButton.Click();
  });
  BridgeCall call{context, nullptr, 112, nullptr, nullptr, &settings};
  const std::optional<script::ScriptLine> line = RunBridge(call);
  // Stops the test here if there is no line, as it is dereferenced from here on.
  ASSERT_TRUE(line);
  const std::string token =
      Email("RNR1TOBob|bob@example.com;" + kSoh + "CC|Nobody@x;" + kSoh + "S1" + kSoh + kSoh + "A2" + kSoh);
  EXPECT_EQ(script::GetText(*line), token);
  EXPECT_EQ(line->Kind, 112);
  EXPECT_EQ(line->Display, "E-Mail Send: Know Recipients, Fixed Text, Attachments");

  host.OnModal<TDoTheEmail>([](TDoTheEmail& d) {
    EXPECT_TRUE(d.ToList.Selected(1));
    EXPECT_EQ(d.ccAddress.Text(), "Nobody@x");
    d.OkButton.Click();
  });
  // With a line given, the bridge opens the dialog from that line's token. The call keeps only a
  // pointer, so `line` must live as long as the call is used.
  call.Line = &*line;
  const std::optional<script::ScriptLine> again = RunBridge(call);
  ASSERT_TRUE(again);
  EXPECT_EQ(script::GetText(*again), token);

  // Cancel gives no line at all, not the old one back.
  host.OnModal<TDoTheEmail>([](TDoTheEmail& d) { d.CancelButton.Click(); });
  EXPECT_FALSE(RunBridge(call));
}

}  // namespace
}  // namespace editor::commands::testing
