// The controls the editor's windows are made of, driven through the test host.
#include <set>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QProcess>
#include <QToolButton>
#include <QtTest/QTest>

#include "FormsFixture.h"
#include "ListForm.h"
#include "forms/Printing.h"
#include "tests/support/TempFolder.h"

namespace {

using EditorControlsTest = FormsTest;

// The steps share one grid and each starts from the row the step before it left, so their order
// matters. Row 0 is the header and column 0 the number column; rows 1 to 20 can be selected.
TEST_F(EditorControlsTest, GridSelectsRowsByMouseAndKeysAndDrawsEachCell) {
  TListForm form(context);
  form.Show();
  // Holds what one OnDrawCell call was given, so the checks run after painting has finished
  // instead of inside the paint handler.
  struct Drawn {
    int Col, Row;
    forms::GridDrawState State;
  };
  std::vector<Drawn> drawn;
  form.MyGrid.OnDrawCell = [&](QPainter&, int col, int row, const QRect&, forms::GridDrawState state) {
    drawn.push_back({col, row, state});
  };
  form.MyGrid.ClickCell(2, 3);
  EXPECT_EQ(form.MyGrid.Row(), 3);
  // grab() renders the widget at once, so the draw handler has run by the time it returns and no
  // event loop is needed.
  form.MyGrid.Widget()->grab();
  ASSERT_FALSE(drawn.empty());
  for (const Drawn& d : drawn) {
    SCOPED_TRACE(testing::Message() << d.Col << "," << d.Row);
    EXPECT_EQ(d.State.Fixed, d.Col == 0 || d.Row == 0);
    // Row selection: every scrolling cell of row 3 shows selected.
    EXPECT_EQ(d.State.Selected, d.Row == 3 && d.Col > 0);
  }

  // A key and the row expected after it, counted from wherever the previous key ended.
  struct Step {
    int Key;
    int Row;
  };
  // Starting at row 3: Down gives 4, Up 3, Home 1 because row 0 is fixed, Up stays at 1, End gives
  // 20. PageUp goes back by the number of rows in view, which depends on the grid's size and so is
  // asked for, not written as a number.
  const Step steps[] = {{Qt::Key_Down, 4}, {Qt::Key_Up, 3}, {Qt::Key_Home, 1}, {Qt::Key_Up, 1},
                        {Qt::Key_End, 20}, {Qt::Key_PageUp, 20 - form.MyGrid.VisibleRowCount()}};
  for (const Step& step : steps) {
    form.MyGrid.PressKey(step.Key);
    EXPECT_EQ(form.MyGrid.Row(), step.Row) << step.Key;
  }
  // The current row is kept in view; the header row and number column stay.
  form.MyGrid.SetRow(20);
  // A top row above 1 shows the grid has scrolled. The next two checks bracket row 20: with 8 rows
  // in view, for example, the top row would have to lie between 13 and 20.
  EXPECT_GT(form.MyGrid.TopRow(), 1);
  EXPECT_GE(20, form.MyGrid.TopRow());
  EXPECT_LT(20, form.MyGrid.TopRow() + form.MyGrid.VisibleRowCount());
  EXPECT_FALSE(form.MyGrid.CellRect(0, 0).isEmpty());
  // A click per row moved by the user (Up at the top moves nothing); none from code.
  EXPECT_EQ(form.Clicks, (std::vector<int>{3, 4, 3, 1, 20, 20 - form.MyGrid.VisibleRowCount()}));

  // The owner may take a key from the grid, and hears typed characters.
  std::string typed;
  form.MyGrid.OnKeyDown = [](int& key) {
    if (key == 40) key = 0;  // VK_DOWN
  };
  form.MyGrid.OnKeyPress = [&](char& c) { typed += c; };
  const int row = form.MyGrid.Row();
  form.MyGrid.PressKey(Qt::Key_Down);
  // The text is passed beside the key code, since OnKeyPress reports characters while OnKeyDown
  // reports keys.
  form.MyGrid.PressKey(Qt::Key_C, "c");
  EXPECT_EQ(form.MyGrid.Row(), row);
  EXPECT_EQ(typed, "c");
}

TEST_F(EditorControlsTest, AColumnSizedToNothingHidesOnlyItself) {
  // These are the fixed column, the first scrolling column and the last one. A new form for each
  // keeps one hidden column from affecting the next case.
  for (const int hidden : {0, 1, 3}) {
    SCOPED_TRACE(hidden);
    TListForm form(context);
    form.Show();
    form.MyGrid.SetColWidths(hidden, 0);
    // A set, because a cell may be painted more than once; count() is then exactly 0 or 1 for each
    // cell.
    std::set<std::pair<int, int>> drawn;
    form.MyGrid.OnDrawCell = [&](QPainter&, int col, int row, const QRect&, forms::GridDrawState) {
      drawn.insert({col, row});
    };
    form.MyGrid.Widget()->grab();
    for (int row = 0; row <= 5; ++row)
      for (int col = 0; col < 4; ++col)
        EXPECT_EQ(drawn.count({col, row}), col == hidden ? 0U : 1U) << col << "," << row;
    // A click on a shown cell still finds it.
    QWidget* view = form.MyGrid.Widget()->findChild<QWidget*>("qt_scrollarea_viewport");
    const int col = hidden == 2 ? 1 : 2;
    // Mouse events of a scroll area arrive at its viewport, so the click is sent there and not to
    // the grid's outer widget.
    QTest::mouseClick(view, Qt::LeftButton, {}, form.MyGrid.CellRect(col, 4).center());
    EXPECT_EQ(form.MyGrid.Row(), 4);
  }
}

TEST_F(EditorControlsTest, GridRefusesBadIndexesWithItsOwnTexts) {
  TListForm form(context);
  // Turns the outcome of a call into a string, so a call that throws nothing shows up as "no
  // error" in the failed comparison. Exceptions of other types pass through and fail the test.
  auto text = [](auto f) {
    try {
      f();
    } catch (const forms::GridError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // Columns run from 0 to 3 and rows from 0 to 20, so 4 and 21 are the first indexes out of range.
  EXPECT_EQ(text([&] { form.MyGrid.SetColWidths(4, 10); }), "Grid index out of range");
  EXPECT_EQ(text([&] { form.MyGrid.SetRow(21); }), "Grid index out of range");
  EXPECT_EQ(text([&] { form.MyGrid.SetFixedCols(4); }), "Fixed column count must be less than column count");
  // One column is fixed, and the fixed count must stay below the column count: 1 < 1 does not
  // hold.
  EXPECT_EQ(text([&] { form.MyGrid.SetColCount(1); }), "Fixed column count must be less than column count");
  EXPECT_EQ(text([&] { form.MyGrid.SetRowCount(0); }), "Too many rows or columns deleted");
}

TEST_F(EditorControlsTest, DraggingAColumnBorderReportsTheNewWidthOnRelease) {
  TListForm form(context);
  form.Show();
  forms::DrawGrid& grid = form.MyGrid;
  QWidget* view = grid.Widget()->findChild<QWidget*>("qt_scrollarea_viewport");
  ASSERT_NE(view, nullptr);
  // Taken once for all cases: resizing column 2 moves its right border but not its left edge.
  const QRect head = grid.CellRect(2, 0);
  const int before = grid.ColWidths(2);
  struct Case {
    int To;     // where the border is released, from the column's left
    bool Sized;
  };
  for (const Case c : {Case{before + 30, true}, Case{1, false}, Case{0, false}}) {
    SCOPED_TRACE(c.To);
    form.Sized.clear();
    // Read again in each case, because the accepted drag leaves the column 30 pixels wider for the
    // refused ones.
    const int width = grid.ColWidths(2);
    // QRect::right() is the last pixel inside the rectangle, so one more is the border. A column
    // at 100 that is 50 wide has right() 149 and its border at 150.
    const QPoint border(grid.CellRect(2, 0).right() + 1, head.center().y());
    QTest::mousePress(view, Qt::LeftButton, {}, border);
    // Built by hand so that it says the left button is held while no button changes, which is what
    // a move during a drag looks like.
    QMouseEvent move(QEvent::MouseMove, QPointF(head.left() + c.To, border.y()), view->mapToGlobal(QPointF(0, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_EQ(grid.ColWidths(2), width) << "the width changes on release only";
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(head.left() + c.To, border.y()));
    if (c.Sized) {
      // Exactly one report, as column and new width. The width equals c.To because both are
      // measured from the column's left edge.
      EXPECT_EQ(form.Sized, (std::vector<std::pair<int, int>>{{2, c.To}}));
      EXPECT_EQ(grid.ColWidths(2), c.To);
    } else {
      // A release 1 or 0 pixels from the left edge is refused: nothing is reported and the old
      // width stays.
      EXPECT_TRUE(form.Sized.empty());
      EXPECT_EQ(grid.ColWidths(2), width);
    }
  }
  // A press in a macro row selects it; no border is taken there.
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(grid.CellRect(2, 5).right() + 1, grid.CellRect(2, 5).center().y()));
  // The last drag was a refused one and left the list empty, so an entry here could only come from
  // this click.
  EXPECT_TRUE(form.Sized.empty());
}

TEST_F(EditorControlsTest, ARowDropsOnlyOnAListEntry) {
  TListForm form(context);
  form.Show();
  // The row dragged from; it comes back as the first half of the recorded drop, {7, 102}.
  form.MyGrid.SetRow(7);
  // Found by stepping down one pixel at a time, so the test does not depend on the height of an
  // entry. Reaching 150 means it was not found.
  int games = 0;  // a point over the third entry ("Games", object 102)
  while (games < 150 && form.CatList.ItemAtPos(10, games) != 2) ++games;
  ASSERT_LT(games, 150);
  EXPECT_TRUE(forms::DropOn(form.CatList, form.MyGrid, 10, games));
  // Below the last entry, and from a source the list does not take.
  EXPECT_EQ(form.CatList.ItemAtPos(10, 145), -1);
  EXPECT_FALSE(forms::DropOn(form.CatList, form.MyGrid, 10, 145));
  EXPECT_FALSE(forms::DropOn(form.CatList, form.CatList, 10, games));
  // Of the three attempts only the first is recorded; a refused drop must not reach the form's
  // handler.
  EXPECT_EQ(form.Drops, (std::vector<std::pair<int, int>>{{7, 102}}));

  // The second press of a double-click, held and moved well past the
  // threshold, drags nothing.
  int doubleClicks = 0;
  form.MyGrid.OnDblClick = [&] { ++doubleClicks; };
  QWidget* view = form.MyGrid.Widget()->findChild<QWidget*>("qt_scrollarea_viewport");
  const QPoint at = form.MyGrid.CellRect(2, 4).center();
  QTest::mousePress(view, Qt::LeftButton, {}, at);
  QMouseEvent dclick(QEvent::MouseButtonDblClick, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QApplication::sendEvent(view, &dclick);
  // The move reports the left button as held and goes 40 pixels sideways, so only the double-click
  // before it can keep a drag from starting.
  QMouseEvent move(QEvent::MouseMove, at + QPoint(40, 0), view->mapToGlobal(at + QPoint(40, 0)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  EXPECT_FALSE(form.MyGrid.Dragging());
  EXPECT_GE(doubleClicks, 1);
  QTest::mouseRelease(view, Qt::LeftButton, {}, at + QPoint(40, 0));
}

TEST_F(EditorControlsTest, MenuPicksByPathHonoursEnablingAndLeavesChecksToTheHandler) {
  TListForm form(context);
  form.Show();
  // A path is made of the captions from the bar downwards, joined by "|" and with their "&" marks
  // kept. Pick tells whether the entry could be chosen.
  EXPECT_TRUE(form.MacroMenu.Pick("&File|S&ort Macros"));
  form.MenuSortClick.SetEnabled(false);
  EXPECT_FALSE(form.MacroMenu.Pick("&File|S&ort Macros"));
  // Clicking the disabled entry directly must do nothing either; the single "sort" checked below
  // proves it.
  form.MenuSortClick.Click();
  // The entry is enabled again but its parent is not, which is enough to refuse the path.
  form.File1.SetEnabled(false);
  form.MenuSortClick.SetEnabled(true);
  EXPECT_FALSE(form.MacroMenu.Pick("&File|S&ort Macros"));
  EXPECT_FALSE(form.MacroMenu.Pick("&File|No Such"));
  EXPECT_EQ(form.Picked, (std::vector<std::string>{"sort"}));

  // A choice does not tick the entry by itself; its handler does.
  form.File1.SetEnabled(true);
  // Starts from a known state. If the menu ticked the entry as well as the handler, the two
  // changes would cancel out and the first pick would leave it unticked.
  form.MenuShowIcons.SetChecked(false);
  EXPECT_TRUE(form.MacroMenu.Pick("&File|&View|Show &Icons"));
  EXPECT_TRUE(form.MenuShowIcons.Checked());
  EXPECT_TRUE(form.MacroMenu.Pick("&File|&View|Show &Icons"));
  EXPECT_FALSE(form.MenuShowIcons.Checked());

  // The shortcut works while the menu is closed.
  EXPECT_EQ(form.MenuCut.ShortCut(), "Ctrl+X");
  // Qt matches shortcuts against the active window, so the form has to be active before the key is
  // sent.
  QApplication::setActiveWindow(form.Dialog());
  form.MyGrid.SetFocus();
  QTest::keyClick(form.MyGrid.Widget(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(form.Picked, (std::vector<std::string>{"sort", "cut"}));
  // The bar sits above the controls placed below it.
  EXPECT_GT(form.MacroMenu.Height(), 0);
  EXPECT_EQ(form.MyGrid.Top(), form.MacroMenu.Height());
}

// A form with one each of the controls the tests below need. The spin button has no link to the
// edit of its own: its two handlers call Step, which rewrites the edit's text.
class TSpinForm : public forms::Form {
 public:
  explicit TSpinForm(forms::Owner owner) : Form(owner) {
    SpinButton1.OnUpClick = [this] { Step(+1); };
    SpinButton1.OnDownClick = [this] { Step(-1); };
    // kind_ is already 0 here, although declared last, since members are initialised before the
    // constructor's body runs. The objects become 7, 14 and 21.
    for (const char* name : {"Text Type", "Delay", "Pause"}) OptionBox.AddObject(name, ++kind_ * 7);
    Created();
  }
  // Keeps the value within 1 to 90. std::stoi throws on text that does not start with a number, so
  // the edit must be filled before an arrow is clicked.
  void Step(int by) { IdleMinutes.SetText(std::to_string(std::clamp(std::stoi(IdleMinutes.Text()) + by, 1, 90))); }
  forms::Edit IdleMinutes{*this, {8, 8, 40, 21}};
  forms::SpinButton SpinButton1{*this, {48, 8, 16, 21}};
  forms::PictureButton WizText{*this, "", {8, 40, 120, 48}};
  forms::ListBox OptionBox{*this, {8, 100, 120, 80}};
  forms::ComboBox Kinds{*this, {140, 100, 120, 21}, forms::ComboStyle::DropDownList};

 private:
  int kind_ = 0;
};

TEST_F(EditorControlsTest, SpinPictureButtonAndItemObjects) {
  TSpinForm form(context);
  form.IdleMinutes.SetText("89");
  // From 89 the first click gives 90; the second would give 91 and is held at 90.
  form.SpinButton1.ClickUp();
  form.SpinButton1.ClickUp();
  EXPECT_EQ(form.IdleMinutes.Text(), "90");
  form.SpinButton1.ClickDown();
  EXPECT_EQ(form.IdleMinutes.Text(), "89");
  // Sized again by a layout after it was made, the arrows still split the whole control.
  QWidget* spin = form.SpinButton1.Widget();
  // A size other than the designed 16 x 21. Activating the layout places the arrows now instead of
  // when a later event is handled.
  spin->resize(17, 30);
  spin->layout()->activate();
  const auto arrows = spin->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  // The arrows' bounding rectangle is the whole control and, by the next check, they do not
  // overlap.
  EXPECT_EQ(arrows[0]->geometry().united(arrows[1]->geometry()), spin->rect());
  EXPECT_FALSE(arrows[0]->geometry().intersects(arrows[1]->geometry()));

  // The face is the button less 3 pixels, in the button colour; caption lines drawn on it stay.
  QPixmap glyph = form.WizText.NewGlyph();
  EXPECT_EQ(glyph.size(), QSize(117, 45));
  {
    // The block ends the painter before the pixmap is handed to the button; the canvas, declared
    // after the painter it draws with, goes first.
    QPainter painter(&glyph);
    forms::Canvas canvas(painter);
    // The low byte of the colour is red, so this is red text, which the pixel search below looks
    // for.
    canvas.SetFont({"Arial", 9, 0x0000FF});
    canvas.TextOut(30, 2, "Type Text");
  }
  int clicks = 0;
  form.WizText.OnClick = [&] { ++clicks; };
  form.WizText.SetGlyph(glyph);
  const QImage face = form.WizText.Glyph().toImage();
  // The bottom left pixel, in the last of 45 rows and left of the text, shows the background
  // alone.
  EXPECT_EQ(face.pixelColor(0, 44), form.WizText.Widget()->palette().color(QPalette::Button));
  // Strong red with little green is enough, since smoothed glyph edges blend with the background.
  bool red = false;
  for (int y = 0; y < 20 && !red; ++y)
    for (int x = 30; x < 100 && !red; ++x) red = face.pixelColor(x, y).red() > 150 && face.pixelColor(x, y).green() < 100;
  EXPECT_TRUE(red) << "the caption line is on the glyph";
  form.WizText.Click();
  form.WizText.SetEnabled(false);
  form.WizText.Click();
  EXPECT_EQ(clicks, 1);

  // Objects stay with their items; plain items carry 0.
  EXPECT_EQ(form.OptionBox.Objects(1), 14);
  EXPECT_EQ(form.OptionBox.Objects(3), 0);
  form.Kinds.AddObject("Delay", 4);
  form.Kinds.AddItem("Plain");
  EXPECT_EQ(form.Kinds.Objects(0), 4);
  EXPECT_EQ(form.Kinds.Objects(1), 0);
  // Adding items selects none of them.
  EXPECT_EQ(form.Kinds.ItemIndex(), -1);
}

// The pages a PDF holds, as text, read back by poppler's pdftotext.
std::vector<std::string> PdfPages(const std::string& path) {
  QProcess tool;
  // The final "-" sends the text to standard output, where it is read without a second file.
  tool.start("pdftotext", {"-layout", QString::fromStdString(path), "-"});
  // A tool that cannot start, takes over 20 seconds or fails yields no pages, so the caller's page
  // count check fails.
  if (!tool.waitForFinished(20000) || tool.exitCode() != 0) return {};
  std::vector<std::string> pages;
  // pdftotext ends each page with a form feed, so two pages split into three pieces, the last one
  // empty. Pages without text are dropped too and do not count.
  for (const QByteArray& page : tool.readAllStandardOutput().split('\f'))
    if (!page.trimmed().isEmpty()) pages.push_back(page.toStdString());
  return pages;
}

// A picture made for a button goes with its window: drawing the button, in
// each of its states, leaves no copy of the picture behind.
TEST_F(EditorControlsTest, AButtonsPictureGoesWithItsWindow) {
  // Declared outside the block so that it outlives the form and can tell whether anyone else still
  // holds the picture.
  QPixmap kept;
  {
    TSpinForm form(context);
    form.WizText.SetGlyph(form.WizText.NewGlyph());
    kept = form.WizText.Glyph();
    form.WizText.Widget()->grab();
    form.WizText.SetEnabled(false);
    form.WizText.Widget()->grab();
    // QPixmap shares its data between copies, and isDetached() is true only for the sole holder.
    // While the button lives it must be false, or the check after the block would prove nothing.
    EXPECT_FALSE(kept.isDetached());
  }
  EXPECT_TRUE(kept.isDetached());
}

TEST_F(EditorControlsTest, PrintedPagesReadBackFromPdf) {
  testsupport::TempFolder folder;
  const std::string pdf = folder.File("script.pdf");
  TSpinForm form(context);
  int copies = 0;
  // Plays the user's part: it runs inside form.PrintDialog below, sets the copies and sends the
  // output to a file.
  host.OnPrintDialog([&](forms::PrintDialog& dialog, forms::Printer& printer) {
    dialog.Copies = 2;
    printer.SetOutputFile(pdf);
    return true;
  });
  forms::PrintDialog dialog;
  ASSERT_TRUE(form.PrintDialog(dialog));
  copies = dialog.Copies;
  forms::Printer& printer = context.Printer();
  // The context hands out one printer, so the title and job started here go to the same object on
  // each call.
  EXPECT_EQ(&printer, &context.Printer());
  printer.SetTitle("Keyloom");
  ASSERT_TRUE(printer.BeginDoc());
  EXPECT_TRUE(printer.Printing());
  EXPECT_FALSE(printer.BeginDoc()) << "a second job while one prints";
  // Margins are fractions of the page, so they do not depend on the printer's resolution.
  const int left = printer.PageWidth() / 17, top = printer.PageHeight() / 22;
  for (int copy = 0; copy < copies; ++copy) {
    forms::Canvas& canvas = printer.Canvas();
    canvas.SetFont({"Arial", 10});
    // A line is the text height plus a tenth, in whole numbers: 50 gives 55. Multiplying first
    // keeps the tenth from being lost.
    const int line = canvas.TextHeight("ABCDEZahyjklgwqrstyp") * 11 / 10;
    ASSERT_GT(line, 0);
    canvas.TextOut(left, top, "Keyloom Script for Copy " + std::to_string(copy + 1));
    // \xE9 is a single-byte e acute; pdftotext writes UTF-8, so the same letter is looked for
    // below as \xC3\xA9.
    canvas.TextOut(left, top + 2 * line, "<TX:Hello \xE9t\xE9>");
    // Only between copies: two copies need one new page, and another after the last would start a
    // third.
    if (copy + 1 < copies) printer.NewPage();
  }
  // The job must be ended before the file is read back.
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  const std::vector<std::string> pages = PdfPages(pdf);
  ASSERT_EQ(pages.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(pages[i].find("Keyloom Script for Copy " + std::to_string(i + 1)), std::string::npos) << pages[i];
    EXPECT_NE(pages[i].find("<TX:Hello \xC3\xA9t\xC3\xA9>"), std::string::npos) << pages[i];
  }

  // Cancelled dialogs change nothing.
  host.OnPrintDialog([](forms::PrintDialog&, forms::Printer&) { return false; });
  host.OnPrinterSetup([](forms::Printer&) { return false; });
  EXPECT_FALSE(form.PrintDialog(dialog));
  EXPECT_FALSE(form.PrinterSetup());
}

}  // namespace
