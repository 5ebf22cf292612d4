// Every list of both programs that answers a click, on the real desktop: the
// pointer clicks a row where it shows (xdotool, as a user clicks), and the
// window follows the row chosen (buttons enabled, a key named, the macro list
// filtered); an arrow key then chooses the next row, and the window follows
// again. A list left with nothing highlighted (Ctrl+click, a click below the
// rows) and a list read anew after the other program's change keep what the
// window acts on and what it highlights the same.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QStyleHints>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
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
    WriteMacros(Macros());
    folder.Write("MY MACROS.KLC", "Home\r\n2\r\nWork\r\n3\r\n");
    Setting("Main Window", "Show Category", "Yes");
    Start();
  }

  // The file's own macros: "zebra" in Home, "office" in Work.
  static std::vector<TMacroRec> Macros() {
    TMacroRec zebra = Macro("zebra", Key("Ctrl+B"));
    zebra.Category = 2;
    TMacroRec office = Macro("office", Key("Ctrl+O"));
    office.Category = 3;
    return {zebra, Macro("Apple", Key("Ctrl+A")), Macro("mid", Key("Ctrl+M")), office};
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

  // Counts the releases of the left button that reach a widget.
  class Releases : public QObject {
   public:
    explicit Releases(QWidget& widget) : widget_(widget) { widget.installEventFilter(this); }
    ~Releases() override { widget_.removeEventFilter(this); }
    int Count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::MouseButtonRelease) ++Count;
      return false;
    }

   private:
    QWidget& widget_;
  };

  // The pointer on `at` of `widget`, where `hits` agrees that Qt sees it,
  // then a click (with Ctrl held when asked), once the widget has taken it in.
  static void ClickAt(QWidget& widget, const std::function<QPoint()>& at, const std::function<bool(QPoint)>& hits,
                      bool ctrl = false) {
    const auto under = [&] {
      return QApplication::widgetAt(QCursor::pos()) == &widget && hits(widget.mapFromGlobal(QCursor::pos()));
    };
    for (int aim = 0; aim < 3 && !under(); ++aim) {
      const QPoint to = widget.mapToGlobal(at());
      ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(to.x()), QString::number(to.y())}));
      WaitFor(under);
    }
    ASSERT_TRUE(under()) << "the pointer never came to rest on " << widget.metaObject()->className();
    Releases releases(widget);
    ASSERT_TRUE(Xdotool(ctrl ? QStringList{"keydown", "ctrl", "click", "1", "keyup", "ctrl"} : QStringList{"click", "1"}));
    ASSERT_TRUE(WaitFor([&] { return releases.Count > 0; })) << "the click never came";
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
         "Home", "Down", "entry 2, 1 rows", "entry 3, 1 rows"},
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
         // The new menu holds no entry to insert at: Add alone.
         "Ctrl+B", "Down", "Add", "Add"},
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

// A window acts on the rows it highlights, and on nothing when it
// highlights none: Qt lets a Ctrl+click on the chosen row, or a click below
// the rows, leave a list with nothing highlighted, the main window's typed
// search moves the highlight as a click does, and the other program's
// removal of a macro makes the main window read its list anew.
class RowsAgreeX11 : public ListClickX11 {
 protected:
  enum class Do { Click, CtrlClick, ClickBelow, Press, Type, Other };
  struct Step {
    Do Act;
    std::string Target;  // a row by its text, a button by its caption or hint, the text typed
    std::string Shows;   // what the window shows after
    std::function<void(RowsAgreeX11&)> Other = {};  // what the other program does
  };
  struct Walk {
    const char* Window;
    std::function<Opened(RowsAgreeX11&)> Open;
    std::vector<Step> Steps;
  };

