#include "platform/x11/X11Clipboard.h"

#include <xcb/xcb.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Text1252.h"

namespace platform::x11 {

// Owns the CLIPBOARD selection for us and answers other programs' requests
// from its own thread and X connection, so what we copied can be pasted
// while the program's own thread sleeps. Reading what others copied goes
// through Qt. Text goes as UTF-8 and Latin-1, a picture as PNG. Nothing is
// sent piecewise: what the server cannot take in one request is refused.
class X11Clipboard::Server {
 public:
  Server() {
    conn_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn_)) return;
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    window_ = xcb_generate_id(conn_);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(conn_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const char* names[] = {"CLIPBOARD", "TARGETS", "TIMESTAMP", "UTF8_STRING", "STRING", "TEXT",
                           "text/plain;charset=utf-8", "text/plain", "image/png", "_KEYLOOM_CLIPBOARD_STAMP",
                           "_KEYLOOM_CLIPBOARD_WAKE"};
    xcb_intern_atom_cookie_t cookies[kAtomCount];
    for (int i = 0; i < kAtomCount; ++i)
      cookies[i] = xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    for (int i = 0; i < kAtomCount; ++i) {
      xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(conn_, cookies[i], nullptr);
      atoms_[i] = reply ? reply->atom : XCB_NONE;
      std::free(reply);
    }
    maxBytes_ = static_cast<std::size_t>(xcb_get_maximum_request_length(conn_)) * 4 - 1024;
    xcb_flush(conn_);
    thread_ = std::thread([this] { Run(); });
  }

  ~Server() {
    if (thread_.joinable()) {
      {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
      }
      Wake();
      thread_.join();
    }
    xcb_disconnect(conn_);  // the selection goes with the connection
  }

  bool Usable() const { return thread_.joinable(); }

  // What we put on the clipboard, in the forms we serve it in.
  struct Content {
    std::string Text, Utf8, Latin1;  // text (1252) and its two forms
    bool HasText = false;
    std::optional<Picture> Image;
    std::string Png;
  };

  static Content TextContent(std::string text) {
    Content c;
    c.Utf8 = base::Cp1252ToUtf8(text);
    for (char32_t ch : base::Cp1252ToUnicode(text)) c.Latin1 += ch <= 0xFF ? static_cast<char>(ch) : '?';
    c.Text = std::move(text);
    c.HasText = true;
    return c;
  }

  // Takes the selection with `content`, or gives it up (none). False when it
  // is too large or the server did not confirm in time.
  bool Own(std::optional<Content> content) {
    if (!Usable()) return false;
    if (content && std::max(content->Utf8.size(), content->Png.size()) > maxBytes_) return false;
    std::unique_lock<std::mutex> lock(m_);
    pending_ = content ? std::move(*content) : Content{};
    pendingOwns_ = content.has_value();
    request_ = true;
    done_ = false;
    lock.unlock();
    Wake();
    lock.lock();
    if (!changed_.wait_for(lock, std::chrono::seconds(2), [this] { return done_; })) return false;
    return result_;
  }

  // Who holds the clipboard, as the server says now; nothing when it did not answer.
  std::optional<xcb_window_t> ClipboardOwner() {
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(conn_, xcb_get_selection_owner(conn_, atoms_[kClipboard]), nullptr);
    if (!reply) return std::nullopt;
    const xcb_window_t owner = reply->owner;
    std::free(reply);
    return owner;
  }

  // What we serve while the selection is ours. Our thread hears that another
  // program copied only when it reads the SelectionClear, which may be long
  // after that program went on; the server has every owner change in order,
  // so it is asked.
  std::optional<Content> Mine() {
    {
      std::lock_guard<std::mutex> lock(m_);
      if (!owned_) return std::nullopt;
    }
    const bool stillOurs = ClipboardOwner() == window_;
    std::lock_guard<std::mutex> lock(m_);
    if (!stillOurs || !owned_) return std::nullopt;
    return current_;
  }

