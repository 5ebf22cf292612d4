// The direct editor on the test host: inserts at the caret within the
// script's 5000 characters, every palette command through its bridge, Save
// storing the page into the current-macro buffer or refusing on its page,
// find and replace, the text files, and Escape in the memo.
#include "editor/activation/ModHotKeys.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <sys/stat.h>

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "editor/activation/ScriptFile.h"
#include "editor/commands/KeptText.h"
#include "editor/commands/TextEditor.h"
#include "editor/script/Scripting.h"
#include "foundation/HotKeys.h"
#include "foundation/SnipwordText.h"
#include "tests/editor/script/ScriptMacros.h"
#include "tests/editor/main/LinkFixture.h"
#include "tests/support/FileSizeLimit.h"

namespace editor::activation {
namespace {

using foundation::TMacroRec;

using script::Macro;

// The demangler hands back a buffer obtained with malloc, so the unique_ptr releases it with
// std::free and not with delete. On failure status is non-zero and the pointer null, and the
// mangled name is returned instead. Either way the result is copied into the std::string before
// the buffer is freed.
std::string ClassName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 ? name.get() : type.name();
}

// The fixture sets the simulated clock to this moment, and the Save test expects the stored
// LastModified to equal it, so both sides move together if the value changes.
constexpr double kNow = 46370.5;
// A hot key macro has its key code as its activation, in the same type as acSnipword or
// acMouseClick. Tests that pass kKey therefore edit a hot key macro.
const auto kKey = static_cast<foundation::TActivationCode>(foundation::HotKeyCodeOfName("Ctrl+Alt+H"));

class ModHotKeysTest : public LinkFixture {
 protected:
  ModHotKeysTest() { desktop.Clock().SetDateTime(kNow); }

  // What is left to check once Run has returned and its editor is gone. OnProperties and Focus are
  // filled only while the window is still open after the actions, so a save that closed it leaves
  // them at false and null. Focus points into an editor that no longer exists by then, so it may
  // be compared with null but not followed.
  struct Shown {
    bool Saved = false;
    std::vector<std::string> Boxes;
    std::string Memo;
    bool OnProperties = false;
    forms::Control* Focus = nullptr;
  };
  // Shows the editor on `cur` as an opener does, lets `user` act in it and
  // notes how it stands; `save` presses Save afterwards. An editor still
  // open is cancelled.
  Shown Run(TMacroRec& cur, const std::function<void(TModHotKeys&)>& user, bool save = false,
            std::uint8_t isModify = 1, std::function<void(TModHotKeys&, Shown&)> probe = {}) {
    // The order here matters. Type, mode and bridges are set before ShowModal, the modal handler
    // is registered before it too because it runs inside that call, and Saved and the boxes are
    // read only after the window has gone. Earlier messages are cleared first, since table tests
    // call Run many times on one host and each row must see its own boxes alone.
    Shown out;
    host.ClearMessages();
    TModHotKeys d(context, *this, cur);
    d.MacroType = script::MacroTypeOf(cur.Activation);
    d.IsModify = isModify;
    if (StubBridges) {
      // With the stubs each kind claims to have a bridge, and running one opens no dialog: the
      // kind is recorded in Kinds and the token made by BridgeToken is returned as if the user had
      // filled the dialog in. Tests swap BridgeToken to choose the text that comes back.
      d.HasBridge = [](int) { return true; };
      d.RunBridge = [this](const commands::BridgeCall& call) {
        Kinds.push_back(call.Kind);
        return BridgeToken(call.Kind);
      };
    }
    host.OnModal<TModHotKeys>([&](TModHotKeys& w) {
      if (user) user(w);
      // The user's action may already have closed the window, as a menu entry that saves and exits
      // does, so Save is pressed only on a window still showing.
      if (save && w.Dialog()->isVisible()) w.SaveButtonClick();
      out.Memo = w.NewFormat.Text();
      // The probe runs after Save and before the cancel below. That makes it the one place where a
      // test can see whether the window closed by itself and where a refused save left the focus.
      if (probe) probe(w, out);
      if (w.Dialog()->isVisible()) {
        out.OnProperties = w.MainPage.ActivePage() == &w.ScriptProperties;
        out.Focus = w.ActiveControl();
        // Cancelling ends the modal loop, without which ShowModal would not return for an editor
        // whose save was refused or never asked for. Page and focus are noted before it, while
        // they still show how the actions left them.
        w.CancelButtonClick();
      }
    });
    d.ShowModal();
    out.Saved = d.Saved == 1;
    out.Boxes = Boxes();
    return out;
  }

