#pragma once
// The settings-file functions over real files, shared by both backends.
// Folder and file names are 1252 text like all the programs' text. Every
// write is a read-modify-write under an exclusive lock on "<file>.lock", and
// replaces the file atomically with a copy that has its final mode from the
// first byte.
#include <string>

#include "platform/ProfileService.h"

namespace platform {

class ProfileFile : public ProfileService {
 public:
  // `settingsDir`: where files named without a folder live.
  explicit ProfileFile(std::string settingsDir);

  std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                        std::size_t capacity, std::string_view file) override;
  bool WriteString(std::string_view section, std::string_view key, std::optional<std::string_view> value,
                   std::string_view file) override;
  ProfileText ReadText(std::string_view file) override;
  bool ChangeText(std::string_view file, const std::function<bool(ProfileText&)>& change) override;
  std::string ResolvePath(std::string_view file) override;

  const std::string& SettingsDir() const { return dir_; }
  void SetSettingsDir(std::string dir) { dir_ = std::move(dir); }

 private:
  std::string dir_;
};

}  // namespace platform
