// "Add Macro" on the test host: each kind with its inputs and route becomes
// the activation fields of `CurMacro` and the call of the editor it opens,
// or a message with the focus where the user must correct; key entry in the
// key field; and the main window's Add command around it.
#include "editor/activation/AddMacro.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <functional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "editor/commands/KeptText.h"
#include "editor/script/Scripting.h"
#include "foundation/SnipwordText.h"
#include "tests/editor/activation/ActivationFixture.h"

namespace editor::activation::testing {
namespace {

using foundation::TMacroRec;

// Codes from 0 to `kLastHotKeyCode` index the table of key names; any other value is printed as
// its number. That is why the expected texts read "act Ctrl+Alt+K" for a key but "act 20000" for a
// Snipword.
std::string Shown(int activation) {
  return activation >= 0 && activation <= foundation::kLastHotKeyCode
             ? foundation::HotKeyNames()[static_cast<std::size_t>(activation)].Str()
             : std::to_string(activation);
}

// The activation fields of a record, as far as they are set.
std::string Summary(const TMacroRec& r) {
  std::string s = "act " + Shown(r.Activation);
  // Empty fields add nothing to the text, so a field written by mistake turns up as extra words
  // and fails the comparison. The case with a title typed before the hot key was chosen depends on
  // this.
  if (!r.Snipword.View().empty()) s += " snip " + r.Snipword.Str();
  if (!r.Title.View().empty()) s += " title " + r.Title.Str();
  // `AreaTop` has two uses: with `MouseByPart` set it holds the number of the window part, as in
  // "mouse 3 part 7"; otherwise it is the first of the four area positions, in the order top,
  // left, bottom, right.
  if (r.MouseButton != 0) {
    s += " mouse " + std::to_string(r.MouseButton);
    s += r.MouseByPart ? " part " + std::to_string(r.AreaTop)
                       : " area " + std::to_string(r.AreaTop) + "," + std::to_string(r.AreaLeft) + "," +
                             std::to_string(r.AreaBottom) + "," + std::to_string(r.AreaRight);
  }
  return s;
}

// The call as a route receives it. "floating" and "taken" appear only when set, while the shared
// flag is printed as 0 or 1 in each call, so both of its values are checked.
std::string Describe(const TNewMacroCall& c) {
  return "type " + std::to_string(c.MacroType) + " label '" + c.HotKeyLabel + "' shared " +
         std::to_string(c.KeyShared) + (c.IsFloating ? " floating" : "") +
         (c.GlobalTaken ? " taken" : "") + " number " + std::to_string(c.MacroNumber);
}

// The whole box as `TakeBoxes` reports it, with the kind of box in front. The key's name occurs
// twice in the text.
std::string Reserved(std::string_view name) {
  return "Warning: " + std::string(name) + " may be used internally by Windows 95, 98 or NT.  This may cause the hot " +
         "key not to function correctly. Would you still like to use " + std::string(name) + "?";
}

// A row of the key list is the key's code, so `Code` gives the index directly. The click handler
// is then called by hand to make the dialog take the row as the user's choice.
void Pick(TAddNewHotKey& d, std::string_view key) {
  d.KeyList.SetItemIndex(Code(key));
  d.KeyListClick();
}

// The positions are passed as text so that a case can give an empty one, one with blanks around it
// or one that is out of range. The order is top, left, bottom, right, as in `Summary`.
void Area(TAddNewHotKey& d, const char* top, const char* left, const char* bottom, const char* right) {
  d.UseMouse.SetChecked(true);
  d.MTop.SetText(top);
  d.MLeft.SetText(left);
  d.MBottom.SetText(bottom);
  d.MRight.SetText(right);
}

// `SnipwordName` is the one edit for both a Snipword and a window title; the radio button passed
// as `kind` decides which of them the text becomes.
void Named(TAddNewHotKey& d, forms::RadioButton& kind, std::string_view text) {
  kind.SetChecked(true);
  d.SnipwordName.SetText(text);
}
// Typed as the user types it, with letters the code page may lack.
void Typed(TAddNewHotKey& d, forms::RadioButton& kind, const char* utf8) {
  kind.SetChecked(true);
  // The text goes straight into the Qt edit as Unicode, not through the control's own `SetText`,
  // so the dialog finds what a keyboard could have produced. The cast holds only while the
  // control's widget is a `QLineEdit`.
  static_cast<QLineEdit*>(d.SnipwordName.Widget())->setText(QString::fromUtf8(utf8));
}

// Runs the Add dialog against a small set of macros and turns what happened into one line of text:
// the boxes shown, the focus, the editors called and the resulting record. The tests compare that
// whole line, so an unexpected call or an extra field fails as surely as a missing one.
class AddMacroTest : public ActivationTest {
 protected:
  AddMacroTest() {
    // A fixed time keeps anything the code dates independent of the day the test runs.
    desktop.Clock().SetDateTime(base::EncodeDateTime(2026, 12, 14, 9, 5, 7));
    std::vector<TMacroRec> macros = SystemMacros();
    // Each of these three serves certain cases: the global key is the one reported as shared or
    // taken and refused for a popup menu, the window key is one that a popup menu may still use,
    // and "btw" is found again when the user enters "BTW". With the system macros they make eight
    // records.
    macros.push_back(Macro(Code("Ctrl+Alt+G"), foundation::scGlobal));
    macros.push_back(Macro(Code("Ctrl+Alt+W"), foundation::scWindow));
    macros.push_back(Macro(foundation::acSnipword, foundation::scGlobal, "btw"));
    UseMacros(macros);
    // The script editor is opened as a real dialog and not through a route, so its line enters the
    // log from here. Pressing OK ends it as saved, which the outcomes of the `ScriptButton` cases
    // show.
    host.OnModal<script::TDoScripting>([this](script::TDoScripting& s) {
      Log += "script type " + std::to_string(s.MacroType) + " label '" + s.HotKeyLabel.Caption() + "' shared " +
             std::to_string(s.KeyShared) + " | ";
      s.OkButton.Click();
    });
  }

