/*
 * Shows tray icons through Qt and passes clicks on them to the window that owns each icon as
 * posted messages. icons_ is keyed by window and id and owns the Qt objects, so AddIcon must
 * succeed before ModifyIcon finds anything, and erasing an entry takes the icon off the tray.
 * Adding and changing both go through Show, which picks the picture and trims the tip. Without a
 * system tray AddIcon fails and the user is told once.
 */
#include "platform/x11/X11Tray.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "base/OsPath.h"
#include "base/Text1252.h"

namespace platform::x11 {
namespace {

// The pictures the programs name without a file: a disc in the state's
// colour with the program's initial.
struct BuiltIn {
  std::string_view Name;
  QColor Fill;
};
// The first entry doubles as the fallback in PictureOf, so its place matters.
const BuiltIn kBuiltIns[] = {
    {"keyloom-loaded", QColor(0x2b, 0x5c, 0xb8)},
    {"keyloom-running", QColor(0x2e, 0x9e, 0x44)},
    {"keyloom-capture", QColor(0xc8, 0x2a, 0x2a)},
    {"keyloom-menu", QColor(0x6a, 0x4c, 0x9c)},
};

QIcon Drawn(const QColor& fill) {
  QPixmap pixmap(32, 32);
  // A new pixmap has undefined contents, so it is cleared before the disc is drawn; the corners
  // stay see-through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(fill);
  p.setPen(Qt::NoPen);
  // A 30 pixel disc at 1, 1 leaves a pixel free on each side of the 32 pixel square, so its
  // smoothed edge is not cut off.
  p.drawEllipse(1, 1, 30, 30);
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(20);
  p.setFont(font);
  p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("K"));
  return QIcon(pixmap);
}

QIcon PictureOf(const std::string& picture) {
  // An image file first, then a built-in picture; anything else shows the default.
  const QString path = QString::fromStdString(base::ToOsPath(picture));
  if (!picture.empty() && QFileInfo(path).isFile()) {
    QIcon icon(path);
    if (!icon.isNull()) return icon;
  }
  for (const BuiltIn& b : kBuiltIns)
    if (b.Name == picture) return Drawn(b.Fill);
  return Drawn(kBuiltIns[0].Fill);
}

// Translates Qt's reason into the Windows mouse message that the window expects. 0 stands for the
// reasons not passed on, such as a middle click, and the caller then posts nothing.
std::uint32_t MouseMessage(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger: return WM_LBUTTONUP;
    case QSystemTrayIcon::DoubleClick: return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Context: return WM_RBUTTONUP;
    default: return 0;
  }
}

}  // namespace

X11Tray::X11Tray(WindowService& windows, std::function<void(const std::string&)> say)
    : windows_(windows), say_(std::move(say)) {
  // Falls back to stderr, so say_ can be called later without a test; calling an empty
  // std::function would throw.
  if (!say_)
    say_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

X11Tray::~X11Tray() = default;

bool X11Tray::Ours(Hwnd window) {
  // The window must exist and belong to this process, so no icon can be tied to another program's
  // window.
  return windows_.IsWindow(window) && windows_.GetWindowProcessId(window) == static_cast<std::uint32_t>(getpid());
}

bool X11Tray::TrayPresent() {
  if (QSystemTrayIcon::isSystemTrayAvailable()) return true;
  // The notice appears once per object, however often an icon is tried. The tray itself is asked
  // about each time, so one that starts later is still found.
  if (!toldNoTray_) {
    toldNoTray_ = true;
    const QString name = QCoreApplication::applicationName();
    say_((name.isEmpty() ? std::string("Keyloom") : name.toStdString()) +
         ": this desktop has no system tray; running on without a tray icon.");
  }
  return false;
}

void X11Tray::Show(QSystemTrayIcon& shown, const TrayIcon& icon) {
  shown.setIcon(PictureOf(icon.Picture));
  // Cut before the conversion: in code page 1252 a character is one byte, so the limit counts
  // characters and cannot split a UTF-8 sequence.
  const std::string_view tip = std::string_view(icon.Tip).substr(0, kTrayTipMax);
  shown.setToolTip(QString::fromStdString(base::Cp1252ToUtf8(tip)));
}

bool X11Tray::AddIcon(const TrayIcon& icon) {
  // TrayPresent comes last because it may print its notice, which a foreign window or a duplicate
  // icon should not set off.
  if (!Ours(icon.Window) || icons_.contains({icon.Window, icon.Id}) || !TrayPresent()) return false;
  auto shown = std::make_unique<QSystemTrayIcon>();
  Show(*shown, icon);
  // The icon's window hears the mouse as it would from any tray.
  QObject::connect(shown.get(), &QSystemTrayIcon::activated,
                   [this, window = icon.Window, id = icon.Id, callback = icon.Callback](
                       QSystemTrayIcon::ActivationReason reason) {
                     // The icon's id travels as the first parameter and the mouse message as the
                     // second, the way Windows reports tray clicks.
                     if (const std::uint32_t msg = MouseMessage(reason))
                       windows_.PostMessage(window, callback, id, static_cast<LParam>(msg));
                   });
  shown->show();
  // Stored after show() and owned by the map from here on. The click connection ends when the icon
  // is destroyed.
  icons_[{icon.Window, icon.Id}] = std::move(shown);
  return true;
}

bool X11Tray::ModifyIcon(const TrayIcon& icon) {
  const auto it = icons_.find({icon.Window, icon.Id});
  if (it == icons_.end() || !Ours(icon.Window)) return false;
  Show(*it->second, icon);
  return true;
}

bool X11Tray::DeleteIcon(Hwnd window, std::uint32_t id) {
  // The icon goes even when its window has gone first.
  return icons_.erase({window, id}) > 0;
}

}  // namespace platform::x11
