#pragma once
// Network drives: a share of another computer under a drive letter. Calls
// answer 0 or one of the error codes below.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace neterr {
constexpr std::uint32_t NoError = 0;
constexpr std::uint32_t AccessDenied = 5;
constexpr std::uint32_t BadDevType = 66;
constexpr std::uint32_t BadNetName = 67;
constexpr std::uint32_t AlreadyAssigned = 85;
constexpr std::uint32_t InvalidPassword = 86;
constexpr std::uint32_t Busy = 170;
constexpr std::uint32_t BadDevice = 1200;
constexpr std::uint32_t NoNetwork = 1222;
constexpr std::uint32_t NotConnected = 2250;
constexpr std::uint32_t OpenFiles = 2401;
constexpr std::uint32_t DeviceInUse = 2404;
}  // namespace neterr

struct NetResource {
  std::string LocalName;   // "X:"
  std::string RemoteName;  // the share
  friend bool operator==(const NetResource&, const NetResource&) = default;
};

class NetworkDriveService {
 public:
  virtual ~NetworkDriveService() = default;
  // The desktop has network drives at all.
  virtual bool Available() { return true; }
  // `remember`: the system restores the mapping at the next start.
  virtual std::uint32_t AddConnection(const NetResource& resource, std::string_view password, std::string_view user,
                                      bool remember) = 0;
  virtual std::uint32_t CancelConnection(std::string_view drive, bool remember, bool force) = 0;
  // The connected drives; nothing when they cannot be listed.
  virtual std::optional<std::vector<NetResource>> ConnectedDrives() = 0;
};

}  // namespace platform
