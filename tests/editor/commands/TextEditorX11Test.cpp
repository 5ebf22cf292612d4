// The keystroke text editor and the symbol grid on a real X server, driven by
// xdotool as a user would: typing and a key button in the memo, Escape in the
// memo closing as Cancel, and a double click on a symbol.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <functional>

#include "editor/commands/TextEditor.h"
#include "forms/QtHost.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/RecorderWindow.h"

namespace editor::commands {
namespace {

bool WaitFor(const std::function<bool()>& done) { return testing_x11::WaitFor(done, 5000); }

void Xdotool(const QStringList& args) { ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString(); }

QStringList At(const QPoint& p) { return {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())}; }

QPoint CentreOf(const forms::Control& c) { return c.Widget()->mapToGlobal(c.Widget()->rect().center()); }

class TextEditorX11 : public ::testing::Test {
 protected:
  void ShowActive(forms::Form& form) {
    form.Show();
    ASSERT_TRUE(WaitFor([&] {
      QWindow* window = form.Dialog()->windowHandle();
      return window && window->isExposed() && QApplication::activeWindow() == form.Dialog();
    })) << "the window never became active";
    // With KEYLOOM_SCREENSHOT naming a folder, what a user sees goes there.
    if (const char* folder = std::getenv("KEYLOOM_SCREENSHOT"))
      QGuiApplication::primaryScreen()->grabWindow(0).save(QString(folder) + '/' +
                                                           QString::fromStdString(form.Caption()) + ".png");
  }

  static inline int argc = 1;
  static inline char name[] = "text-editor-x11";
  static inline char* argv[] = {name, nullptr};
  QApplication app{argc, argv};
  platform::sim::Desktop desktop;
  forms::QtHost host;
  forms::Context context{desktop.AddProgram("LoomEdit"), host};
};

TEST_F(TextEditorX11, TypingAKeyButtonAndEscapeInTheMemo) {
  TModText editor(context);
  editor.NewFormat.SetText("");
  ShowActive(editor);
  ASSERT_TRUE(WaitFor([&] { return editor.NewFormat.Focused(); }));
  Xdotool({"type", "--delay", "20", "Hi <"});
  ASSERT_TRUE(WaitFor([&] { return editor.NewFormat.Text() == "Hi <"; })) << editor.NewFormat.Text();
  Xdotool(At(CentreOf(editor.ReturnButton)) << "click" << "1");
  ASSERT_TRUE(WaitFor([&] { return editor.NewFormat.Text() == "Hi <<ENTER>"; })) << editor.NewFormat.Text();
  // The button gave the focus back to the memo, behind what it put in.
  EXPECT_TRUE(WaitFor([&] { return editor.NewFormat.Focused(); }));
  EXPECT_EQ(editor.NewFormat.SelStart(), 11);
  Xdotool({"key", "Escape"});
  EXPECT_TRUE(WaitFor([&] { return editor.ModalResult() == forms::mrCancel; }));
  EXPECT_FALSE(editor.Accepted);
  EXPECT_EQ(editor.TokenText, "");
}

TEST_F(TextEditorX11, DoubleClickOnASymbolTakesIt) {
  TDoSpecial special(context);
  ShowActive(special);
  QWidget* viewport = special.SymbolGrid.Widget()->findChild<QWidget*>("qt_scrollarea_viewport");
  ASSERT_NE(viewport, nullptr);
  const QPoint cell = viewport->mapToGlobal(special.SymbolGrid.CellRect(15, 7).center());
  Xdotool(At(cell) << "click" << "--repeat" << "2" << "--delay" << "80" << "1");
  ASSERT_TRUE(WaitFor([&] { return special.ModalResult() == forms::mrOk; }));
  EXPECT_EQ(special.TokenText, "\xFF");
  EXPECT_FALSE(special.AltPadSeq.Visible());
}

}  // namespace
}  // namespace editor::commands
