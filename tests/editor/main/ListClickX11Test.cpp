// Every list of both programs that answers a click, on the real desktop: the
// pointer clicks a row where it shows (xdotool, as a user clicks), and the
// window follows the row chosen (buttons enabled, a key named, the macro list
// filtered); an arrow key then chooses the next row, and the window follows
// again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QListWidget>
#include <QProcess>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MainWinFixture.h"
#include "editor/activation/AddMacro.h"
#include "editor/activation/BuildMenu.h"
#include "editor/activation/CopyOrMove.h"
#include "editor/commands/ConditionDialogs.h"
#include "editor/main/ViewDialogs.h"
#include "editor/script/Scripting.h"
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizPages.h"
#include "editor/wizard/WizRun.h"
#include "foundation/HotKeyEdit.h"
#include "monitor/TCapComplete.h"
#include "tests/support/RecorderWindow.h"

namespace editor {
namespace {

// Runs Qt's events until `done` holds or 10 s have passed.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    QApplication::processEvents();
    if (done()) return true;
    QThread::msleep(10);
  }
  return done();
}

bool Xdotool(const QStringList& args) { return QProcess::execute("xdotool", args) == 0; }

// The names of the controls enabled, in the order given.
std::string Enabled(std::initializer_list<std::pair<const char*, const forms::Control*>> controls) {
  std::string out;
  for (const auto& [name, control] : controls)
    if (control->Enabled()) out += (out.empty() ? "" : " ") + std::string(name);
  return out;
}

// The row whose text, without its blanks, is `text` or begins with it and a
// blank ("Ctrl+F  (Not in Use)").
int RowOf(const forms::ListBox& list, std::string_view text) {
  for (int i = 0; i < list.Count(); ++i) {
    const std::string item = list.Item(i);
    const auto first = item.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    const std::string_view row = std::string_view(item).substr(first, item.find_last_not_of(' ') - first + 1);
    if (row == text || (row.starts_with(text) && row[text.size()] == ' ')) return i;
  }
  return -1;
}

class ListClickX11 : public EditorMainWinTest {
 protected:
  // A window with its list, and what the window shows of the row chosen.
  struct Opened {
    std::unique_ptr<forms::Form> Own;  // empty for the main window
    forms::Form* Window = nullptr;
    forms::ListBox* List = nullptr;
    std::function<std::string()> Shows;
    std::function<void()> Shown;  // what the window's own run does once it shows
  };
  struct Case {
    const char* Window;
    const char* List;
    std::function<Opened(ListClickX11&)> Open;
    const char* Row;  // the row clicked, by its text
    const char* Key;  // the arrow key pressed after
    std::string Clicked, Keyed;  // what the window shows then
  };

  ListClickX11() {
    TMacroRec zebra = Macro("zebra", Key("Ctrl+B"));
    zebra.Category = 2;
    WriteMacros({zebra, Macro("Apple", Key("Ctrl+A")), Macro("mid", Key("Ctrl+M"))});
    folder.Write("MY MACROS.KLC", "Home\r\n2\r\nWork\r\n3\r\n");
    Setting("Main Window", "Show Category", "Yes");
    Start();
  }

  template <class F, class L>
  static Opened Own(std::unique_ptr<F> form, L F::*list, std::function<std::string(F&)> shows) {
    F& f = *form;
    return {std::move(form), &f, &(f.*list), [&f, shows] { return shows(f); }, {}};
  }

  // The window in front, where Qt has it on the server too (a row is aimed at
  // by Qt's idea of the place, and aimed again while the pointer misses it).
  static bool Settled(QWidget& window) {
    QWindow* handle = window.windowHandle();
    return handle && handle->isExposed() && QApplication::activeWindow() == &window &&
           testing_x11::PlaceOnScreen(window) == window.geometry().topLeft();
  }

