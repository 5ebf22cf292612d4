// The editor's controls on a real X server, driven by xdotool as a user would:
// a grid row clicked and moved with the arrow keys, a column border dragged,
// menus opened with Alt and a letter, a grid row dragged onto a list entry, a
// list that the focus merely enters, and lists a Ctrl+click or a click below
// the rows would leave with nothing highlighted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStyleHints>
#include <QThread>
#include <QWindow>
#include <cstdlib>
#include <functional>

#include "ListForm.h"
#include "forms/QtHost.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/RecorderWindow.h"

namespace {

// Runs Qt's events until `done` holds or 5 s have passed.
bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QApplication::processEvents();
    if (done()) return true;
    QThread::msleep(10);
  }
  return done();
}

// Lets the window take in what the X server sent meanwhile.
void Settle() {
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QThread::msleep(10);
  }
}

// With KEYLOOM_SCREENSHOT naming a folder, saves the whole screen there, to
// look at what a user would see.
void Screenshot(const char* name) {
  const char* folder = std::getenv("KEYLOOM_SCREENSHOT");
  if (!folder) return;
  Settle();
  QGuiApplication::primaryScreen()->grabWindow(0).save(QString(folder) + '/' + name);
}

void Xdotool(const QStringList& args) { ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString(); }

QStringList At(const QPoint& p) { return {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())}; }

class ControlsX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Show();
    ASSERT_TRUE(WaitFor([&] {
      QWindow* window = form.Dialog()->windowHandle();
      return window && window->isExposed() && QApplication::activeWindow() == form.Dialog();
    })) << "the window never became active";
    // The window manager frames the window after it is shown, and the form
    // then centres it again by its outer size: the points the tests aim at
    // are taken once the window sits there on the server too. On a busy
    // desktop the frame may come late: the form looks for it for 10 s.
    const auto centred = [&] {
      const QWidget& window = *form.Dialog();
      const QRect frame = window.frameGeometry();
      const QPoint at((context.ScreenWidth() - frame.width()) / 2, (context.ScreenHeight() - frame.height()) / 2);
      return frame.size() != window.size() && frame.topLeft() == at &&
             testing_x11::PlaceOnScreen(window) == window.geometry().topLeft();
    };
    ASSERT_TRUE(WaitFor(centred, 15000)) << "the window never came to rest centred in its frame";
    viewport = form.MyGrid.Widget()->findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_NE(viewport, nullptr);
  }
  // The screen point of a grid cell's centre.
  QPoint Cell(int col, int row) const { return viewport->mapToGlobal(form.MyGrid.CellRect(col, row).center()); }

  static inline int argc = 1;
  static inline char name[] = "forms-x11";
  static inline char* argv[] = {name, nullptr};
  QApplication app{argc, argv};
  platform::sim::Desktop desktop;
  forms::QtHost host;
  forms::Context context{desktop.AddProgram("LoomEdit"), host};
  TListForm form{context};
  QWidget* viewport = nullptr;
};

TEST_F(ControlsX11, ClickARowThenMoveWithTheArrowKeys) {
  Xdotool(At(Cell(2, 3)) << "click" << "1");
  ASSERT_TRUE(WaitFor([&] { return form.MyGrid.Row() == 3; })) << form.MyGrid.Row();
  Xdotool({"key", "Down"});
  EXPECT_TRUE(WaitFor([&] { return form.MyGrid.Row() == 4; })) << form.MyGrid.Row();
  Xdotool({"key", "End"});
  EXPECT_TRUE(WaitFor([&] { return form.MyGrid.Row() == 20; })) << form.MyGrid.Row();
  EXPECT_EQ(form.Clicks, (std::vector<int>{3, 4, 20}));
  Screenshot("grid.png");
}

TEST_F(ControlsX11, DraggingAColumnBorderReportsItsNewWidth) {
  const QRect head = form.MyGrid.CellRect(2, 0);
  const QPoint border = viewport->mapToGlobal(QPoint(head.right() + 1, head.center().y()));
  Xdotool(At(border) << "mousedown" << "1");
  Xdotool(At(border + QPoint(15, 0)));
  Xdotool(At(border + QPoint(30, 0)) << "mouseup" << "1");
  ASSERT_TRUE(WaitFor([&] { return !form.Sized.empty(); }));
  EXPECT_EQ(form.Sized, (std::vector<std::pair<int, int>>{{2, head.width() + 30}}));
  EXPECT_EQ(form.MyGrid.ColWidths(2), head.width() + 30);
}