  // One show of the dialog: `act` sets its inputs and presses a button;
  // what it showed and called, and how it ended.
  std::string Run(const std::function<void(TAddNewHotKey&)>& act, bool routes = true) {
    // The cases of a table share one fixture, so each run starts with a new record and an empty
    // log; otherwise fields and lines of the case before would show up in the next result.
    NewMacro();
    Log.clear();
    TAddNewHotKey d(context, *this);
    // The number after the eight existing records. It comes back as "number 9" in the routes and
    // in the "8/9" of the capture cases.
    d.NewNumber = 9;
    // With `routes` false the three functions stay empty, which is how the test of a way not yet
    // built reaches its notice.
    if (routes) {
      d.DoModifyRoute = [this](TNewMacroCall& c) {
        Log += "modify " + Describe(c) + " | ";
        return TNewMacroResult{true, false};
      };
      // The two flags of a route's result come out as "saved" and "tray" at the end of the line.
      // Only the build route sets the second one.
      d.DoBuildMenuRoute = [this](TNewMacroCall& c) {
        Log += "build " + Describe(c) + " | ";
        return TNewMacroResult{true, true};
      };
      d.DoCaptureRoute = [this](TNewMacroCall& c) {
        // The last post is noted while the route is running, not after the dialog has closed.
        // "told 8/9" therefore shows that the new entry was announced before the capture began.
        Log += "capture " + Describe(c) + " | told " + (Posts.empty() ? "nothing" : Posts.back()) + " | ";
        return TNewMacroResult{true, false};
      };
    }
    bool stayed = false;
    std::string focus;
    // The responder runs inside `ShowModal` below. The locals it captures by reference are
    // declared before that call and read after it.
    host.OnModal<TAddNewHotKey>([&](TAddNewHotKey& form) {
      act(form);
      // A dialog that accepted its input has closed itself by now. One still visible has refused,
      // and only then is the focus of interest.
      if (!form.Dialog()->isVisible()) return;
      stayed = true;
      // Focus is looked for on these five controls only. If it is elsewhere, the result has no
      // "focus" part, as with the message that there are no macros yet.
      const std::pair<forms::Control*, const char*> controls[] = {
          {&form.SnipwordName, "SnipwordName"}, {&form.MTop, "MTop"}, {&form.MLeft, "MLeft"},
          {&form.TitleButt, "TitleButt"}, {&form.HotKeyEntry, "HotKeyEntry"}};
      for (const auto& [control, name] : controls)
        if (control->Focused()) focus = name;
      // The focus has to be read before this, since Abort closes the dialog. Without it a refused
      // dialog would stay open and `ShowModal` would not return.
      form.AbortButton.Click();
    });
    d.ShowModal();
    std::string out;
    // Boxes are put before the log whatever the real order was, so a line such as "Warning ... |
    // modify ..." does not by itself prove which of the two came first.
    for (const std::string& box : TakeBoxes()) out += box + " | ";
    if (!focus.empty()) out += "focus " + focus + " | ";
    out += Log;
    // A refused dialog ends the line here; the record is not described, so these cases say nothing
    // about what `CurMacro` holds.
    if (stayed) return out + "stays";
    out += Summary(CurMacro);
    if (d.Saved) out += " | saved";
    if (d.TrayChanged) out += " tray";
    if (d.IsFloating) out += " floating";
    return out;
  }