 private:
  enum Atom { kClipboard, kTargets, kTimestamp, kUtf8, kString, kText, kMimeUtf8, kMimeText, kPng, kStamp, kWake,
              kAtomCount };

  void Wake() {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window_;
    ev.type = atoms_[kWake];
    xcb_send_event(conn_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(conn_);
  }

  void Run() {
    while (xcb_generic_event_t* ev = xcb_wait_for_event(conn_)) {
      const std::uint8_t type = ev->response_type & 0x7F;
      if (type == XCB_SELECTION_REQUEST) {
        Answer(*reinterpret_cast<xcb_selection_request_event_t*>(ev));
      } else if (type == XCB_SELECTION_CLEAR) {
        std::lock_guard<std::mutex> lock(m_);
        owned_ = false;  // another program copied something
      } else if (type == XCB_PROPERTY_NOTIFY) {
        auto* pn = reinterpret_cast<xcb_property_notify_event_t*>(ev);
        if (pn->window == window_ && pn->atom == atoms_[kStamp] && stamping_) Take(pn->time);
      } else if (type == XCB_CLIENT_MESSAGE) {
        std::unique_lock<std::mutex> lock(m_);
        if (stop_) {
          std::free(ev);
          return;
        }
        if (request_ && !stamping_) {
          request_ = false;
          stamping_ = true;
          lock.unlock();
          // A zero-length append: its PropertyNotify carries the server time
          // that the selection change needs.
          xcb_change_property(conn_, XCB_PROP_MODE_APPEND, window_, atoms_[kStamp], XCB_ATOM_STRING, 8, 0, "");
          xcb_flush(conn_);
        }
      }
      std::free(ev);
    }
  }

  void Take(xcb_timestamp_t time) {
    stamping_ = false;
    Content next;
    bool owns = false;
    {
      std::lock_guard<std::mutex> lock(m_);
      next = pending_;
      owns = pendingOwns_;
    }
    const xcb_window_t owner = owns ? window_ : XCB_NONE;
    xcb_set_selection_owner(conn_, owner, atoms_[kClipboard], time);
    const bool ok = ClipboardOwner() == owner;
    std::lock_guard<std::mutex> lock(m_);
    if (ok) {
      current_ = std::move(next);
      owned_ = owns;
      ownedSince_ = time;
    }
    result_ = ok;
    done_ = true;
    changed_.notify_all();
  }

  void Answer(const xcb_selection_request_event_t& req) {
    // Old clients name no property: the target is the property then.
    const xcb_atom_t property = req.property != XCB_NONE ? req.property : req.target;
    bool answered = false;
    {
      std::lock_guard<std::mutex> lock(m_);
      const bool ours = owned_ && req.selection == atoms_[kClipboard] &&
                        (req.time == XCB_CURRENT_TIME || req.time >= ownedSince_);
      auto put = [&](xcb_atom_t type, std::uint8_t format, std::uint32_t count, const void* data) {
        xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, req.requestor, property, type, format, count, data);
        answered = true;
      };
      if (!ours) {
      } else if (req.target == atoms_[kTargets]) {
        std::vector<xcb_atom_t> targets{atoms_[kTargets], atoms_[kTimestamp]};
        if (current_.HasText)
          for (Atom a : {kUtf8, kMimeUtf8, kString, kText, kMimeText}) targets.push_back(atoms_[a]);
        if (current_.Image) targets.push_back(atoms_[kPng]);
        put(XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(targets.size()), targets.data());
      } else if (req.target == atoms_[kTimestamp]) {
        put(XCB_ATOM_INTEGER, 32, 1, &ownedSince_);
      } else if (!current_.HasText && !current_.Image) {
      } else if (current_.HasText && (req.target == atoms_[kUtf8] || req.target == atoms_[kMimeUtf8])) {
        put(req.target, 8, static_cast<std::uint32_t>(current_.Utf8.size()), current_.Utf8.data());
      } else if (current_.HasText &&
                 (req.target == atoms_[kString] || req.target == atoms_[kText] || req.target == atoms_[kMimeText])) {
        put(XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(current_.Latin1.size()), current_.Latin1.data());
      } else if (current_.Image && req.target == atoms_[kPng]) {
        put(req.target, 8, static_cast<std::uint32_t>(current_.Png.size()), current_.Png.data());
      }
    }
    xcb_selection_notify_event_t ev{};
    ev.response_type = XCB_SELECTION_NOTIFY;
    ev.time = req.time;
    ev.requestor = req.requestor;
    ev.selection = req.selection;
    ev.target = req.target;
    ev.property = answered ? property : XCB_NONE;
    xcb_send_event(conn_, 0, req.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(conn_);
  }

  xcb_connection_t* conn_ = nullptr;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t atoms_[kAtomCount]{};
  std::size_t maxBytes_ = 0;
  std::thread thread_;
  bool stamping_ = false;  // server thread only

  std::mutex m_;
  std::condition_variable changed_;
  bool stop_ = false, request_ = false, done_ = false, result_ = false;
  Content pending_;
  bool pendingOwns_ = false;  // false: give the selection up
  Content current_;           // what we serve
  bool owned_ = false;
  xcb_timestamp_t ownedSince_ = 0;
};

X11Clipboard::X11Clipboard() : server_(std::make_unique<Server>()) {}
X11Clipboard::~X11Clipboard() = default;

namespace {
const QMimeData* QtClipboard() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  return app ? QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard) : nullptr;
}
}  // namespace

