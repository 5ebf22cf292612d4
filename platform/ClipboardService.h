#pragma once
// The clipboard's text (Windows-1252 inside the programs). What a program
// puts on the clipboard stays available to others while that program sleeps
// or waits (the backend serves it), and until another program replaces it.
#include <string>
#include <string_view>

namespace platform {

class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  virtual bool HasText() = 0;
  virtual std::string GetText() = 0;
  virtual bool SetText(std::string_view text) = 0;
  virtual bool Clear() = 0;
};

}  // namespace platform