  // Written by the script editor's responder, by the routes and by one of the cases themselves, in
  // the order things happen.
  std::string Log;
};

TEST_F(AddMacroTest, EachKindBecomesItsActivationOrAMessage) {
  const std::string noRoute;
  const struct {
    const char* Name;
    std::function<void(TAddNewHotKey&)> Act;
    // Answers to the boxes that ask a question. The list stays empty where no question is
    // expected.
    std::vector<forms::ModalResult> Answers;
    std::string Expected;
  } cases[] = {
      {"a key picked in the list, to the direct editor",
       [](TAddNewHotKey& d) { Pick(d, "Ctrl+Alt+K"), d.EnterKeyButton.Click(); }, {},
       "modify type 1 label 'Ctrl+Alt+K' shared 0 number 9 | act Ctrl+Alt+K | saved"},
      {"a key pressed in the field, to the script editor",
       [this](TAddNewHotKey& d) {
         // The press comes in through the fixture and does not touch the list. The log line shows
         // that the field's text and the list's row have both followed it.
         Press(Code("Ctrl+Alt+K"));
         Log += "field " + d.HotKeyEntry.Text() + " row " + std::to_string(d.KeyList.ItemIndex()) + " | ";
         d.ScriptButton.Click();
       },
       {},
       "field Ctrl+Alt+K row " + std::to_string(Code("Ctrl+Alt+K")) +
           " | script type 1 label 'Ctrl+Alt+K' shared 0 | act Ctrl+Alt+K | saved"},
      // A button pressed with the pointer has the focus; a refusal of the key
      // hands it to the key field, where the next chord goes.
      {"no key chosen", [](TAddNewHotKey& d) { d.EnterKeyButton.SetFocus(), d.EnterKeyButton.Click(); }, {},
       "Error: No hot key selected.  Please select one. | focus HotKeyEntry | stays"},
      {"no key chosen for a popup menu",
       [](TAddNewHotKey& d) { d.UsePopup.SetChecked(true), d.EnterKeyButton.SetFocus(), d.EnterKeyButton.Click(); },
       {}, "Error: No hot key selected.  Please select one. | focus HotKeyEntry | stays"},
      {"a key a global macro holds: the editor is told it is shared",
       [](TAddNewHotKey& d) { Pick(d, "Ctrl+Alt+G"), d.EnterKeyButton.Click(); }, {},
       "modify type 1 label 'Ctrl+Alt+G' shared 1 number 9 | act Ctrl+Alt+G | saved"},
      {"a desktop key, refused",
       [](TAddNewHotKey& d) { Pick(d, "Win+D"), d.ScriptButton.SetFocus(), d.ScriptButton.Click(); }, {forms::mrNo},
       Reserved("Win+D") + " | focus HotKeyEntry | stays"},
      {"a desktop key, accepted", [](TAddNewHotKey& d) { Pick(d, "Win+D"), d.EnterKeyButton.Click(); },
       {forms::mrYes}, Reserved("Win+D") + " | modify type 1 label 'Win+D' shared 0 number 9 | act Win+D | saved"},
      {"a Snipword loses its blanks",
       [](TAddNewHotKey& d) { Named(d, d.UseSnipwords, "  brb  "), d.EnterKeyButton.Click(); }, {},
       "modify type 3 label '' shared 0 number 9 | act 20000 snip brb | saved"},
      {"a Snipword of blanks", [](TAddNewHotKey& d) { Named(d, d.UseSnipwords, "   "), d.EnterKeyButton.Click(); },
       {}, "Error: No Snipword name entered. | focus SnipwordName | stays"},
      {"a Snipword another macro uses, refused",
       [](TAddNewHotKey& d) { Named(d, d.UseSnipwords, "BTW"), d.EnterKeyButton.Click(); }, {forms::mrNo},
       "Warning: The Snipword \"BTW\" is already used by another macro.  Would you still like to use it? | focus "
       "SnipwordName | stays"},
      // A Snipword or a title is matched as written: a letter the file has no
      // byte for is refused, never turned into "?".
      {"a Snipword with a letter the file cannot keep",
       [](TAddNewHotKey& d) { Typed(d, d.UseSnipwords, "\u03A9ab"), d.ScriptButton.Click(); }, {},
       "Error: " + std::string(foundation::kSnipwordInvalidText) + " | focus SnipwordName | stays"},
      {"a window title with letters the file cannot keep",
       [](TAddNewHotKey& d) { Typed(d, d.UseTitle, "\u041E\u043B\u044C\u0433\u0430 x"), d.EnterKeyButton.Click(); }, {},
       "Error: " + commands::TitleRefusal("U+041E, U+043B, U+044C, U+0433, U+0430") + " | focus SnipwordName | stays"},
      {"a window title", [](TAddNewHotKey& d) { Named(d, d.UseTitle, " Inbox "), d.EnterKeyButton.Click(); }, {},
       "modify type 7 label '' shared 0 number 9 | act 25000 title Inbox | saved"},
      {"no window title", [](TAddNewHotKey& d) { Named(d, d.UseTitle, ""), d.ScriptButton.Click(); }, {},
       "Error: No Window title has been entered. | focus SnipwordName | stays"},
      {"a timed macro starts on the default schedule",
       [](TAddNewHotKey& d) { d.TimedMacro.SetChecked(true), d.ScriptButton.Click(); }, {},
       "script type 2 label 'Daily at 12:00PM,Sun,Mon,Tue,Wed,Thu,Fri,Sat' shared 0 | act 10000 | saved"},
      {"none", [](TAddNewHotKey& d) { d.UseBuilding.SetChecked(true), d.EnterKeyButton.Click(); }, {},
       "modify type 6 label 'None' shared 0 number 9 | act 30000 | saved"},
      {"a screen area is put in order",
       [](TAddNewHotKey& d) { Area(d, "500", "300", "100", " 200 "), d.EnterKeyButton.Click(); }, {},
       "modify type 8 label '' shared 0 number 9 | act 15000 mouse 1 area 100,200,500,300 | saved"},
      {"an area position beyond 16 bits is refused, never wrapped",
       [](TAddNewHotKey& d) { Area(d, "0", "40000", "10", "10"), d.EnterKeyButton.Click(); }, {},
       "Error: Invalid left position entered.  Please correct. | focus MLeft | stays"},
      {"an empty area position", [](TAddNewHotKey& d) { Area(d, "", "0", "10", "10"), d.EnterKeyButton.Click(); },
       {}, "Error: Invalid top position entered.  Please correct. | focus MTop | stays"},
      {"a window part with the right button",
       [](TAddNewHotKey& d) {
         // The part chosen here arrives as number 7 in `AreaTop`, and the right button as 3 in
         // `MouseButton`.
         d.UseMouse.SetChecked(true), d.RightButton.SetChecked(true), d.WindowPart.SetChecked(true);
         d.MenuButt.SetChecked(true), d.EnterKeyButton.Click();
       },
       {}, "modify type 8 label '' shared 0 number 9 | act 15000 mouse 3 part 7 | saved"},
      {"the left button takes no maximize button",
       [](TAddNewHotKey& d) {
         // The order matters: the maximize button is chosen while the right button allows it, and
         // the change to the left button afterwards brings the warning. The dialog still goes on,
         // with the part now 6.
         d.UseMouse.SetChecked(true), d.RightButton.SetChecked(true), d.WindowPart.SetChecked(true);
         d.MaxButt.SetChecked(true), d.LeftButton.SetChecked(true);
         d.EnterKeyButton.Click();
       },
       {},
       "Warning: Minimize and maximize buttons are unavailable with the left mouse click. | modify type 8 label '' "
       "shared 0 number 9 | act 15000 mouse 1 part 6 | saved"},
      {"a popup menu without a hot key",
       [](TAddNewHotKey& d) { d.UsePopup.SetChecked(true), d.SetNone.SetChecked(true), d.EnterKeyButton.Click(); },
       {}, "build type 0 label '' shared 0 number 9 | act 30000 | saved tray"},
      {"a popup menu on a key a global macro holds",
       [](TAddNewHotKey& d) { d.UsePopup.SetChecked(true), Pick(d, "Ctrl+Alt+G"), d.EnterKeyButton.Click(); }, {},
       "Error: Selected Hot Key is already either a GLOBAL or Popup Menu Hot Key.  Hot Key cannot be added. | focus HotKeyEntry | stays"},
      {"a popup menu on a key only a window macro has",
       [](TAddNewHotKey& d) { d.UsePopup.SetChecked(true), Pick(d, "Ctrl+Alt+W"), d.EnterKeyButton.Click(); }, {},
       "build type 0 label '' shared 0 number 9 | act Ctrl+Alt+W | saved tray"},
      {"a floating menu", [](TAddNewHotKey& d) { d.UseFloat.SetChecked(true), d.EnterKeyButton.Click(); }, {},
       "build type 0 label '' shared 0 floating number 9 | act 17500 | saved tray floating"},
      {"a capture on a window title names no key and announces the new entry",
       [](TAddNewHotKey& d) { Named(d, d.UseTitle, "Inbox"), d.CaptureKeyButton.Click(); }, {},
       "capture type 7 label '' shared 0 number 9 | told 8/9 | act 25000 title Inbox | saved"},
      {"a capture on a held key", [](TAddNewHotKey& d) { Pick(d, "Ctrl+Alt+G"), d.CaptureKeyButton.Click(); }, {},
       "capture type 1 label 'Ctrl+Alt+G' shared 0 taken number 9 | told 8/9 | act Ctrl+Alt+G | saved"},
      {"a capture on a Snipword: its characters are checked here",
       [](TAddNewHotKey& d) { Named(d, d.UseSnipwords, "a b"), d.CaptureKeyButton.Click(); }, {},
       "Error: " + std::string(foundation::kSnipwordInvalidText) + " | focus SnipwordName | stays"},
      {"a title typed before the hot key was chosen is not written",
       [](TAddNewHotKey& d) {
         // The title stays in the edit when the kind changes to a hot key. The expected line has
         // no "title", because only the field of the chosen kind is written.
         Named(d, d.UseTitle, "Inbox"), d.UseHotKey.SetChecked(true), Pick(d, "Ctrl+Alt+K");
         d.EnterKeyButton.Click();
       },
       {}, "modify type 1 label 'Ctrl+Alt+K' shared 0 number 9 | act Ctrl+Alt+K | saved"},
  };
  for (const auto& c : cases) {
    // All cases share the one comparison below, so a failure needs the case's name to be found.
    SCOPED_TRACE(c.Name);
    // The answers are queued ahead because the question comes up inside `Run`, while the dialog is
    // open.
    for (const forms::ModalResult answer : c.Answers) host.QueueAnswer(answer);
    EXPECT_EQ(Run(c.Act), c.Expected);
  }
}

TEST_F(AddMacroTest, AWayNotBuiltYetSaysSoAndTheMenusNeedMacros) {
  // Without a route the dialog gives a notice and stays open, so the user's inputs are kept.
  EXPECT_EQ(Run([](TAddNewHotKey& d) { Pick(d, "Ctrl+Alt+K"), d.EnterKeyButton.Click(); }, false),
            "Notice: " + std::string(kRouteMissingText) + " | focus HotKeyEntry | stays");
  // With only system macros in the file there is nothing a menu could hold, so the floating menu
  // is refused before any route is called.
  UseMacros(SystemMacros());
  EXPECT_EQ(Run([](TAddNewHotKey& d) { d.UseFloat.SetChecked(true), d.EnterKeyButton.Click(); }),
            "Error: " + std::string(kNoMacrosYetText) + " | stays");
}

// Follows who holds the key entry as the focus moves: taken when the field gets the focus, given
// up when it leaves, left alone when another window has it, and given up once more on closing.
// `Calls` records each change and the shared data holds the window concerned.
TEST_F(AddMacroTest, TheKeyFieldHoldsTheEntryOnlyWhileItHasTheFocus) {
  NewMacro();
  TAddNewHotKey d(context, *this);
  host.OnModal<TAddNewHotKey>([&](TAddNewHotKey& form) {
    const auto window = glob->Get(hook::gd::HotKeyEntryWindow);
    // The dialog opens with the focus in the key field, so the entry has been taken before the
    // test does anything.
    EXPECT_EQ(Calls, std::vector<std::string>{"entry on"});
    // While it holds the entry, Alt and a letter are a hot key, not a button.
    EXPECT_EQ(form.UseHotKey.Caption(), "Hot Keys");
    // The ampersand that makes a letter an Alt shortcut is gone from the captions while the entry
    // is held, and is back once the focus moves to the list.
    EXPECT_EQ(form.AbortButton.Caption(), "Abort");
    Press(Code("Ctrl+Alt+K"));
    // A plain left click is the one that leaves the field (for a button or
    // the list), never the key chosen.
    for (const int outside : {hook::kHotKeyCodeCount, -1, Code("LMouse")}) {
      // The first two values lie just outside the codes of the list: its rows run from 0 to
      // `kHotKeyCodeCount` - 1. Neither may replace the key already chosen.
      Press(outside);
      EXPECT_EQ(form.HotKeyEntry.Text(), "Ctrl+Alt+K");
      EXPECT_EQ(form.KeyList.ItemIndex(), Code("Ctrl+Alt+K"));
    }
    form.KeyList.SetFocus();
    EXPECT_EQ(Calls, (std::vector<std::string>{"entry on", "entry off"}));
    EXPECT_EQ(form.UseHotKey.Caption(), "&Hot Keys");
    // A field of another dialog took the entry meanwhile: leaving ours keeps it.
    form.HotKeyEntry.SetFocus();
    // `window + 1` stands for another dialog's field; it only has to differ from ours.
    SetSecWind(window + 1, true);
    form.KeyList.SetFocus();
    // The last call is still "entry on", so losing the focus gave nothing up: the shared data no
    // longer named our field.
    EXPECT_EQ(Calls.back(), "entry on");
    EXPECT_EQ(glob->Get(hook::gd::HotKeyEntryWindow), window + 1);
    // Closing with the field in focus gives the entry up.
    form.HotKeyEntry.SetFocus();
    // Cleared after the field has taken the entry back, so that the single "entry off" below can
    // only come from closing.
    Calls.clear();
    form.AbortButton.Click();
    EXPECT_EQ(Calls, (std::vector<std::string>{"entry off"}));
  });
  d.ShowModal();
  // Checks the shared flag itself and not just the logged calls, since a flag left set would
  // outlast the dialog.
  EXPECT_EQ(glob->Get(hook::gd::HotKeyEntrySet), 0);
}

TEST_F(AddMacroTest, TheKeyListCountsEveryMacroOnACode) {
  // Scope plays no part in the count: Ctrl+A has a global and a window macro and shows 2. The
  // Snipword's code is not a row of the list, so that macro is counted nowhere.
  UseMacros({Macro(Code("Ctrl+A"), foundation::scGlobal), Macro(Code("Ctrl+A"), foundation::scWindow),
             Macro(Code("Ctrl+B"), foundation::scProgram), Macro(foundation::acSnipword, foundation::scGlobal, "x")});
  forms::Form form(context);
  forms::ListBox list(form, {0, 0, 300, 200});
  FillKeyList(list, *glob);
  // An assertion that stops the test, because the rows read below are found by key code and need
  // the full list.
  ASSERT_EQ(list.Count(), hook::kHotKeyCodeCount);
  EXPECT_EQ(list.Item(Code("Ctrl+A")), "Ctrl+A  (2 macros in use)");
  EXPECT_EQ(list.Item(Code("Ctrl+B")), "Ctrl+B  (1 macro in use)");
  EXPECT_EQ(list.Item(Code("Ctrl+C")), "Ctrl+C  (Not in Use)");
}

// Runs the dialog from the main window's side. The script editor's responder is inherited, so
// pressing `ScriptButton` in a case leads through that editor's OK to a saved macro.
class DoAddTest : public AddMacroTest {
 protected:
  // The main window's Add command with the script editor's Save.
  std::string Add(const std::function<void(TAddNewHotKey&)>& act) {
    Calls.clear();
    Posts.clear();
    host.OnModal<TAddNewHotKey>([&](TAddNewHotKey& d) {
      act(d);
      // A dialog the case left open has to be closed, or `DoAdd` would not return.
      if (d.Dialog()->isVisible()) d.AbortButton.Click();
    });
    forms::Form main(context);
    DoAdd(main, *this);
    std::string out;
    for (const std::string& box : TakeBoxes()) out += box + " | ";
    // The key field's entry calls and the refills are left out, as they belong to the display. The
    // others keep their order.
    for (const std::string& call : Calls)
      if (!call.starts_with("entry") && call != "refill") out += call + " | ";
    // Posts are listed after all calls, so the line shows the order within each group but not
    // between the two.
    for (const std::string& post : Posts) out += "post " + post + " | ";
    return out;
  }
};

TEST_F(DoAddTest, ASavedMacroIsAppendedAndLoomRunToldOfItsKind) {
  const struct {
    const char* Name;
    std::function<void(TAddNewHotKey&)> Act;
    std::string Expected;
    // -1 marks a case that must not add a record.
    int Activation;
  } cases[] = {
      {"a hot key", [](TAddNewHotKey& d) { Pick(d, "Ctrl+Alt+K"), d.ScriptButton.Click(); },
       "lock | append | select 9 | hot keys | release 1 | post 29/0 | post 20/9 | ", Code("Ctrl+Alt+K")},
      {"a timed macro", [](TAddNewHotKey& d) { d.TimedMacro.SetChecked(true), d.ScriptButton.Click(); },
       "lock | append | select 10 | hot keys | release 1 | post 29/0 | post 20/10 | post 3/0 | ", foundation::acTimedMacro},
      {"a mouse click", [](TAddNewHotKey& d) { Area(d, "1", "2", "3", "4"), d.ScriptButton.Click(); },
       "lock | append | select 11 | hot keys | release 1 | post 29/0 | post 20/11 | post 28/0 | ", foundation::acMouseClick},
      {"cancelled", [](TAddNewHotKey& d) { d.AbortButton.Click(); }, "lock | release 0 | ", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Taken anew for each case, because the records of earlier cases stay in the file. That is
    // also why the expected numbers go 9, 10, 11 and why the cases cannot be reordered freely.
    const int before = MacroCount();
    Log.clear();
    std::string out = Add(c.Act);
    // The script editor's line is not what this test looks at.
    EXPECT_EQ(out, c.Expected);
    if (c.Activation < 0) {
      EXPECT_EQ(MacroCount(), before);
      continue;
    }
    // Records count from 1, so the new one is `before + 1`: with 8 records before the first case
    // it is number 9. The count must be right before that record is read.
    ASSERT_EQ(MacroCount(), before + 1);
    EXPECT_EQ(FileRecord(before + 1).Activation, c.Activation);
    EXPECT_EQ(FileRecord(before + 1).Active, 1);
  }
}

TEST_F(DoAddTest, TheLimitAndTheLockComeBeforeTheDialog) {
  // Fails the test if the dialog opens in either of the two attempts below.
  host.OnModal<TAddNewHotKey>([](TAddNewHotKey&) { ADD_FAILURE() << "no dialog expected"; });
  forms::Form main(context);
  LockRefused = true;
  DoAdd(main, *this);
  // A refused lock ends the command at once: nothing is appended and no release follows a lock
  // that was not obtained.
  EXPECT_EQ(Calls, std::vector<std::string>{"lock refused"});
  // Only the shared count is raised to the limit; no such number of macros is written. The lock is
  // still set to be refused, yet `Calls` stays empty, which shows that the limit is checked before
  // the lock is tried.
  glob->Set(hook::gd::MacroCount, hook::kMaxMacros);
  Calls.clear();
  DoAdd(main, *this);
  EXPECT_EQ(Calls, std::vector<std::string>{});
  EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Error: " + std::string(kMacroLimitText)});
}

}  // namespace
}  // namespace editor::activation::testing