bool X11Clipboard::HasText() {
  if (std::optional<Server::Content> mine = server_->Mine()) return mine->HasText;
  const QMimeData* data = QtClipboard();
  return data && data->hasText();
}

std::string X11Clipboard::GetText() {
  if (std::optional<Server::Content> mine = server_->Mine()) return mine->Text;
  const QMimeData* data = QtClipboard();
  if (!data || !data->hasText()) return {};
  return base::Utf8ToCp1252(data->text().toStdString());
}

bool X11Clipboard::SetText(std::string_view text) { return server_->Own(Server::TextContent(std::string(text))); }

bool X11Clipboard::TextFits1252() {
  if (server_->Mine()) return true;
  const QMimeData* data = QtClipboard();
  return !data || !data->hasText() || base::Utf8ToCp1252Exact(data->text().toStdString()).has_value();
}

std::optional<std::string> X11Clipboard::TextBeyond1252() {
  if (server_->Mine()) return std::nullopt;
  const QMimeData* data = QtClipboard();
  if (!data || !data->hasText()) return std::nullopt;
  std::string utf8 = data->text().toStdString();
  if (base::Utf8ToCp1252Exact(utf8)) return std::nullopt;
  return utf8;
}

bool X11Clipboard::Clear() { return server_->Own(std::nullopt); }

std::optional<Picture> X11Clipboard::GetPicture() {
  if (std::optional<Server::Content> mine = server_->Mine()) return mine->Image;
  const QMimeData* data = QtClipboard();
  if (!data || !data->hasImage()) return std::nullopt;
  const QImage image = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return std::nullopt;
  Picture picture{image.width(), image.height(), {}};
  picture.Pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    picture.Pixels.insert(picture.Pixels.end(), row, row + image.width());
  }
  return picture;
}

bool X11Clipboard::SetPicture(const Picture& picture) {
  if (!picture.Valid()) return false;
  // Format_ARGB32 holds each pixel as the number 0xAARRGGBB, as a Picture does.
  const QImage image(reinterpret_cast<const uchar*>(picture.Pixels.data()), picture.Width, picture.Height,
                     picture.Width * 4, QImage::Format_ARGB32);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return false;
  Server::Content content;
  content.Image = picture;
  content.Png = png.toStdString();
  return server_->Own(std::move(content));
}

}  // namespace platform::x11