  bool StubBridges = true;
  std::function<std::string(int)> BridgeToken = [](int kind) { return "<REM:" + std::to_string(kind) + ">"; };
  std::vector<int> Kinds;
};

// Typed as the keyboard delivers it: a press and a release with each
// character's text, whichever script it is of.
void TypeText(QWidget* widget, const QString& text) {
  // The text is walked by code points and not by QChar, so a character outside the basic plane
  // such as U+1F600 arrives as one key press carrying both halves of its surrogate pair. The key
  // code is 0 because only the text of the event matters here. sendEvent delivers at once, so
  // events on the stack are enough.
  for (const char32_t c : text.toUcs4()) {
    const QString one = QString::fromUcs4(&c, 1);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
    QApplication::sendEvent(widget, &release);
  }
}

// Boxes are compared as caption, colon and text in one string, which is why the expected messages
// in these tests begin with Error, Warning or the like.
const std::string kLimitBox = "Error: Text exceeds maximum length.  Text not added.";

// ---- inserting at the caret --------------------------------------------------

TEST_F(ModHotKeysTest, InsertsGoInAtTheCaretWithinTheLimit) {
  struct Row {
    const char* Name;
    std::string Text;
    int Caret, Selected;
    std::function<void(TModHotKeys&)> Act;
    std::string Memo;  // the memo afterwards; equal to Text when refused
    bool Refused = false;
  };
  // Five characters short of the limit: "<ENTER>" has 7 and would make 5002, so it is refused,
  // while "<ALT>" has 5 and lands on exactly 5000, which is still allowed.
  const std::string full4995(4995, 'x');
  // Makes an action that clicks the palette button with this caption. The view is kept inside the
  // lambda, so captions must outlive the table; string literals do.
  const auto key = [](std::string_view caption) {
    return [caption](TModHotKeys& d) { d.PaletteButton(caption)->Click(); };
  };
  // A token goes in at the start of a selection and replaces nothing: caret 1 with 2 selected
  // turns "abcd" into "a<TAB>bcd". The command rows work at the edge of 5000. "<REM:29>" has 8
  // characters and fills 4992 up exactly. "<REM:112>" has 9 and counts as 10, so 4991 is refused
  // although the text itself would come to 5000, and 4990 is accepted.
  const std::vector<Row> rows = {
      {"Enter at the caret", "abcd", 2, 0, key("E&nter"), "ab<ENTER>cd"},
      {"in front of a selection, which stays", "abcd", 1, 2, key("Ta&b"), "a<TAB>bcd"},
      {"a function key from its menu",
       "ab", 2, 0, [](TModHotKeys& d) { EXPECT_TRUE(d.MainMenu1.Pick("FKe&ys|&F10")); }, "ab<F10>"},
      {"Enter over the limit", full4995, 4995, 0, key("E&nter"), full4995, true},
      {"Alt to exactly 5000", full4995, 4995, 0, key("Alt"), full4995 + "<ALT>"},
      {"a misc key", "", 0, 0,
       [](TModHotKeys& d) {
         d.MiscBox.SetItemIndex(32);
         d.OkButton.Click();
       },
       "<KEYP.>"},
      {"no misc key chosen", "ab", 1, 0, [](TModHotKeys& d) { d.OkButton.Click(); }, "ab"},
      {"a variable", "", 0, 0,
       [](TModHotKeys& d) {
         // The list runs in groups of four, one group per digit, and counts from 0. Six full
         // groups take indexes 0 to 23, so 24 is T7 and 25 is N7.
         d.VarBox.SetItemIndex(4 * 6 + 1);  // T1 N1 D1 F1 … N7
         d.OkVarButton.Click();
       },
       "%N7%"},
      // REMARK's token "<REM:29>" is 8 characters; E-MAIL's counts one more,
      // the text box's two more.
      {"a command's token", "ab", 1, 0, key("REMARK"), "a<REM:29>b"},
      {"a command filling the text", std::string(4992, 'x'), 0, 0, key("REMARK"), "<REM:29>" + std::string(4992, 'x')},
      {"a long result counted one more", std::string(4991, 'x'), 0, 0, key("E-MAIL"), std::string(4991, 'x'), true},
      {"and fitting one shorter", std::string(4990, 'x'), 0, 0, key("E-MAIL"), "<REM:112>" + std::string(4990, 'x')},
      {"a text box counted two more", std::string(4991, 'x'), 0, 0, key("TEXT BOX"), std::string(4991, 'x'), true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TMacroRec cur = Macro(kKey, r.Text);
    const Shown got = Run(cur, [&](TModHotKeys& d) {
      d.NewFormat.SetSelStart(r.Caret);
      d.NewFormat.SetSelLength(r.Selected);
      r.Act(d);
    });
    EXPECT_EQ(got.Memo, r.Memo);
    // Rows that are not refused must show no box at all. That also pins the row with no misc key
    // chosen, where the button neither inserts nor complains.
    EXPECT_EQ(got.Boxes, r.Refused ? std::vector<std::string>{kLimitBox} : std::vector<std::string>{});
  }
}

// Each button and Actions entry runs its own command: generated from the
// palette's tables, each token sized so that it just fits, then one too many.
TEST_F(ModHotKeysTest, EveryCommandInsertsItsTokenCountedAsItsTableSays) {
  // One way to reach a command. Kind is the bridge it must run, Extra the number of characters
  // counted on top of the token's own length when the limit is checked.
  struct Way {
    std::string Name;
    int Kind, Extra;
    std::function<void(TModHotKeys&)> Press;
  };
  std::vector<Way> ways;
  for (const PaletteCommand& c : TModHotKeys::Commands()) {
    if (c.Kind == 0) continue;  // the symbol grid is no bridge
    // The caption is copied into the lambda because these actions run in a later loop, when the
    // loop variable is gone.
    ways.push_back({std::string(c.Button), c.Kind, c.Extra,
                    [caption = c.Button](TModHotKeys& d) { d.PaletteButton(caption)->Click(); }});
  }
  // These actions keep a pointer to the popup entry and use it after this loop has ended, so
  // Popups() must return a table that lives on, not a temporary. The menu answer is set before the
  // click, because the click is what opens the menu and asks for a choice.
  for (const PalettePopup& p : TModHotKeys::Popups())
    for (const PopupCommand& item : p.Items)
      ways.push_back({std::string(p.Button) + "|" + std::string(item.Caption), item.Kind, item.Extra,
                      [this, p = &p, caption = item.Caption](TModHotKeys& d) {
                        host.OnPopupMenu([caption](const std::vector<forms::MenuItem>&) { return std::string(caption); });
                        d.PaletteButton(p->Button)->Click();
                      }});
  // The main menu's entries that once did nothing do what their buttons do.
  for (const auto& [path, kind, extra] : std::vector<std::tuple<const char*, int, int>>{
           {"Actions (K - R)|M&enus", 133, 1},
           {"Actions (S - Z)|Te&xt File", 122, 0},
           {"Actions (S - Z)|Variab&les|M&anipulate Integers", 129, 1},
           {"Actions (S - Z)|Variab&les|Ma&nipulate Decimals", 130, 1},
           {"&Actions (A - J)|If / &Then|If &Other", 141, 0}})
    ways.push_back({path, kind, extra, [path](TModHotKeys& d) { EXPECT_TRUE(d.MainMenu1.Pick(path)); }});

  BridgeToken = [](int kind) { return "<BOX:" + std::to_string(kind) + ">"; };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.Name);
    const std::string token = "<BOX:" + std::to_string(w.Kind) + ">";
    for (const int over : {0, 1}) {
      // The filler leaves room for exactly the token and its extra count. For kind 133 with extra
      // 1, "<BOX:133>" has 9 characters, so 4990 x's give 4990 + 9 + 1 = 5000 and the token goes
      // in. The second pass has 4991, which counts as 5001 and leaves the memo as it was.
      const std::string text(5000 - token.size() - static_cast<std::size_t>(w.Extra) + static_cast<std::size_t>(over), 'x');
      TMacroRec cur = Macro(kKey, text);
      // Kinds belongs to the fixture and grows with each bridge call, so it is emptied before each
      // pass to hold this press alone.
      Kinds.clear();
      const Shown got = Run(cur, [&](TModHotKeys& d) {
        d.NewFormat.SetSelStart(0);
        w.Press(d);
      });
      // The kind is expected in the refused pass as well: the bridge runs first, and the length is
      // judged only once its token is known.
      EXPECT_EQ(Kinds, std::vector<int>{w.Kind});
      EXPECT_EQ(got.Memo, over ? text : token + text);
    }
  }
}

