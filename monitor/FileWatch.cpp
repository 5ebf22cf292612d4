#include "monitor/FileWatch.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QString>
#include <filesystem>

#include "base/OsPath.h"

namespace monitor {

struct TFileWatch::Impl {
  QFileSystemWatcher Watcher;
  std::string File;
};

TFileWatch::TFileWatch(std::function<void()> changed) : impl_(std::make_unique<Impl>()) {
  QObject::connect(&impl_->Watcher, &QFileSystemWatcher::fileChanged, [changed] { changed(); });
  QObject::connect(&impl_->Watcher, &QFileSystemWatcher::directoryChanged, [changed] { changed(); });
}

TFileWatch::~TFileWatch() = default;

void TFileWatch::Watch(const std::string& file) {
  QFileSystemWatcher& w = impl_->Watcher;
  const std::string os = base::ToOsPath(file);
  const QString path = QFile::decodeName(QByteArray::fromStdString(os));
  if (file != impl_->File) {
    if (!w.files().isEmpty()) w.removePaths(w.files());
    if (!w.directories().isEmpty()) w.removePaths(w.directories());
    impl_->File = file;
    const std::filesystem::path folder = std::filesystem::path(os).parent_path();
    // The folder tells of a file put over ours, or of ours made anew.
    w.addPath(QFile::decodeName(QByteArray::fromStdString(folder.empty() ? std::string(".") : folder.string())));
  }
  // A file replaced since is another file: its writes are watched anew.
  if (!w.files().contains(path)) w.addPath(path);
}

}  // namespace monitor
