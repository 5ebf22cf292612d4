// ENTRYAID: the sweepstakes aid. While the Quick Wizard captures what the
// user types into an entry form, this small window says what to do and ends
// the capture: "&Done" (or closing the window) posts WM_USER+4 to the
// wizard's window, whose handle is the second argument.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "foundation/CommandCodes.h"
#include "platform/x11/ProcessSetup.h"
#include "platform/x11/X11Desktop.h"

namespace {

constexpr const char* kCaption = "Keyloom Sweepstakes Entry";
constexpr const char* kInstructions =
    "Switch to your web browser now and fill out the entry form, starting with the first entry field.\n\n"
    "Use ONLY the keyboard: TAB goes from field to field, SPACE selects a check mark or a radio button.\n\n"
    "When the form is filled out, click Done here.  Keyloom then makes the macro from what you typed.";

// The wizard's window: decimal digits only, not zero.
std::optional<platform::Hwnd> WindowArg(std::string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  platform::Hwnd w = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), w);
  if (error != std::errc{} || end != text.data() + text.size() || w == platform::kNoWindow) return std::nullopt;
  return w;
}

class EntryAid : public QWidget {
 public:
  EntryAid(platform::x11::X11Desktop& desktop, platform::Hwnd wizard) : desktop_(desktop), wizard_(wizard) {
    setWindowTitle(kCaption);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The user is typing into the entry form while this window appears:
    // it must not take the focus from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(kInstructions);
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    layout->addWidget(text);
    auto* done = new QPushButton("&Done");
    layout->addWidget(done, 0, Qt::AlignRight);
    connect(done, &QPushButton::clicked, this, &QWidget::close);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // However the window goes, the capture ends: a wizard left waiting
    // would keep the editor hidden.
    if (!told_) {
      told_ = true;
      if (!desktop_.Windows().PostMessage(wizard_, foundation::kCaptureEndMessage, 0, 0))
        QMessageBox::warning(nullptr, "Warning", "The Quick Wizard is no longer waiting for this entry.");
    }
    QWidget::closeEvent(event);
    QApplication::quit();
  }

 private:
  platform::x11::X11Desktop& desktop_;
  platform::Hwnd wizard_;
  bool told_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const std::optional<platform::Hwnd> wizard =
      argc == 3 && std::string_view(argv[1]) == foundation::kEntryAidArg ? WindowArg(argv[2]) : std::nullopt;
  if (!wizard) {
    std::fprintf(stderr, "ENTRYAID: only the Quick Wizard starts this program, while it captures a sweepstakes entry.\n");
    return 2;
  }
  if (const std::optional<int> exitCode = platform::x11::SetUpProcess("ENTRYAID")) return *exitCode;
  QApplication app(argc, argv);
  platform::x11::X11Desktop desktop;
  if (!desktop.Windows().IsWindow(*wizard)) {
    QMessageBox::warning(nullptr, "Warning", "The Quick Wizard is no longer waiting for this entry.");
    return 1;
  }
  EntryAid aid(desktop, *wizard);
  aid.show();
  return QApplication::exec();
}