  // The pointer on `row` of the list, as the list sees it, then a click.
  static void ClickRow(QListWidget& list, int row) {
    const auto under = [&] {
      const QPoint at = QCursor::pos();
      return QApplication::widgetAt(at) == list.viewport() &&
             list.indexAt(list.viewport()->mapFromGlobal(at)).row() == row;
    };
    for (int aim = 0; aim < 3 && !under(); ++aim) {
      list.scrollToItem(list.item(row));
      const QPoint at = list.viewport()->mapToGlobal(list.visualItemRect(list.item(row)).center());
      ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())}));
      WaitFor(under);
    }
    if (!under()) {
      std::string chain;
      for (QWidget* w = QApplication::widgetAt(QCursor::pos()); w; w = w->parentWidget())
        chain += std::string(w->metaObject()->className()) + "/" + w->objectName().toStdString() + " < ";
      FAIL() << "the pointer never came to rest on row " << row << "; visible " << list.isVisible() << " at " << chain;
    }
    ASSERT_TRUE(Xdotool({"click", "1"}));
  }

  void Run(const Case& c) {
    SCOPED_TRACE(std::string(c.Window) + ", " + c.List);
    Opened o = c.Open(*this);
    QWidget& window = *o.Window->Dialog();
    if (o.Own) o.Window->Show();
    if (o.Shown) o.Shown();
    ASSERT_TRUE(WaitFor([&] {
      if (QApplication::activeWindow() != &window) window.activateWindow();
      return Settled(window);
    })) << "the window never came to rest in front: active " << (QApplication::activeWindow() == &window)
        << ", on the server at "
        << testing_x11::PlaceOnScreen(window).x() << "," << testing_x11::PlaceOnScreen(window).y() << " for "
        << window.geometry().x() << "," << window.geometry().y();
    auto* view = qobject_cast<QListWidget*>(o.List->Widget());
    ASSERT_NE(view, nullptr);
    const int row = RowOf(*o.List, c.Row);
    if (row < 0) {
      std::string rows;
      for (int i = 0; i < std::min(o.List->Count(), 40); ++i) rows += "[" + o.List->Item(i) + "]";
      FAIL() << "no row " << c.Row << " in " << rows;
    }

    ASSERT_NO_FATAL_FAILURE(ClickRow(*view, row));
    EXPECT_TRUE(WaitFor([&] { return o.List->ItemIndex() == row && o.Shows() == c.Clicked; }))
        << o.List->ItemIndex() << ": " << o.Shows();

    const int next = row + (std::string_view(c.Key) == "Up" ? -1 : 1);
    ASSERT_TRUE(Xdotool({"key", c.Key}));
    EXPECT_TRUE(WaitFor([&] { return o.List->ItemIndex() == next && o.Shows() == c.Keyed; }))
        << o.List->ItemIndex() << ": " << o.Shows();
    if (o.Own) window.hide();
  }

  std::vector<Case> Cases() {
    using namespace activation;
    return {
        {"Keyloom Editor", "categories",
         [](ListClickX11& t) {
           TMainWin& e = *t.editor;
           return Opened{{}, &e, &e.CatList, [&e] {
                           return "entry " + std::to_string(e.Categories.ItemIndex) + ", " +
                                  std::to_string(e.List().Rows()) + " rows";
                         }, {}};
         },
         "Home", "Down", "entry 2, 1 rows", "entry 3, 0 rows"},
        {"Scripting Editor", "Commands",
         [](ListClickX11& t) {
           t.editor->CurrentMacro().Script = "<REM:one><REM:two><REM:three>";
           return Own<script::TDoScripting>(
               std::make_unique<script::TDoScripting>(t.context, *t.editor, t.editor->CurrentMacro()),
               &script::TDoScripting::OptionBox, [](script::TDoScripting& d) {
                 return Enabled({{"Add", &d.AddButton}, {"Before", &d.InsertBefore}, {"After", &d.InsertAfter}});
               });
         },
         "Caps Lock", "Down", "Add Before After", "Add Before After"},
        {"Scripting Editor", "Script",
         [](ListClickX11& t) {
           t.editor->CurrentMacro().Script = "<REM:one><REM:two><REM:three>";
           return Own<script::TDoScripting>(
               std::make_unique<script::TDoScripting>(t.context, *t.editor, t.editor->CurrentMacro()),
               &script::TDoScripting::Script, [](script::TDoScripting& d) {
                 return Enabled({{"Edit", &d.DoEdit}, {"Delete", &d.DoDelete}, {"Up", &d.DoUp}, {"Down", &d.DoDown}});
               });
         },
         "Remark: two", "Up", "Edit Delete Up Down", "Edit Delete Down"},
        {"Sort Order", "Activation",
         [](ListClickX11& t) {
           return Own<TSortOrder>(std::make_unique<TSortOrder>(t.context, *t.editor), &TSortOrder::Activation,
                                  [](TSortOrder& d) { return Enabled({{"Up", &d.ActUp}, {"Down", &d.ActDown}}); });
         },
         "Floating Menu", "Up", "Up", "Up Down"},
        {"Sort Order", "Scope",
         [](ListClickX11& t) {
           return Own<TSortOrder>(std::make_unique<TSortOrder>(t.context, *t.editor), &TSortOrder::Scope,
                                  [](TSortOrder& d) { return Enabled({{"Up", &d.ScopeUp}, {"Down", &d.ScopeDown}}); });
         },
         "Global", "Down", "Down", "Up Down"},
        {"Sort Order", "Primary",
         [](ListClickX11& t) {
           return Own<TSortOrder>(std::make_unique<TSortOrder>(t.context, *t.editor), &TSortOrder::Primary,
                                  [](TSortOrder& d) {
                                    return Enabled({{"Up", &d.PrimaryUp}, {"Down", &d.PrimaryDown}});
                                  });
         },
         "Nickname", "Down", "Up Down", "Up"},
        {"Add Macro", "hot keys",
         [](ListClickX11& t) {
           return Own<TAddNewHotKey>(std::make_unique<TAddNewHotKey>(t.context, *t.editor), &TAddNewHotKey::KeyList,
                                     [](TAddNewHotKey& d) { return d.HotKeyEntry.Text(); });
         },
         "Ctrl+F", "Down", "Ctrl+F", "Ctrl+G"},
        {"Copy or Move", "hot keys",
         [](ListClickX11& t) {
           t.editor->SelectMacro(6);
           return Own<TCopyOrMove>(std::make_unique<TCopyOrMove>(*t.editor, *t.editor, t.editor->CurrentMacro()),
                                   &TCopyOrMove::KeyList, [](TCopyOrMove& d) { return d.HotKeyEntry.Text(); });
         },
         "Ctrl+F", "Down", "Ctrl+F", "Ctrl+G"},
        {"Build Macro Menu", "available",
         [](ListClickX11& t) {
           return Own<TDoBuildMenu>(
               std::make_unique<TDoBuildMenu>(*t.editor, *t.editor, t.editor->CurrentMacro(), t.editor->Glob()),
               &TDoBuildMenu::OptionBox, [](TDoBuildMenu& d) {
                 return Enabled({{"Add", &d.AddButton}, {"Before", &d.InsertBefore}, {"After", &d.InsertAfter}});
               });
         },
         "Ctrl+B", "Down", "Add Before After", "Add Before After"},
        {"Build Macro Menu", "in the menu",
         [](ListClickX11& t) {
           TMacroRec& menu = t.editor->CurrentMacro();
           menu.MenuCount = 3;
           menu.MenuItems[0] = 6, menu.MenuItems[1] = 7, menu.MenuItems[2] = 8;
           auto builder = std::make_unique<TDoBuildMenu>(*t.editor, *t.editor, menu, t.editor->Glob());
           builder->IsModify = 1;
           return Own<TDoBuildMenu>(std::move(builder), &TDoBuildMenu::Script, [](TDoBuildMenu& d) {
                                      return Enabled({{"Remove", &d.RemoveIt}, {"Up", &d.DoUp}, {"Down", &d.DoDown}});
                                    });
         },
         "Ctrl+M", "Up", "Remove Up", "Remove Up Down"},
        {"If Variable", "Variable",
         [](ListClickX11& t) {
           return Own<commands::TIfVariable>(std::make_unique<commands::TIfVariable>(t.context),
                                             &commands::TIfVariable::VarList, [](commands::TIfVariable& d) {
                                               return Enabled({{"Contains", &d.ItContains}});
                                             });
         },
         "N1", "Up", "", "Contains"},
        {"Quick Wizard", "hot keys",
         [](ListClickX11& t) {
           // Typing text, with a hot key: the wizard's page of keys as its run shows it.
           auto wiz = std::make_unique<wizard::TQuickWiz>(t.context, *t.editor);
           wiz->WizKind = 1;
           wizard::FillLoaders(*wiz, *t.editor);
           wizard::TQuickWiz& w = *wiz;
           auto& entry = w.Get<foundation::THotKeyEdit>("P3HotKeyEntry");
           Opened o{std::move(wiz), &w, &w.Get<forms::ListBox>("P3KeyList"), [&entry] { return entry.Text(); }, {}};
           o.Shown = [&w] {
             const int from = w.CurPage;
             w.PagePos = static_cast<int>(std::find(w.PageList.begin(), w.PageList.end(), 3) - w.PageList.begin()) + 1;
             w.ShowPanel(true, from);
           };
           return o;
         },
         "Ctrl+F", "Down", "Ctrl+F", "Ctrl+G"},
        {"Quick Wizard", "new macro's lines",
         [](ListClickX11& t) {
           auto wiz = std::make_unique<wizard::TQuickWiz>(t.context, *t.editor);
           wiz->SetRows("P64NewBox", {"Backup", "Call home", "Archive"});
           ShowPage(*wiz, 64);
           wizard::TQuickWiz& w = *wiz;
           return Opened{std::move(wiz), &w, &w.Get<forms::ListBox>("P64NewBox"), [&w] {
                           return Enabled({{"Up", &w.Get<forms::Button>("P64DoUp")},
                                           {"Down", &w.Get<forms::Button>("P64DoDown")},
                                           {"Delete", &w.Get<forms::Button>("P64DoDelete")}});
                         }, {}};
         },
         "Archive", "Up", "Up Delete", "Up Down Delete"},
        {"Capture Complete (LoomRun)", "hot keys",
         [](ListClickX11& t) {
           return Own<monitor::TCapComplete>(
               std::make_unique<monitor::TCapComplete>(t.context, t.editor->CurrentMacro(), "LoomRun"),
               &monitor::TCapComplete::KeyList, [](monitor::TCapComplete& d) { return d.HotKey.Text(); });
         },
         "Ctrl+F", "Down", "Ctrl+F", "Ctrl+G"},
    };
  }

  // A page of the wizard shown as its flow shows it.
  static void ShowPage(wizard::TQuickWiz& wiz, int page) {
    for (int p = 1; p <= wizard::kWizPageCount; ++p) {
      wiz.PanelOf(p).SetVisible(p == page);
      wiz.PanelOf(p).SetEnabled(p == page);
    }
  }
};

TEST_F(ListClickX11, AClickedRowIsChosenAndTheWindowFollowsItAsWithTheArrowKeys) {
  for (const Case& c : Cases()) Run(c);
}

}  // namespace
}  // namespace editor
