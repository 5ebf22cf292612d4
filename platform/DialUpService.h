#pragma once
// Dial-up networking: entries of the phone book dialled by name, and the
// connections made. Calls answer 0 or the dialler's error number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DialUpService {
 public:
  virtual ~DialUpService() = default;
  // The desktop has dial-up networking at all.
  virtual bool Available() = 0;
  // Returns when the dial has ended. `connection` is set whenever a
  // connection was begun, also on failure (it must then be hung up).
  virtual std::uint32_t Dial(std::string_view entry, std::string_view user, std::string_view password,
                             std::uint32_t& connection) = 0;
  virtual std::uint32_t HangUp(std::uint32_t connection) = 0;
  // The active connections, first made first; nothing when they cannot be listed.
  virtual std::optional<std::vector<std::uint32_t>> Connections() = 0;

  // The phone book's entries in its order, for the editor's dial-up dialog;
  // a desktop without a phone book lists none.
  virtual std::vector<std::string> PhoneBookEntries() { return {}; }
  // The user name and password the phone book keeps for an entry; nothing
  // when it keeps none. `Password` is empty unless `HasPassword`.
  struct StoredLogon {
    std::string User, Password;
    bool HasPassword = false;
  };
  virtual std::optional<StoredLogon> EntryLogon(std::string_view entry) {
    (void)entry;
    return std::nullopt;
  }
};

}  // namespace platform
