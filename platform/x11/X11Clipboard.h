#pragma once
// The clipboard of the real desktop (the CLIPBOARD selection). What others
// copied is read through Qt; what we copy (text, or a picture as PNG) is
// served by a thread of our own with its own X connection, so other programs
// can paste it while this program sleeps or waits. It goes when the program
// ends, as X has it (a clipboard manager may keep a copy).
#include <memory>
#include <optional>
#include <string>

#include "platform/ClipboardService.h"

namespace platform::x11 {

class X11Clipboard final : public ClipboardService {
 public:
  X11Clipboard();
  ~X11Clipboard() override;
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  bool HasText() override;
  std::string GetText() override;
  bool SetText(std::string_view text) override;
  bool Clear() override;
  bool TextFits1252() override;
  std::optional<std::string> TextBeyond1252() override;
  std::optional<Picture> GetPicture() override;
  bool SetPicture(const Picture& picture) override;

 private:
  class Server;
  std::unique_ptr<Server> server_;
};

}  // namespace platform::x11
