// The macro list's rows: which macros are shown, in which order, with which
// texts, and the typed search over them.
#include "editor/main/MacroList.h"

#include <gtest/gtest.h>

#include "foundation/HotKeys.h"

namespace editor {
namespace {

using namespace foundation;

// Looks the code up by name, so the tests do not depend on the numbering of the hot keys.
TActivationCode Key(std::string_view name) { return static_cast<TActivationCode>(HotKeyCodeOfName(name)); }

// Takes the nickname before the title, because nearly every test needs one, while the aggregate
// below wants the title first. Both are strings, so the compiler would not notice a swap.
MacroListItem Item(int n, TActivationCode a, std::string nick, TScopeCode scope = scGlobal, std::string title = {},
                   std::string snip = {}, std::int32_t category = 0, bool active = true) {
  return {n, a, scope, std::move(title), std::move(nick), std::move(snip), category, active};
}

// Macros of every kind, in a file order unlike any sort order.
std::vector<MacroListItem> Macros() {
  // Items 3 and 9 share activation and nickname, so only the scope can order them. Items 1 and 2
  // alone are in category 2, item 5 alone is inactive, and "abc" against "ABB" shows whether case
  // matters.
  return {
      Item(1, acSnipword, "Zed", scGlobal, {}, "abc", 2),
      Item(2, Key("Ctrl+B"), "b", scGlobal, {}, {}, 2),
      Item(3, Key("Ctrl+A"), "a", scWindow, "Notepad"),
      Item(4, acTimedMacro, "T"),
      Item(5, acNone, "N", scProgram, "gedit", {}, 0, false),
      Item(6, acFloatingMenu, "F", scFloatingMenu),
      Item(7, acMouseClick, "M"),
      Item(8, acWindowTitle, "W", scSystem),
      Item(9, Key("Ctrl+A"), "a"),
      Item(10, acSnipword, "Aa", scPopupMenu, {}, "ABB"),
  };
}

// Rows as "activation|nickname|scope".
std::vector<std::string> Rows(const MacroList& list) {
  std::vector<std::string> rows;
  // Row 0 holds the column headings, so the macros start at row 1.
  for (int r = 1; r <= list.Rows(); ++r)
    rows.push_back(list.CellText(colActivation, r) + "|" + list.CellText(colNickname, r) + "|" +
                   list.CellText(colScope, r));
  return rows;
}

TEST(MacroList, RowsFollowTheSortSettingsAndCategory) {
  struct Case {
    const char* Name;
    // Three strings of digits: the order of the sort keys (1 activation, 2 nickname, 3 scope),
    // then the order of the activation kinds, then the order of the scopes.
    MacroListSort Sort;
    // -1 shows all macros, 0 those without a category, and a positive number just that category.
    std::int32_t Category;
    std::vector<MacroListItem> Items;
    std::vector<std::string> Rows;
  };
  // "1234567" orders the kinds as hot keys, Snipwords, timed, none, window title, mouse click,
  // floating menu. Reversing it turns only the kinds around: within a kind Ctrl+A still precedes
  // Ctrl+B. "654321" likewise runs from floating menu down to global. In the Snipword case, joined
  // keys would compare "XAB" with "XC" and put XA first, whereas separate keys put the shorter X
  // first.
  const std::vector<Case> cases = {
      {"defaults: hot keys by name, Snipwords, then the other kinds; equal activations by nickname, then scope",
       {},
       -1,
       Macros(),
       {"Ctrl+A|a|GLOBAL", "Ctrl+A|a|Window: Notepad", "Ctrl+B|b|GLOBAL", "ABB|Aa|Popup Menu", "abc|Zed|GLOBAL",
        "Timed Macro|T|GLOBAL", "None|N|Program: gedit", "Window Title|W|SYSTEM", "Mouse Click|M|GLOBAL",
        "Floating Menu|F|Floating Menu"}},
      {"nickname first regardless of case, then activation",
       {"213", "1234567", "123456"},
       -1,
       Macros(),
       {"Ctrl+A|a|GLOBAL", "Ctrl+A|a|Window: Notepad", "ABB|Aa|Popup Menu", "Ctrl+B|b|GLOBAL",
        "Floating Menu|F|Floating Menu", "Mouse Click|M|GLOBAL", "None|N|Program: gedit", "Timed Macro|T|GLOBAL",
        "Window Title|W|SYSTEM", "abc|Zed|GLOBAL"}},
      {"scope first in the order of Scope Sort, then activation",
       {"312", "1234567", "654321"},
       -1,
       Macros(),
       {"Floating Menu|F|Floating Menu", "Window Title|W|SYSTEM", "ABB|Aa|Popup Menu", "None|N|Program: gedit",
        "Ctrl+A|a|Window: Notepad", "Ctrl+A|a|GLOBAL", "Ctrl+B|b|GLOBAL", "abc|Zed|GLOBAL", "Timed Macro|T|GLOBAL",
        "Mouse Click|M|GLOBAL"}},
      {"Activation Sort reversed",
       {"123", "7654321", "123456"},
       -1,
       Macros(),
       {"Floating Menu|F|Floating Menu", "Mouse Click|M|GLOBAL", "Window Title|W|SYSTEM", "None|N|Program: gedit",
        "Timed Macro|T|GLOBAL", "ABB|Aa|Popup Menu", "abc|Zed|GLOBAL", "Ctrl+A|a|GLOBAL", "Ctrl+A|a|Window: Notepad",
        "Ctrl+B|b|GLOBAL"}},
      {"one category, in sort order",
       {},
       2,
       Macros(),
       {"Ctrl+B|b|GLOBAL", "abc|Zed|GLOBAL"}},
      {"the unassigned ones",
       {"213", "1234567", "123456"},
       0,
       {Item(1, acNone, "b", scGlobal, {}, {}, 5), Item(2, acNone, "a"), Item(3, acNone, "c")},
       {"None|a|GLOBAL", "None|c|GLOBAL"}},
      // Run together, "AB" + the window's scope key would sort after "ABA" +
      // the global one; each key on its own puts the shorter nickname first.
      {"a nickname never runs into the scope key",
       {"231", "1234567", "123456"},
       -1,
       {Item(1, acNone, "ABA"), Item(2, acNone, "AB", scWindow, "ZZ")},
       {"None|AB|Window: ZZ", "None|ABA|GLOBAL"}},
      {"a Snipword never runs into the nickname",
       {"123", "1234567", "123456"},
       -1,
       {Item(1, acSnipword, "B", scGlobal, {}, "XA"), Item(2, acSnipword, "C", scGlobal, {}, "X")},
       {"X|C|GLOBAL", "XA|B|GLOBAL"}},
      {"a window title never runs into the activation",
       {"312", "1234567", "123456"},
       -1,
       {Item(1, acTimedMacro, "t", scWindow, "A!"), Item(2, acNone, "n", scWindow, "A")},
       {"None|n|Window: A", "Timed Macro|t|Window: A!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MacroList list;
    // An empty sort in a case means the default settings, which give the same order of kinds as
    // "1234567".
    list.Fill(c.Items, c.Sort, c.Category);
    EXPECT_EQ(Rows(list), c.Rows);
    EXPECT_FALSE(list.ListEmpty());
  }
}

TEST(MacroList, RowsMapToMacrosAndCarryTheirState) {
  MacroList list;
  list.Fill(Macros(), {}, -1);
  EXPECT_EQ(list.CellText(colNumber, 0), "");
  EXPECT_EQ(list.CellText(colIcon, 0), "Icon");
  EXPECT_EQ(list.CellText(colScope, 0), "Scope");
  EXPECT_EQ(list.CellText(colNumber, 3), "3");
  EXPECT_EQ(list.CellText(colIcon, 3), "");
  // MacroAt turns a row into a macro's number and ReverseSort does the opposite. Macro 9 sorts
  // first because it is the global one of the two Ctrl+A macros.
  EXPECT_EQ(list.MacroAt(1), 9);
  EXPECT_EQ(list.ReverseSort(9), 1);
  EXPECT_EQ(list.ReverseSort(5), 7);
  // Takes a row and not a macro number: row 7 shows macro 5, the inactive one.
  EXPECT_TRUE(list.Inactive(7));
  EXPECT_FALSE(list.Inactive(1));
  // Ten macros fill rows 1 to 10. A row past the end gives 0, which is no macro's number here.
  EXPECT_EQ(list.MacroAt(11), 0);

  list.Fill(Macros(), {}, 2);
  EXPECT_EQ(list.ReverseSort(9), -1);  // not in the category

  // No macro has category 7. Each question about a row must still get a harmless answer from the
  // empty list.
  list.Fill(Macros(), {}, 7);
  EXPECT_TRUE(list.ListEmpty());
  EXPECT_EQ(list.Rows(), 0);
  EXPECT_EQ(list.CellText(colNickname, 1), "");
  EXPECT_EQ(list.MacroAt(1), 0);
}

TEST(MacroList, TypedSearchFindsTheFirstActivationBeginningWithIt) {
  MacroList list;
  std::vector<MacroListItem> macros = Macros();
  // Sorts between Ctrl+A and Ctrl+B, so it takes row 3 and moves every later row down by one
  // compared with the default order.
  macros.push_back(Item(11, Key("Ctrl+Alt+A"), "x"));
  list.Fill(macros, {}, -1);
  // Rows: Ctrl+A, Ctrl+A, Ctrl+Alt+A, Ctrl+B, ABB, abc, Timed Macro, None, ...
  std::vector<int> selected;
  // Each key press returns the row to select, or -1 to leave the selection alone. Every beginning
  // of "ctrl+a" already fits row 1, so the selection stays there while the text grows in upper
  // case.
  for (const char c : std::string_view("ctrl+a")) selected.push_back(list.KeyPress(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(selected, (std::vector<int>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(list.SearchText(), "CTRL+A");
  EXPECT_EQ(list.KeyPress('l'), 3);           // "CTRL+AL": Ctrl+Alt+A
  EXPECT_EQ(list.KeyPress('x'), -1);          // no match leaves the selection
  // The unmatched x had been kept in the search text, so Backspace removes just that letter and
  // "CTRL+AL" matches again.
  EXPECT_EQ(list.KeyPress(8), 3);             // Backspace
  EXPECT_EQ(list.KeyPress(27), -1);           // Escape starts a new search
  EXPECT_EQ(list.SearchText(), "");
  // The text must match from the start of the activation, so "A" passes over Ctrl+A and finds the
  // first Snipword.
  EXPECT_EQ(list.KeyPress('a'), 5);           // the Snipword ABB
  EXPECT_EQ(list.KeyPress('b'), 5);
  EXPECT_EQ(list.KeyPress('c'), 6);           // abc
  // Moving by arrow key ends the search, so the t that follows starts a new one instead of
  // extending "ABC".
  list.KeyDown(40);                           // Down arrow
  EXPECT_EQ(list.SearchText(), "");
  EXPECT_EQ(list.KeyPress('t'), 7);           // Timed Macro
  EXPECT_EQ(list.KeyPress(8), -1);            // nothing typed matches no row
  EXPECT_EQ(list.KeyPress(8), -1);
  list.KeyDown(65);                           // a letter key keeps the text
  EXPECT_EQ(list.KeyPress('n'), 8);
  // The first Backspace removed the T and the second found nothing to remove, so the text now
  // holds only the new letter.
  EXPECT_EQ(list.SearchText(), "N");
}

TEST(MacroList, HeaderClickMakesItsColumnTheFirstKey) {
  // The result is the new order of the sort keys, in the digits used by the first sort string.
  EXPECT_EQ(HeaderClickSort(colNickname, "123"), "213");
  EXPECT_EQ(HeaderClickSort(colNickname, "231"), "");  // a second click changes nothing
  // The other two keys do not simply keep their order behind the clicked one: scope turns "123"
  // into "321", not "312", and activation turns "213" into "132".
  EXPECT_EQ(HeaderClickSort(colScope, "123"), "321");
  EXPECT_EQ(HeaderClickSort(colActivation, "213"), "132");
  // The number and icon columns are not sort keys, so a click on them gives the same empty answer
  // as a click that changes nothing.
  EXPECT_EQ(HeaderClickSort(colNumber, "213"), "");
  EXPECT_EQ(HeaderClickSort(colIcon, "213"), "");
}

}  // namespace
}  // namespace editor