TEST_F(ControlsX11, AltAndALetterOpenAMenuAndTheBareLetterPicks) {
  // Without Alt a letter goes to the focused control, not to the menu.
  std::string typed;
  form.MyGrid.OnKeyPress = [&](char& c) { typed += c; };
  form.MyGrid.SetFocus();
  Xdotool({"key", "e"});
  ASSERT_TRUE(WaitFor([&] { return typed == "e"; }));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  Xdotool({"key", "alt+e"});
  ASSERT_TRUE(WaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
  Xdotool({"key", "t"});
  ASSERT_TRUE(WaitFor([&] { return !form.Picked.empty(); }));
  EXPECT_EQ(form.Picked, (std::vector<std::string>{"cut"}));

  // Down a sub-menu: Alt+F, V for "&View", I for "Show &Icons" ticks it.
  Xdotool({"key", "alt+f"});
  ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
  Xdotool({"key", "v"});
  Screenshot("menu.png");
  Xdotool({"key", "i"});
  EXPECT_TRUE(WaitFor([&] { return form.MenuShowIcons.Checked(); }));
  // A disabled entry is not picked by its letter.
  form.MenuSortClick.SetEnabled(false);
  Xdotool({"key", "alt+f"});
  ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
  Xdotool({"key", "o"});
  Xdotool({"key", "Escape"});
  WaitFor([] { return QApplication::activePopupWidget() == nullptr; });
  // The shortcut, with the menu closed.
  Xdotool({"key", "ctrl+x"});
  EXPECT_TRUE(WaitFor([&] { return form.Picked.size() == 2; }));
  EXPECT_EQ(form.Picked, (std::vector<std::string>{"cut", "cut"}));
}

TEST_F(ControlsX11, ARowDraggedOntoAListEntryDropsThere) {
  QWidget* list = form.CatList.Widget();
  int games = 0;  // the third entry ("Games", object 102)
  while (games < 150 && form.CatList.ItemAtPos(10, games) != 2) ++games;
  ASSERT_LT(games, 150);
  const QPoint target = list->mapToGlobal(QPoint(20, games));
  const QPoint from = Cell(2, 5);
  Xdotool(At(from) << "mousedown" << "1");
  ASSERT_TRUE(WaitFor([&] { return form.MyGrid.Row() == 5; }));
  // A small move starts no drag.
  Xdotool(At(from + QPoint(5, 0)));
  Settle();
  EXPECT_FALSE(form.MyGrid.Dragging());
  for (int step = 1; step <= 4; ++step) {
    Xdotool(At(from + (target - from) * step / 4));
    WaitFor([&] { return form.MyGrid.Dragging(); });
  }
  EXPECT_TRUE(form.MyGrid.Dragging());
  // Over the entry the pointer says the list takes the row (once the last
  // move has come in).
  EXPECT_TRUE(WaitFor([] {
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::DragMoveCursor;
  }));
  Xdotool({"mouseup", "1"});
  ASSERT_TRUE(WaitFor([&] { return !form.Drops.empty(); }));
  EXPECT_EQ(form.Drops, (std::vector<std::pair<int, int>>{{5, 102}}));
  EXPECT_FALSE(form.MyGrid.Dragging());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Released below the last entry: no drop.
  Xdotool(At(Cell(2, 6)) << "mousedown" << "1");
  Xdotool(At(list->mapToGlobal(QPoint(20, 60))));
  Xdotool(At(list->mapToGlobal(QPoint(20, 140))) << "mouseup" << "1");
  WaitFor([&] { return !form.MyGrid.Dragging(); });
  Settle();
  EXPECT_EQ(form.Drops.size(), 1u);
}

// Tabbing into a list makes Qt put its first row current without selecting
// it: that row is no choice until the user picks it. The list's click comes
// once a row is chosen, with the keys or the pointer, and sees that row.
TEST_F(ControlsX11, AListTheFocusMerelyEntersHoldsNoChoice) {
  form.CatList.Clear();
  form.CatList.AddObject("First", 1);
  form.CatList.AddObject("Second", 2);
  form.MyGrid.SetFocus();
  ASSERT_TRUE(WaitFor([&] { return form.MyGrid.Widget()->hasFocus(); }));
  Xdotool({"key", "Tab"});
  ASSERT_TRUE(WaitFor([&] { return form.CatList.Widget()->hasFocus(); })) << "the list never took the focus";
  auto* view = qobject_cast<QListWidget*>(form.CatList.Widget());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->currentRow(), 0);
  EXPECT_EQ(form.CatList.ItemIndex(), -1);
  EXPECT_EQ(form.Chosen, std::vector<int>{});
  Xdotool({"key", "Down"});
  ASSERT_TRUE(WaitFor([&] { return form.CatList.ItemIndex() == 1; })) << form.CatList.ItemIndex();
  EXPECT_EQ(form.Chosen, std::vector<int>{1});
  // The pointer on the first row, the one the focus came in on.
  const QPoint first = view->viewport()->mapToGlobal(view->visualItemRect(view->item(0)).center());
  Xdotool(At(first) << "click" << "1");
  ASSERT_TRUE(WaitFor([&] { return form.Chosen.size() == 2; }));
  EXPECT_EQ(form.Chosen, (std::vector<int>{1, 0}));
  EXPECT_EQ(form.CatList.ItemIndex(), 0);
}