  // The rows of a list, the highlighted ones marked, without their blanks
  // and the script's "Remark: ".
  static std::string Rows(const forms::ListBox& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) {
      std::string row = list.Item(i);
      row.erase(0, row.find_first_not_of(' '));
      if (row.starts_with("Remark: ")) row.erase(0, 8);
      out += (out.empty() ? "" : " ") + std::string(list.Selected(i) ? "*" : "") + row;
    }
    return out;
  }

  // The visible button whose caption (as it stands, or without its '&') or
  // hint is `name`.
  static QAbstractButton* ButtonOf(QWidget& window, std::string_view name) {
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
      QString caption = b->text();
      const bool marked = caption.toStdString() == name;
      caption.remove('&');
      if (b->isVisible() && (marked || caption.toStdString() == name || b->toolTip().toStdString() == name)) return b;
    }
    return nullptr;
  }

  void Go(const Walk& w) {
    SCOPED_TRACE(w.Window);
    Opened o = w.Open(*this);
    QWidget& window = *o.Window->Dialog();
    if (o.Own) o.Window->Show();
    ASSERT_TRUE(WaitFor([&] {
      if (QApplication::activeWindow() != &window) window.activateWindow();
      return Settled(window);
    })) << "the window never came to rest in front";
    // Two clicks in a short while make a double click (which opens a line):
    // each click waits for the double-click time after the one before.
    QElapsedTimer sinceClick;
    const auto pause = [&] {
      const int gap = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
      if (sinceClick.isValid()) WaitFor([&] { return sinceClick.elapsed() > gap; });
    };
    int aside = 20;
    for (const Step& step : w.Steps) {
      SCOPED_TRACE(step.Target + " -> " + step.Shows);
      aside = -aside;
      const bool click = step.Act != Do::Other && step.Act != Do::Type;
      if (click) pause();
      if (step.Act == Do::Other) {
        step.Other(*this);
      } else if (step.Act == Do::Type) {
        // The list's typed search, from its start.
        ASSERT_TRUE(Xdotool({"key", "Escape"}));
        ASSERT_TRUE(Xdotool({"type", QString::fromStdString(step.Target)}));
      } else if (step.Act == Do::Press) {
        QAbstractButton* button = ButtonOf(window, step.Target);
        ASSERT_NE(button, nullptr) << "no button " << step.Target;
        ASSERT_TRUE(button->isEnabled()) << step.Target;
        ASSERT_NO_FATAL_FAILURE(ClickAt(*button, [button] { return button->rect().center(); }, [](QPoint) { return true; }));
      } else if (o.List) {
        auto& view = *qobject_cast<QListWidget*>(o.List->Widget());
        QWidget& port = *view.viewport();
        if (step.Act == Do::ClickBelow) {
          const QRect last = view.visualItemRect(view.item(view.count() - 1));
          ASSERT_LT(last.bottom() + 16, port.height()) << "no room below the rows";
          ASSERT_NO_FATAL_FAILURE(ClickAt(
              port, [&] { return QPoint(last.center().x(), last.bottom() + 10); },
              [&](QPoint at) { return !view.indexAt(at).isValid(); }));
        } else {
          const int row = RowOf(*o.List, step.Target);
          ASSERT_GE(row, 0) << "no row " << step.Target;
          ASSERT_NO_FATAL_FAILURE(ClickAt(
              port, [&] { return view.visualItemRect(view.item(row)).center() + QPoint(aside, 0); },
              [&](QPoint at) { return view.indexAt(at).row() == row; }, step.Act == Do::CtrlClick));
        }
      } else {
        // The main window's grid: a macro's row by its nickname.
        TMainWin& e = *editor;
        QWidget& port = *e.MyGrid.Widget()->findChild<QWidget*>("qt_scrollarea_viewport");
        int row = 1;
        while (row <= e.List().Rows() && e.List().CellText(colNickname, row) != step.Target) ++row;
        ASSERT_LE(row, e.List().Rows()) << "no row " << step.Target;
        ASSERT_NO_FATAL_FAILURE(ClickAt(
            port, [&] { return e.MyGrid.CellRect(colNickname, row).center() + QPoint(aside, 0); },
            [&](QPoint at) {
              int col = 0, r = 0;
              return e.MyGrid.MouseToCell(at.x(), at.y(), col, r) && r == row;
            }));
      }
      if (click) sinceClick.start();
      EXPECT_TRUE(WaitFor([&] { return o.Shows() == step.Shows; })) << o.Shows();
    }
    // With KEYLOOM_SCREENSHOT naming a folder, the window as a user sees it at the end.
    if (const char* folder = std::getenv("KEYLOOM_SCREENSHOT")) {
      for (int i = 0; i < 30; ++i) QApplication::processEvents(), QThread::msleep(10);
      QGuiApplication::primaryScreen()->grabWindow(0).save(QString(folder) + '/' + w.Window + ".png");
    }
    if (o.Own) window.hide();
  }

  // The main window's chosen macro and which of its commands are enabled.
  std::string MainShows() {
    TMainWin& e = *editor;
    std::string out = e.List().CellText(colNickname, e.MyGrid.Row()) + ":";
    std::string activate = e.ActivateButton.Caption();
    std::erase(activate, '&');
    for (const auto& [name, on] : std::initializer_list<std::pair<std::string, bool>>{
             {"Delete", e.DeleteSpeed.Enabled()},
             {"Remove", e.MenuClear.Enabled()},
             {activate.substr(0, activate.find(' ')), e.ActivateSpeed.Enabled()},
             {"Copy", e.CopySpeed.Enabled()}})
      if (on) out += " " + name;
    return out;
  }

  // The file and its categories as the fixture wrote them, read anew, every
  // macro shown.
  void Reset() {
    folder.Write("MY MACROS.KLC", "Home\r\n2\r\nWork\r\n3\r\n");
    WriteMacros(Macros());
    editor->Categories.CatListClick(0);
    FromLoomRun(foundation::TEditorCommand::ReloadAll, 0);
  }

  // LoomRun removed the macro called `nickname` from the file, and says so.
  static std::function<void(RowsAgreeX11&)> Removed(std::string nickname) {
    return [nickname](RowsAgreeX11& t) {
      std::vector<TMacroRec> left;
      for (int n = 6; n <= static_cast<int>(t.Records()); ++n)
        if (t.Record(n).Nickname.View() != nickname) left.push_back(t.Record(n));
      t.WriteMacros(left);
      t.FromLoomRun(foundation::TEditorCommand::ReloadAll, 0);
    };
  }
  std::vector<Walk> Walks() {
  const std::string all = "Modify Dup Delete Disable";
  return {
      {"Scripting Editor",
       [](RowsAgreeX11& t) {
         t.editor->CurrentMacro().Script = "<REM:one><REM:two><REM:three>";
         return Own<script::TDoScripting>(
             std::make_unique<script::TDoScripting>(t.context, *t.editor, t.editor->CurrentMacro()),
             &script::TDoScripting::Script, [](script::TDoScripting& d) {
               return "[" +
                      Enabled({{"Modify", &d.DoEdit}, {"Dup", &d.DoDup}, {"Delete", &d.DoDelete}, {"Disable", &d.RemButton}}) +
                      "] " + Rows(d.Script);
             });
       },
       {{Do::Click, "Remark: three", "[" + all + "] one two *three"},
        {Do::CtrlClick, "Remark: three", "[] one two three"},
        {Do::Click, "Remark: one", "[" + all + "] *one two three"},
        {Do::ClickBelow, "", "[] one two three"},
        {Do::Click, "Remark: one", "[" + all + "] *one two three"},
        {Do::CtrlClick, "Remark: three", "[Dup Delete] *one two *three"},
        {Do::CtrlClick, "Remark: one", "[" + all + "] one two *three"},
        {Do::Press, "Delete", "[" + all + "] one *two"},
        {Do::Press, "Copy", "[" + all + "] one *two"},
        {Do::Press, "Paste", "[" + all + "] one two *two"},
        {Do::Press, "Disable", "[" + all + "] one two *Disabled Line"}}},
      {"Build Macro Menu",
       [](RowsAgreeX11& t) {
         // A menu of zebra and mid; Apple and office are available, Apple chosen.
         TMacroRec& menu = t.editor->CurrentMacro();
         menu.MenuCount = 2;
         menu.MenuItems[0] = 6, menu.MenuItems[1] = 8;
         auto builder = std::make_unique<activation::TDoBuildMenu>(*t.editor, *t.editor, menu, t.editor->Glob());
         builder->IsModify = 1;
         return Own<activation::TDoBuildMenu>(
             std::move(builder), &activation::TDoBuildMenu::Script, [](activation::TDoBuildMenu& d) {
               return "[" +
                      Enabled({{"Add", &d.AddButton}, {"Before", &d.InsertBefore}, {"After", &d.InsertAfter},
                               {"Remove", &d.RemoveIt}}) +
                      "] " + Rows(d.Script);
             });
       },
       // Opened with no entry of the menu chosen, a macro goes only at the
       // end; an entry chosen, before or after it.
       {{Do::Other, "", "[Add] Ctrl+B Ctrl+M", [](RowsAgreeX11&) {}},
        {Do::Click, "Ctrl+M", "[Add Before After Remove] Ctrl+B *Ctrl+M"},
        {Do::Press, "I&nsert", "[Add Before After Remove] Ctrl+B *Ctrl+A Ctrl+M"},
        {Do::Press, "&Insert", "[Remove] Ctrl+B Ctrl+A *Ctrl+O Ctrl+M"}}},
      {"Quick Wizard, new macro's lines",
       [](RowsAgreeX11& t) {
         auto wiz = std::make_unique<wizard::TQuickWiz>(t.context, *t.editor);
         // Sorted: Archive first, and chosen.
         wiz->SetRows("P64AvailBox", {"Backup", "Call home", "Archive"});
         wiz->Get<forms::ListBox>("P64AvailBox").SetItemIndex(0);
         ShowPage(*wiz, 64);
         wizard::TQuickWiz& w = *wiz;
         return Opened{std::move(wiz), &w, &w.Get<forms::ListBox>("P64NewBox"), [&w] {
                         return "[" +
                                Enabled({{"Add", &w.Get<forms::Button>("P64AddButton")},
                                         {"Before", &w.Get<forms::Button>("P64InsertBefore")},
                                         {"After", &w.Get<forms::Button>("P64InsertAfter")}}) +
                                "] " + Rows(w.Get<forms::ListBox>("P64NewBox"));
                       }, {}};
       },
       // An empty list has no line to insert at; once one is chosen, a macro
       // goes before or after it.
       {{Do::Other, "", "[Add] ", [](RowsAgreeX11&) {}},
        {Do::Press, "&Add", "[Add Before After] *Archive"},
        {Do::Press, "&Insert", "[Add Before After] Archive *Archive"},
        {Do::Click, "Archive", "[Add Before After] *Archive Archive"},
        {Do::Press, "I&nsert", "[Add Before After] *Archive Archive Archive"}}},
      {"Keyloom Editor, categories",
       [](RowsAgreeX11& t) {
         t.Reset();
         TMainWin& e = *t.editor;
         t.host.QueueAnswer(forms::mrYes);  // remove the category
         return Opened{{}, &e, &e.CatList, [&e] {
                         const int at = e.CatList.ItemIndex();
                         std::string out = (at < 0 ? std::string("none") : e.CatList.Item(at)) + " / " +
                                           e.CatList.Item(e.Categories.ItemIndex) + " /";
                         for (int row = 1; row <= e.List().Rows(); ++row) out += " " + e.List().CellText(colNickname, row);
                         return out;
                       }, {}};
       },
       {{Do::Click, "Home", "Home / Home / zebra"},
        {Do::CtrlClick, "Home", "Home / Home / zebra"},
        {Do::ClickBelow, "", "Home / Home / zebra"},
        {Do::Press, "Remove", "Work / Work / office"}}},
      {"Keyloom Editor, macros",
       [](RowsAgreeX11& t) {
         t.Reset();
         TMainWin& e = *t.editor;
         return Opened{{}, &e, nullptr, [&t] { return t.MainShows(); }, {}};
       },
       {{Do::Click, "Resume Pause", "Resume Pause:"},
        {Do::Type, "ctrl+m", "mid: Delete Remove Deactivate Copy"},
        {Do::Type, "ctrl+alt+shift+0", "Terminate Keyloom:"},
        {Do::Click, "zebra", "zebra: Delete Remove Deactivate Copy"},
        {Do::Other, "", "zebra: Delete Remove Deactivate Copy", Removed("Apple")},
        {Do::Press, "Deactivate Macro", "zebra: Delete Remove Activate Copy"},
        {Do::Other, "", ":", Removed("zebra")},
        {Do::Click, "Resume Pause", "Resume Pause:"},
        {Do::Other, "", "Resume Pause:", Removed("mid")}}},
  };
  }
};

TEST_F(RowsAgreeX11, WhatAWindowHighlightsIsWhatItsCommandsActOn) {
  for (const Walk& w : Walks()) Go(w);
}

}  // namespace
}  // namespace editor