// With the real bridges each command opens the dialog its table names, set
// up for a new token; a cancelled dialog inserts nothing.
TEST_F(ModHotKeysTest, EveryCommandOpensItsDialog) {
  // Run now leaves HasBridge and RunBridge as the editor's constructor set them.
  StubBridges = false;
  struct Row {
    std::string Way, Dialog;
    int Kind;
  };
  // The expected dialogs come from the same tables the palette uses, so a command added there is
  // covered without touching this test. Popup entries that name no dialog are skipped. A row's way
  // is either a button caption or a button and an entry joined by a bar.
  std::vector<Row> rows;
  for (const PaletteCommand& c : TModHotKeys::Commands())
    rows.push_back({std::string(c.Button), std::string(c.Dialog), c.Kind});
  for (const PalettePopup& p : TModHotKeys::Popups())
    for (const PopupCommand& item : p.Items)
      if (!item.Dialog.empty())
        rows.push_back({std::string(p.Button) + "|" + std::string(item.Caption), std::string(item.Dialog), item.Kind});
  for (const auto& [way, dialog, kind] : rows) {
    SCOPED_TRACE(way);
    // A command whose dialog has not come yet is offered nowhere.
    const bool offered = kind == 0 || commands::HasBridge(kind);
    std::vector<std::string> opened;
    // Whatever form a command opens is noted by its dynamic class and closed at once, which stands
    // for the user cancelling it. Closing it also lets the click in the editor return.
    host.OnAnyModal([&](forms::Form& f) {
      opened.push_back(ClassName(typeid(f)));
      f.Close();
    });
    TMacroRec cur = Macro(kKey, "ab");
    bool enabled = true;
    const Shown got = Run(cur, [&](TModHotKeys& d) {
      // For a plain button no bar is found, and substr with npos then yields the whole caption.
      const std::size_t bar = way.find('|');
      forms::Button* button = d.PaletteButton(way.substr(0, bar));
      // A fatal assertion in a lambda leaves only the lambda. It prevents the null dereference
      // below, but the test goes on with the checks after Run.
      ASSERT_NE(button, nullptr);
      if (bar != std::string::npos)
        host.OnPopupMenu([caption = way.substr(bar + 1)](const std::vector<forms::MenuItem>&) { return caption; });
      // Read before the click, while the button still stands as the editor first showed it.
      enabled = button->Enabled();
      button->Click();
    });
    // The handler refers to this round's list of opened forms, so it is removed before that list
    // goes out of scope.
    host.OnAnyModal({});
    // Only a plain button stands for a single kind. A popup's button serves several entries, so
    // its enabled state says nothing about one of them.
    if (way.find('|') == std::string::npos) {
      EXPECT_EQ(enabled, offered);
    }
    if (!offered) continue;
    // Exactly one form is expected, so neither a command that opens nothing nor one that opens a
    // second dialog passes. The number of boxes is printed on failure, as a message shown instead
    // of the dialog is a likely reason.
    ASSERT_EQ(opened.size(), 1u) << got.Boxes.size();
    // The demangled name carries its namespaces while the table holds only part of it, hence a
    // search and not an equality.
    EXPECT_NE(opened[0].find(dialog), std::string::npos) << opened[0];
    EXPECT_EQ(got.Memo, "ab");
  }
}

TEST_F(ModHotKeysTest, ATextBoxGoesInOnlyWithItsHeading) {
  for (const auto& [token, inserted] : std::vector<std::pair<std::string, bool>>{
           {"<TBOX:<HEAD:Note>Hello>", true}, {"<TBOX:<HEAD:>Hello>", false}}) {
    SCOPED_TRACE(token);
    // Both tokens come back from the bridge as complete text and differ only in what follows
    // "<HEAD:". The empty heading alone must make the editor drop the whole token.
    BridgeToken = [token](int) { return token; };
    TMacroRec cur = Macro(kKey, "");
    EXPECT_EQ(Run(cur, [](TModHotKeys& d) { d.PaletteButton("TEXT BOX")->Click(); }).Memo, inserted ? token : "");
  }
}

// ---- Save ------------------------------------------------------------------------