// Qt lets a Ctrl+click on the chosen row, or a click below the rows, leave a
// list with nothing highlighted. A list of one choice keeps its row, as a list
// box does; a list of several choices may be left with none, and then names
// no row chosen, though the focus stayed on the row clicked last.
TEST_F(ControlsX11, AListNamesTheRowItHighlightsOrNone) {
  auto* view = qobject_cast<QListWidget*>(form.CatList.Widget());
  ASSERT_NE(view, nullptr);
  // Each click lands a little aside of the one before: the pointer always moves.
  int aside = 20;
  const auto row = [&](int i) {
    aside = -aside;
    return view->viewport()->mapToGlobal(view->visualItemRect(view->item(i)).center() + QPoint(aside, 0));
  };
  // Two clicks in a short while make a double click: each click waits for
  // the double-click time after the one before.
  QElapsedTimer sinceClick;
  const auto pause = [&] {
    const int gap = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    if (sinceClick.isValid()) WaitFor([&] { return sinceClick.elapsed() > gap; });
  };
  const QRect last = view->visualItemRect(view->item(form.CatList.Count() - 1));
  ASSERT_LT(last.bottom() + 30, view->viewport()->height());
  const QPoint below = view->viewport()->mapToGlobal(QPoint(last.center().x(), last.bottom() + 20));
  enum Gesture { Click, CtrlClick, ClickBelow };
  struct Step {
    Gesture Do;
    int Row;
  };
  struct Case {
    const char* What;
    bool Multi;
    std::vector<Step> Steps;
    std::vector<int> Chosen;  // what the list named at each of its clicks
    int Highlighted;          // rows highlighted at the end
  };
  const Case cases[] = {
      {"one choice", false, {{Click, 1}, {CtrlClick, 1}, {ClickBelow, 0}, {CtrlClick, 2}}, {1, 2}, 1},
      {"one choice, a click below first", false, {{Click, 1}, {ClickBelow, 0}, {Click, 3}}, {1, 3}, 1},
      {"several choices", true, {{Click, 1}, {CtrlClick, 1}, {Click, 2}, {ClickBelow, 0}}, {1, -1, 2, -1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    form.CatList.SetMultiSelect(c.Multi);
    form.CatList.SetItemIndex(-1);
    for (int i = 0; i < form.CatList.Count(); ++i) form.CatList.SetSelected(i, false);
    form.Chosen.clear();
    for (const Step& s : c.Steps) {
      const QPoint at = s.Do == ClickBelow ? below : row(s.Row);
      pause();
      if (s.Do == CtrlClick) Xdotool(At(at) << "keydown" << "ctrl" << "click" << "1" << "keyup" << "ctrl");
      else Xdotool(At(at) << "click" << "1");
      sinceClick.start();
    }
    // The last step is one the list answers: once it came, every step before it has.
    EXPECT_TRUE(WaitFor([&] { return form.Chosen.size() >= c.Chosen.size(); }));
    Settle();
    EXPECT_EQ(form.Chosen, c.Chosen);
    EXPECT_EQ(form.CatList.ItemIndex(), c.Chosen.back());
    EXPECT_EQ(form.CatList.SelCount(), c.Highlighted);
  }
}

}  // namespace