TEST_F(ModHotKeysTest, SaveStoresThePageOrRefusesItThere) {
  // A row either has an Expect, which edits a copy of the old record into the one Save should
  // store, or a Message, which is the refusal, with the control that should then have the focus.
  // Answers are given to the questions Save asks on the way.
  struct Row {
    const char* Name;
    foundation::TActivationCode Activation;
    std::function<void(TModHotKeys&)> User;
    std::function<void(TMacroRec&)> Expect;  // the record Save stores
    std::string Message = {};                 // or the refusal
    std::function<forms::Control*(TModHotKeys&)> Focus = {};
    std::vector<forms::ModalResult> Answers = {};
  };
  // Used behind a tab, which is stored as the 5 characters of "<TAB>": 5 + 4998 = 5003, so after
  // Yes only 4995 of these remain. In the last row 4997 + 7 = 5004, and a cut at 5000 would fall
  // inside "<ENTER>", so the whole token is left out and 4997 characters are stored.
  const std::string tail4998 = std::string(4998, 'y');
  const std::vector<Row> rows = {
      {"script, nickname and window scope", kKey,
       [this](TModHotKeys& d) {
         d.NewFormat.SetText("hi\tthere\r\n");
         d.NickName.SetText(" Name ");
         d.Specific.SetChecked(true);
         SelectScopeTarget(d.ChooseWinProg, "Notes");
       },
       [](TMacroRec& r) {
         r.Script = "hi<TAB>there\r\n";
         r.Nickname = " Name ";
         r.Scope = foundation::scWindow;
         r.Title = "Notes";
       }},
      // A scope without its window or program would take the key in every window.
      {"window scope with no title", kKey, [](TModHotKeys& d) { d.Specific.SetChecked(true); }, {},
       "No Window title has been entered.", [](TModHotKeys& d) { return &d.ChooseWinProg; }},
      {"program scope with no name", foundation::acSnipword,
       [](TModHotKeys& d) {
         d.SnipwordName.SetText("ab");
         d.ProgExe.SetChecked(true);
       },
       {}, "No program name has been entered.  Please correct.", [](TModHotKeys& d) { return &d.ChooseWinProg; }},

      {"Snipword trimmed with its options", foundation::acSnipword,
       [](TModHotKeys& d) {
         d.SnipwordName.SetText("  Ab_1 ");
         d.CaseMatch.SetChecked(true);
         d.NoRemove.SetChecked(true);
       },
       [](TMacroRec& r) {
         r.Snipword = "Ab_1";
         r.SnipCase = 1;
         r.SnipKeep = 2;
       }},
      {"Snipword with a blank", foundation::acSnipword, [](TModHotKeys& d) { d.SnipwordName.SetText("a b"); }, {},
       std::string(foundation::kSnipwordInvalidText), [](TModHotKeys& d) { return &d.SnipwordName; }},
      {"no window title", foundation::acWindowTitle, [](TModHotKeys& d) { d.SnipwordName.SetText("  "); }, {},
       "No Window title has been entered.", [](TModHotKeys& d) { return &d.SnipwordName; }},
      {"mouse area swapped into order", foundation::acMouseClick,
       [](TModHotKeys& d) {
         // Top and left are entered larger than bottom and right. Each pair is put in order on its
         // own: 300 and 100 become top 100 and bottom 300, 400 and 200 become left 200 and right
         // 400.
         d.ScreenArea.SetChecked(true);
         d.MTop.SetText("300");
         d.MLeft.SetText("400");
         d.MBottom.SetText("100");
         d.MRight.SetText("200");
         d.MiddleButton.SetChecked(true);
       },
       [](TMacroRec& r) {
         r.AreaTop = 100, r.AreaLeft = 200, r.AreaBottom = 300, r.AreaRight = 400;
         r.MouseByPart = 0;
         r.MouseButton = 2;
       }},
      {"an area beyond 16 bits is refused, not wrapped", foundation::acMouseClick,
       [](TModHotKeys& d) {
         d.ScreenArea.SetChecked(true);
         d.MTop.SetText("0");
         // 65636 is 65536 + 100, so cut to 16 bits it would pass as a believable 100. The row
         // expects a refusal at this field instead.
         d.MLeft.SetText("65636");
       },
       {}, "Invalid left position entered.  Please correct.", [](TModHotKeys& d) { return &d.MLeft; }},
      {"an empty top is named first", foundation::acMouseClick,
       [](TModHotKeys& d) {
         d.ScreenArea.SetChecked(true);
         d.MTop.SetText("");
         d.MLeft.SetText("x");
       },
       {}, "Invalid top position entered.  Please correct.", [](TModHotKeys& d) { return &d.MTop; }},
      {"hot key empties the Snipword field", kKey, {}, [](TMacroRec& r) { r.Snipword = ""; }},
      {"a tab past the limit, cut where no token splits", kKey,
       [&](TModHotKeys& d) { d.NewFormat.SetText("\t" + tail4998); },
       [&](TMacroRec& r) { r.Script = "<TAB>" + tail4998.substr(0, 4995); }, "", {}, {forms::mrYes}},
      {"a token straddling the limit goes whole", kKey,
       [](TModHotKeys& d) { d.NewFormat.SetText(std::string(4997, 'z') + "<ENTER>"); },
       [](TMacroRec& r) { r.Script = std::string(4997, 'z'); }, "", {}, {forms::mrYes}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TMacroRec cur = Macro(r.Activation, "old");
    // Marks in fields that a given kind of macro may not edit. They show whether Save clears a
    // field, as it does the Snipword of a hot key, or leaves it alone, as it does the area of a
    // macro without a mouse click.
    cur.Snipword = "keep";
    cur.AreaTop = 7;
    const TMacroRec before = cur;
    for (forms::ModalResult a : r.Answers) host.QueueAnswer(a);
    // Save is pressed by Run, and the focus is then checked in the probe, because it has to be
    // read before Run cancels a window that stayed open.
    const Shown got = Run(cur, r.User, true, 1, [&](TModHotKeys& d, Shown& out) {
      if (r.Focus) {
        EXPECT_EQ(d.ActiveControl(), r.Focus(d));
      }
      (void)out;
    });
    // A refusal must leave the user on the properties page with one message and the record's
    // script untouched, even though the memo had been loaded.
    if (!r.Message.empty()) {
      EXPECT_FALSE(got.Saved);
      EXPECT_TRUE(got.OnProperties);
      EXPECT_EQ(got.Boxes, std::vector<std::string>{"Error: " + r.Message});
      EXPECT_EQ(cur.Script, before.Script);
      continue;
    }
    ASSERT_TRUE(got.Saved);
    // The expected record starts as the old one, takes what these saves have in common, and gets
    // the row's own changes last, so that a row can override the emptied Snipword.
    TMacroRec want = before;
    want.Script = "old";
    if (r.Activation != foundation::acWindowTitle) want.Snipword = "";
    r.Expect(want);
    EXPECT_EQ(cur.Script, want.Script);
    EXPECT_EQ(cur.Nickname.Str(), want.Nickname.Str());
    EXPECT_EQ(cur.Scope, want.Scope);
    EXPECT_EQ(cur.Title.Str(), want.Title.Str());
    EXPECT_EQ(cur.Snipword.Str(), want.Snipword.Str());
    EXPECT_EQ(cur.SnipCase, want.SnipCase);
    EXPECT_EQ(cur.SnipKeep, want.SnipKeep);
    EXPECT_EQ(std::vector<int>({cur.AreaTop, cur.AreaLeft, cur.AreaBottom, cur.AreaRight, cur.MouseByPart,
                                cur.MouseButton}),
              std::vector<int>({want.AreaTop, want.AreaLeft, want.AreaBottom, want.AreaRight, want.MouseByPart,
                                want.MouseButton}));
    EXPECT_DOUBLE_EQ(cur.LastModified, kNow);
  }
}

// One character over the limit is enough to be asked. After No nothing is stored and the memo
// keeps its 5001 characters, so the user can shorten the text himself. Only the beginning of the
// question is compared, by rfind at position 0.
TEST_F(ModHotKeysTest, AnOverlongScriptAnsweredNoKeepsTheEditorOpen) {
  TMacroRec cur = Macro(kKey, std::string(5001, 'a'));
  host.QueueAnswer(forms::mrNo);
  const Shown got = Run(cur, {}, true);
  EXPECT_FALSE(got.Saved);
  EXPECT_EQ(got.Memo.size(), 5001u);
  ASSERT_EQ(got.Boxes.size(), 1u);
  EXPECT_EQ(got.Boxes[0].rfind("Warning: The size of the macro exceeds the 5,000 character limit.", 0), 0u);
}

// With IsModify 0 the buffer's old script and title must not show up: the memo opens empty, the
// scope is global and the title is stored empty. The activation is still taken from the buffer, as
// the caption with its timed macro shows. Saving turns Active from 0 to 1.
TEST_F(ModHotKeysTest, ANewMacroStartsFromDefaultsAndIsSavedActive) {
  TMacroRec cur = Macro(foundation::acTimedMacro, "stale");
  cur.Active = 0;
  cur.Title = "stale title";
  const Shown got = Run(
      cur,
      [](TModHotKeys& d) {
        EXPECT_EQ(d.NewFormat.Text(), "");
        EXPECT_TRUE(d.Global.Checked());
        EXPECT_EQ(d.Caption(), "Modify Directly Editor  (Timed Macro)");
        d.NewFormat.SetText("new");
      },
      true, 0);
  ASSERT_TRUE(got.Saved);
  EXPECT_EQ(cur.Active, 1);
  EXPECT_EQ(cur.Script, "new");
  EXPECT_EQ(cur.Title.Str(), "");
  EXPECT_EQ(cur.TopmostOnly, 1);
}

TEST_F(ModHotKeysTest, UpdateAndExitSavesAndEscapeAsksOnlyAfterAChange) {
  struct Row {
    const char* Name;
    std::function<void(TModHotKeys&)> User;
    std::vector<forms::ModalResult> Answers;
    bool Saved, Closed;
    std::vector<std::string> Boxes;
  };
  // Calls the editor's handler for Escape in the memo directly, without sending a key.
  const auto escape = [](TModHotKeys& d) { d.MemoEscape(); };
  const std::string ask = "Warning: " + std::string(kDiscardQuestionText);
  const std::vector<Row> rows = {
      {"Update and Exit", [](TModHotKeys& d) { EXPECT_TRUE(d.MainMenu1.Pick("&File|&Update and Exit")); }, {}, true, true, {}},
      {"Escape with nothing changed", escape, {}, false, true, {}},
      {"Escape after a change, answered No",
       [&](TModHotKeys& d) {
         d.NewFormat.SetText("changed");
         escape(d);
       },
       {forms::mrNo}, false, false, {ask}},
      {"Escape after a change, answered Yes",
       [&](TModHotKeys& d) {
         d.NewFormat.SetText("changed");
         escape(d);
       },
       {forms::mrYes}, false, true, {ask}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TMacroRec cur = Macro(kKey, "text");
    for (auto a : r.Answers) host.QueueAnswer(a);
    bool closed = false;
    // Save is not pressed here, so whatever gets stored comes from the row's own action. Whether
    // the window closed is noted in the probe, because Run cancels an open one right after it.
    const Shown got = Run(cur, r.User, false, 1, [&](TModHotKeys& d, Shown&) { closed = !d.Dialog()->isVisible(); });
    EXPECT_EQ(got.Saved, r.Saved);
    EXPECT_EQ(closed, r.Closed);
    EXPECT_EQ(got.Boxes, r.Boxes);
    // Holds in each row: the saving one stores the text unchanged, the others must not let
    // "changed" reach the record.
    EXPECT_EQ(cur.Script, "text");
  }
}

// Letters typed that the macro file has no byte for are named before the
// save turns them into "?": No goes back to the text with the first of them
// chosen, Yes saves as the file can hold it.
TEST_F(ModHotKeysTest, ASaveNamesTheLettersTheFileCannotKeep) {
  // The letters are listed in the order they first appear and once each: the first row types
  // U+03A9 twice, yet it is named once.
  const std::string ask = "Warning: " + commands::UnkeptQuestion("The script", "a macro", "U+03A9, U+4E2D, U+1F600");
  struct Row {
    const char* Name;
    QString Typed;
    std::vector<forms::ModalResult> Answers;
    bool Saved;
    std::vector<std::string> Boxes;
    std::string Script;
  };
  // After Yes each lost letter becomes one "?", also U+1F600, which takes two units in the memo.
  // The last row has letters with a byte in the Windows code page, such as the euro sign at 0x80,
  // and a typed "?" that must not be mistaken for a lost letter, so nothing is asked.
  const std::vector<Row> rows = {
      {"answered No", QString::fromUtf8("a\u03A9b\u4E2Dc\U0001F600d\u03A9"), {forms::mrNo}, false, {ask}, "text"},
      {"answered Yes", QString::fromUtf8("a\u03A9b\u4E2Dc\U0001F600d"), {forms::mrYes}, true, {ask}, "a?b?c?d"},
      {"letters of the code page only", QString::fromUtf8("\u00E9\u20AC?\u00F1"), {}, true, {}, "\xE9\x80?\xF1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TMacroRec cur = Macro(kKey, "text");
    for (auto a : r.Answers) host.QueueAnswer(a);
    QString chosen;
    bool inMemo = false;
    const Shown got = Run(
        cur,
        [&](TModHotKeys& d) {
          auto* memo = static_cast<QPlainTextEdit*>(d.NewFormat.Widget());
          // With everything selected the first key press replaces the old "text", so the memo
          // holds only what the row types.
          memo->selectAll();
          TypeText(memo, r.Typed);
        },
        true, 1,
        [&](TModHotKeys& d, Shown&) {
          chosen = static_cast<QPlainTextEdit*>(d.NewFormat.Widget())->textCursor().selectedText();
          inMemo = d.ActiveControl() == &d.NewFormat;
        });
    EXPECT_EQ(got.Saved, r.Saved);
    EXPECT_EQ(got.Boxes, r.Boxes);
    EXPECT_EQ(cur.Script, r.Script);
    if (!r.Saved) {
      // The first unkept letter is left selected and the memo has the focus, so typing replaces it
      // straight away.
      EXPECT_EQ(chosen, QString::fromUtf8("\u03A9"));
      EXPECT_TRUE(inMemo);
    }
  }
}

// LoomRun ending the editor (its WM_QUIT) does not end it over typing not
// saved: it is asked about as the script editor asks. No drops it and Yes
// saves it, and the editor ends; a save refused keeps the window and the
// editor, which ends once the user has saved. Without a change nothing is
// asked.
struct PlayerEndCase {
  const char* Name;
  std::function<void(TModHotKeys&)> Change;
  std::vector<forms::ModalResult> Answers;
  bool EndsAtOnce;
  std::vector<std::string> Boxes;
  // Taken after the window has closed, so it also counts a save the user makes later, once a
  // refused one has been mended.
  bool Saved;
};

// GoogleTest finds this by the type's namespace and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const PlayerEndCase& c, std::ostream* os) { *os << c.Name; }

class ModHotKeysPlayerEndTest : public ModHotKeysTest, public ::testing::WithParamInterface<PlayerEndCase> {};

// The editor is built here and not through Run, because the quit has to arrive in the middle of
// the modal loop and the window may have to go on living after it.
TEST_P(ModHotKeysPlayerEndTest, AsksAboutTypingNotSaved) {
  const PlayerEndCase& c = GetParam();
  TMacroRec cur = Macro(foundation::acSnipword, "ab");
  cur.Snipword = "ab";
  platform::WindowSpec spec;
  spec.Title = "Keyloom Editor (MACROS)";
  const platform::Hwnd editor = program.Windows().CreateWindow(spec, {});
  platform::sim::Program& loomRun = desktop.AddProgram("LoomRun");
  TModHotKeys d(context, *this, cur);
  d.MacroType = script::mtSnipword;
  d.IsModify = 1;
  bool endedAtOnce = false;
  std::vector<std::string> boxes;
  host.OnModal<TModHotKeys>([&](TModHotKeys& w) {
    c.Change(w);
    // The answers must be waiting before the message is delivered, since the question appears
    // while the desktop runs below. Posting alone does nothing yet: RunFor lets the editor's loop
    // take the message.
    for (forms::ModalResult answer : c.Answers) host.QueueAnswer(answer);
    loomRun.Windows().PostMessage(editor, platform::WM_QUIT, 10, 0);
    desktop.RunFor(100);
    endedAtOnce = program.Windows().QuitReceived();
    // Noted before the mending below, so that boxes from the second save are not counted.
    boxes = Boxes();
    if (endedAtOnce) {
      // The loop's end takes the window with it, without a word.
      if (w.Dialog()->isVisible()) w.CancelButtonClick();
      return;
    }
    // The user mends what was refused and saves.
    w.SnipwordName.SetText("cd");
    w.SaveButtonClick();
    desktop.RunFor(100);
    EXPECT_TRUE(program.Windows().QuitReceived()) << "the editor ends with the window";
  });
  d.ShowModal();
  EXPECT_EQ(endedAtOnce, c.EndsAtOnce);
  EXPECT_EQ(boxes, c.Boxes);
  EXPECT_EQ(d.Saved == 1, c.Saved);
  // Saved cases have the typed letters behind the old text, also the one that was refused first.
  // Dropped or unchanged typing leaves "ab".
  EXPECT_EQ(cur.Script, c.Saved ? "abxy" : "ab");
  // The next LoomRun's end is no longer the window's to ask about.
  EXPECT_FALSE(program.Windows().SetQuitQuery({}));
}

// Typed at the end of the text, as the user types.
void TypeXy(TModHotKeys& d) {
  d.NewFormat.SetFocus();
  // The caret goes behind the last character, so "ab" becomes "abxy". The keys are sent as events
  // and not set as text, which makes the change the way a user does.
  d.NewFormat.SetSelStart(static_cast<int>(d.NewFormat.Text().size()));
  TypeText(d.NewFormat.Widget(), "xy");
}

const std::string kAsked = "Save Data: " + std::string(script::kSaveQuestionText);

// The last argument turns each case's name into the end of the test's name, so these names have to
// be unique and made of letters and digits only. The refused case types first and then empties the
// Snipword name: the question is about the typing, the refusal about the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModHotKeysPlayerEndTest,
    ::testing::Values(PlayerEndCase{"Unchanged", [](TModHotKeys&) {}, {}, true, {}, false},
                      PlayerEndCase{"No", TypeXy, {forms::mrNo}, true, {kAsked}, false},
                      PlayerEndCase{"Yes", TypeXy, {forms::mrYes}, true, {kAsked}, true},
                      PlayerEndCase{"YesRefused",
                                    [](TModHotKeys& d) {
                                      TypeXy(d);
                                      d.SnipwordName.SetText("");
                                    },
                                    {forms::mrYes},
                                    false,
                                    {kAsked, "Error: No Snipword name was entered."},
                                    true}),
    [](const ::testing::TestParamInfo<PlayerEndCase>& info) { return std::string(info.param.Name); });

TEST_F(ModHotKeysTest, ThePropertiesPageTakesTheEditingMenusAway) {
  TMacroRec cur = Macro(kKey, "");
  Run(cur, [](TModHotKeys& d) {
    // Checked first, so that the disabled entries further down are known to come from the change
    // of page. EnableDisableMenu is called here by the test after that change, and its result is
    // what the checks see.
    EXPECT_TRUE(d.MenuKeys.Enabled());
    d.MainPage.SetActivePage(d.ScriptProperties);
    d.EnableDisableMenu();
    for (forms::MenuEntry* m : {&d.MenuKeys, &d.MenuFKeys, &d.MenuAJ, &d.MenuKR, &d.MenuSZ, &d.MenuFind,
                                &d.MenuFindAgain, &d.SearchandReplace1})
      EXPECT_FALSE(m->Enabled()) << m->Caption();
    EXPECT_TRUE(d.MenuCut.Enabled());
    EXPECT_FALSE(d.ChangeType.Enabled());  // until the copy-or-move dialog is given
  });
}

// ---- find and replace -------------------------------------------------------------

TEST_F(ModHotKeysTest, FindAndReplace) {
  // Find Again gets empty texts. It must use the text of the last Find, and had it opened the
  // dialog instead, the empty text would show up in its message.
  struct Step {
    const char* Menu;
    std::string Find, Replace;  // what the search dialog is given
  };
  struct Row {
    const char* Name;
    std::string Text;
    std::vector<Step> Steps;
    std::vector<std::string> Selections;  // after each step ("" none)
    std::string Memo;
    std::vector<std::string> Boxes;
  };
  const char* find = "&Edit|&Find";
  const char* again = "&Edit|F&ind Again";
  const char* replace = "&Edit|&Search and Replace";
  // Selections are written as start+length. In "abab" the finds give 0+2 and 2+2, the third runs
  // off the end, warns and selects nothing, and the fourth starts from the top at 0+2 again.
  // Replacing "a" by "aa" in "aaa" makes three replacements and six letters, where searching the
  // inserted text again would never end.
  const std::vector<Row> rows = {
      {"adjacent matches, then from the top", "abab",
       {{find, "AB", ""}, {again, "", ""}, {again, "", ""}, {again, "", ""}},
       {"0+2", "2+2", "", "0+2"}, "abab", {"Warning: \"AB\" was not found."}},
      {"Find Again before any Find", "abc", {{again, "", ""}}, {""}, "abc", {"Warning: \"\" was not found."}},
      {"replacements are never searched again", "aaa", {{replace, "a", "aa"}}, {""}, "aaaaaa",
       {"Replaced: \"a\" was replaced 3 times."}},
      {"adjacent matches replaced", "XYxy", {{replace, "xy", "-"}}, {""}, "--", {"Replaced: \"xy\" was replaced 2 times."}},
      {"one replacement still says times", "abc", {{replace, "B", "d"}}, {""}, "adc",
       {"Replaced: \"B\" was replaced 1 times."}},
      {"nothing to replace", "abc", {{replace, "q", "d"}}, {""}, "abc", {"Warning: \"q\" was not found."}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    TMacroRec cur = Macro(kKey, r.Text);
    std::vector<std::string> selections;
    const Shown got = Run(cur, [&](TModHotKeys& d) {
      for (const Step& s : r.Steps) {
        host.OnModal<commands::TDoSearch>([&s](commands::TDoSearch& f) {
          f.Find.SetText(s.Find);
          f.Replace.SetText(s.Replace);
          f.OkButton.Click();
        });
        // The selection left by the step before is collapsed, so a step that finds nothing cannot
        // be taken for one that found something.
        d.NewFormat.SetSelLength(0);
        EXPECT_TRUE(d.MainMenu1.Pick(s.Menu));
        const int length = d.NewFormat.SelLength();
        selections.push_back(length ? std::to_string(d.NewFormat.SelStart()) + "+" + std::to_string(length) : "");
      }
    });
    EXPECT_EQ(selections, r.Selections);
    EXPECT_EQ(got.Memo, r.Memo);
    EXPECT_EQ(got.Boxes, r.Boxes);
  }
}

// ---- text files -------------------------------------------------------------------

TEST(ScriptFile, ImportedBytesBecomeAScript) {
  // Text is the whole converted file, Fitted the part that may go into the memo. They differ only
  // when TooLong is set.
  struct Row {
    const char* Name;
    std::string Bytes;
    std::string Text, Fitted;
    bool Nuls, TooLong;
  };
  // Adding the 7 characters of "<ENTER>" gives 5003, so the token is dropped whole and 4996
  // remain. In the line break row the file has just 5000 bytes, but the break grows to CR LF and
  // makes 5001; both its characters go, leaving 4999.
  const std::string near(4996, 'a');
  const std::vector<Row> rows = {
      {"plain", "ab", "ab", "ab", false, false},
      {"NUL bytes dropped", std::string("a\0b\0", 4), "ab", "ab", true, false},
      {"a last Ctrl+Z dropped, an inner one kept", "a\x1a" "b\x1a", "a\x1a" "b", "a\x1a" "b", false, false},
      {"line breaks as CR LF", "a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd", "a\r\nb\r\nc\r\nd", false, false},
      {"empty", "", "", "", false, false},
      {"a token across the limit goes whole", near + "<ENTER>", near + "<ENTER>", near, false, true},
      {"a line break across the limit goes whole", std::string(4999, 'a') + "\n", std::string(4999, 'a') + "\r\n",
       std::string(4999, 'a'), false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    const ImportedScript got = ReadScriptText(r.Bytes);
    EXPECT_EQ(got.Text, r.Text);
    EXPECT_EQ(got.Fitted, r.Fitted);
    EXPECT_EQ(got.NulsDropped, r.Nuls);
    EXPECT_EQ(got.TooLong, r.TooLong);
  }
}

TEST_F(ModHotKeysTest, ImportReplacesTheTextOrSaysWhy) {
  struct Row {
    const char* Name;
    std::string Bytes;  // the file; none at all when `Missing`
    bool Missing;
    std::vector<forms::ModalResult> Answers;
    std::string Memo;
    std::vector<std::string> Boxes;
  };
  // The limit falls inside the token: 4998 + 7 passes 5000. Yes therefore imports 4998 characters
  // and nothing of what follows, although the question speaks of the first 5000.
  const std::string big = std::string(4998, 'b') + "<ENTER>" + std::string(990, 'c');
  const std::vector<Row> rows = {
      {"a file with NUL bytes", std::string("a\0b", 3), false, {}, "ab", {"Warning: " + std::string(kNulDroppedText)}},
      {"an empty file empties the memo", "", false, {}, "", {}},
      {"too long, Yes", big, false, {forms::mrYes}, std::string(4998, 'b'),
       {"Warning: This text file contains more than 5000 characters.  Only the first 5000 characters will be "
        "imported.  Continue?"}},
      {"too long, No", big, false, {forms::mrNo}, "old",
       {"Warning: This text file contains more than 5000 characters.  Only the first 5000 characters will be "
        "imported.  Continue?"}},
      {"a file that cannot be opened", "", true, {}, "old", {"Error: The text file " + temp.File("in.txt") + " could not be opened."}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    // The rows share one file name, so the previous row's file is removed first; otherwise the
    // missing file row would find one to open.
    std::filesystem::remove(temp.File("in.txt"));
    if (!r.Missing) temp.Write("in.txt", r.Bytes);
    host.OnOpenFile([&](const forms::FileDialog&) { return std::optional<std::string>(temp.File("in.txt")); });
    for (auto a : r.Answers) host.QueueAnswer(a);
    TMacroRec cur = Macro(kKey, "old");
    const Shown got = Run(cur, [](TModHotKeys& d) { EXPECT_TRUE(d.MainMenu1.Pick("&File|&Import From Text File")); });
    EXPECT_EQ(got.Memo, r.Memo);
    EXPECT_EQ(got.Boxes, r.Boxes);
  }
}

TEST_F(ModHotKeysTest, ExportWritesTheTextToANewOrConfirmedFile) {
  forms::FileDialog asked;
  std::string target = temp.File("out.txt");
  // The target is captured by reference, so giving it a new path later in the test redirects the
  // next export. The dialog's settings are copied out for the checks below.
  host.OnSaveFile([&](const forms::FileDialog& d) {
    asked = d;
    return std::optional<std::string>(target);
  });
  TMacroRec cur = Macro(kKey, "one\r\ntwo");
  Run(cur, [](TModHotKeys& d) { EXPECT_TRUE(d.MainMenu1.Pick("&File|&Export To Text File")); });
  // Export adds a line break after the text, which the macro itself does not end with.
  EXPECT_EQ(temp.Read("out.txt"), "one\r\ntwo\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A name that does not exist yet has to be accepted, while an existing file must be confirmed by
  // the dialog.
  EXPECT_FALSE(asked.FileMustExist);
  EXPECT_TRUE(asked.OverwritePrompt);
  EXPECT_EQ(asked.Title, "Save To Text File");

  // Replacing: the old file stays whole when the disk is full, keeps its
  // mode, and a new file is the user's alone.
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Group read is added so that a kept mode can be told from the owner-only mode that a newly made
  // file gets.
  std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
  cur = Macro(kKey, std::string(3000, 'x'));
  {
    // The limit of 1000 bytes is below the 3000 to be written, so the write fails part way. It
    // lasts only to the end of this block, and the export after it succeeds.
    testsupport::FileSizeLimit disk(1000);
    const Shown full = Run(cur, [](TModHotKeys& d) { EXPECT_TRUE(d.MainMenu1.Pick("&File|&Export To Text File")); });
    EXPECT_EQ(full.Boxes, std::vector<std::string>{"Error: The text file " + target + " could not be written."});
  }
  EXPECT_EQ(temp.Read("out.txt"), "one\r\ntwo\r\n");
  Run(cur, [](TModHotKeys& d) { EXPECT_TRUE(d.MainMenu1.Pick("&File|&Export To Text File")); });
  EXPECT_EQ(temp.Read("out.txt"), std::string(3000, 'x') + "\r\n");
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
  // The final dot in the prefix leaves out.txt itself out and catches files named after it, so
  // neither the failed nor the successful export may leave a working file in the folder.
  for (const auto& e : std::filesystem::directory_iterator(temp.Path()))
    EXPECT_FALSE(e.path().filename().string().starts_with("out.txt.")) << "left behind: " << e.path();

  // A folder that does not exist fails at an earlier point than a full disk does, and the message
  // differs: could not be created, not could not be written.
  target = temp.File("no/such/folder/out.txt");
  const Shown got = Run(cur, [](TModHotKeys& d) { EXPECT_TRUE(d.MainMenu1.Pick("&File|&Export To Text File")); });
  EXPECT_EQ(got.Boxes, std::vector<std::string>{"Error: The text file " + target + " could not be created."});
}

}  // namespace
}  // namespace editor::activation
