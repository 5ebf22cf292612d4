#include "player/WindowPlacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/OsPath.h"

namespace player {
namespace {

using foundation::TokenId;

// How a field value turns into the new coordinate or extent.
enum class From : std::uint8_t {
  Fields,         // the value itself
  AddFields,      // the current value plus the field
  AddWindowPer,   // the current value plus the field in percent of the window
  AddScreenPer,   // the current value plus the field in percent of the screen
  Anchor,         // no fields: 0, centred, or at the far edge
};

struct PlaceRow {
  TokenId Id;
  bool Size;
  From How;
  std::int8_t AnchorX = 0, AnchorY = 0;  // 0 start, 1 centre, 2 end
};

constexpr PlaceRow kPlaceRows[] = {
    {TokenId::WSize, true, From::Fields},       {TokenId::WSizePix, true, From::AddFields},
    {TokenId::WSizePer, true, From::AddWindowPer}, {TokenId::WPos, false, From::Fields},
    {TokenId::WPos2, false, From::Fields},      {TokenId::WPos2Pix, false, From::AddFields},
    {TokenId::WPos2Per, false, From::AddScreenPer}, {TokenId::WPos2TL, false, From::Anchor, 0, 0},
    {TokenId::WPos2TC, false, From::Anchor, 1, 0}, {TokenId::WPos2TR, false, From::Anchor, 2, 0},
    {TokenId::WPos2LC, false, From::Anchor, 0, 1}, {TokenId::WPos2CC, false, From::Anchor, 1, 1},
    {TokenId::WPos2RC, false, From::Anchor, 2, 1}, {TokenId::WPos2BL, false, From::Anchor, 0, 2},
    {TokenId::WPos2BC, false, From::Anchor, 1, 2}, {TokenId::WPos2BR, false, From::Anchor, 2, 2},
};

int Clamp(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN / 2, INT_MAX / 2)); }

// One coordinate or extent: `current` is the window's, `room` the screen's.
std::int64_t Value(From how, std::int64_t field, std::int64_t current, std::int64_t windowExtent, std::int64_t room,
                   int anchor) {
  switch (how) {
    case From::Fields: return field;
    case From::AddFields: return current + field;
    case From::AddWindowPer: return current + field * windowExtent / 100;
    case From::AddScreenPer: return current + field * room / 100;
    case From::Anchor: return anchor == 0 ? 0 : anchor == 1 ? (room - windowExtent) / 2 : room - windowExtent;
  }
  return current;
}

bool IsExecutableFile(const std::string& path) {
  const std::string os = base::ToOsPath(path);
  struct stat st {};
  return ::stat(os.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(os.c_str(), X_OK) == 0;
}

// Extensions of documents: files of these types are opened, never run, even
// with the execute bit (which every file on a FAT, NTFS or SMB mount has).
constexpr std::string_view kDocumentExtensions[] = {
    "txt", "text", "log", "md", "csv", "tsv", "ini", "cfg", "conf", "xml", "json", "yaml", "yml",
    "htm", "html", "xhtml", "css", "rtf", "pdf", "ps", "eps", "djvu", "epub", "png", "jpg", "jpeg",
    "gif", "bmp", "tif", "tiff", "ico", "svg", "webp", "doc", "docx", "dot", "dotx", "xls", "xlsx",
    "ppt", "pptx", "odt", "ods", "odp", "odg", "mp3", "wav", "ogg", "flac", "mid", "midi", "mp4",
    "avi", "mkv", "mov", "mpg", "mpeg", "webm", "zip", "7z", "rar", "gz", "tar", "klx", "qlx",
};

// The file's extension in lower case, or empty when its name has none.
std::string Extension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The first bytes of a regular file, read without waiting on anything.
std::string FileHead(const std::string& os) {
  const int fd = ::open(os.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};
  char head[4];
  ssize_t got = 0;
  do got = ::read(fd, head, sizeof head);
  while (got < 0 && errno == EINTR);
  ::close(fd);
  return got > 0 ? std::string(head, static_cast<std::size_t>(got)) : std::string();
}

}  // namespace

bool IsProgramFile(std::string_view path) {
  if (!IsExecutableFile(std::string(path))) return false;
  const std::string ext = Extension(path);
  if (std::find(std::begin(kDocumentExtensions), std::end(kDocumentExtensions), ext) != std::end(kDocumentExtensions))
    return false;
  // By content: a program of the system (ELF) or a script with its
  // interpreter line. Anything else (plain text, a PDF, a picture or an office
  // file without its extension) is a document, whatever its mode.
  const std::string head = FileHead(base::ToOsPath(path));
  return head == "\x7f" "ELF" || head.rfind("#!", 0) == 0;
}

namespace {

bool Exists(std::string_view path) {
  struct stat st {};
  return ::stat(base::ToOsPath(path).c_str(), &st) == 0;
}

bool IsAddress(std::string_view target) {
  auto startsWith = [&](std::string_view p) {
    if (target.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(target[i])) != p[i]) return false;
    return true;
  };
  return target.find("://") != std::string_view::npos || startsWith("www.") || startsWith("mailto:");
}

}  // namespace

std::optional<platform::Rect> PlacedWindow(TokenId id, std::int64_t a, std::int64_t b, const platform::Rect& r,
                                           platform::Size screen) {
  const auto row = std::find_if(std::begin(kPlaceRows), std::end(kPlaceRows), [id](const PlaceRow& p) { return p.Id == id; });
  if (row == std::end(kPlaceRows)) return std::nullopt;
  const std::int64_t w = r.Width(), h = r.Height();
  if (row->Size) {
    const std::int64_t nw = Value(row->How, a, w, w, screen.Width, 0), nh = Value(row->How, b, h, h, screen.Height, 0);
    return platform::Rect{r.Left, r.Top, Clamp(r.Left + nw), Clamp(r.Top + nh)};
  }
  const std::int64_t x = Value(row->How, a, r.Left, w, screen.Width, row->AnchorX);
  const std::int64_t y = Value(row->How, b, r.Top, h, screen.Height, row->AnchorY);
  return platform::Rect{Clamp(x), Clamp(y), Clamp(x + w), Clamp(y + h)};
}

std::vector<std::string> SplitParameters(std::string_view parameters) {
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false, have = false;
  for (char c : parameters) {
    if (c == '"') {
      inQuotes = !inQuotes;
      have = true;
    } else if (c == ' ' && !inQuotes) {
      if (have) args.push_back(std::move(current));
      current.clear();
      have = false;
    } else {
      current += c;
      have = true;
    }
  }
  if (have) args.push_back(std::move(current));
  return args;
}

std::optional<std::string> FindOnPath(std::string_view file, std::string_view pathVariable, bool executable) {
  if (file.empty()) return std::nullopt;
  for (std::size_t from = 0;;) {
    const std::size_t colon = pathVariable.find(':', from);
    std::string folder(pathVariable.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + std::string(file);
    if (executable ? IsExecutableFile(candidate) : Exists(candidate)) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    from = colon + 1;
  }
}

std::string PathVariable() {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  return base::FromOsPath(path).value_or(std::string());
}

StartPlan PlanStart(std::string_view file, std::string_view parameters, std::string_view pathVariable) {
  StartPlan plan;
  plan.File = std::string(file);
  plan.Parameters = std::string(parameters);
  plan.Args = SplitParameters(parameters);
  if (IsAddress(file)) {
    plan.Program = false;
    return plan;
  }
  // A bare name is first what a shell would run by it, then a file or folder
  // of the current folder, then one kept in a folder on the path. Whichever
  // is found, it is started or opened as it would be when named by its path.
  const bool bare = file.find('/') == std::string_view::npos;
  bool here = false;
  if (bare) {
    if (auto found = FindOnPath(file, pathVariable)) plan.File = *found;
    else if (Exists(file)) here = true;
    else if (auto kept = FindOnPath(file, pathVariable, false)) plan.File = *kept;
  }
  if (Exists(plan.File) && !IsProgramFile(plan.File)) plan.Program = false;
  // Named so that the start cannot look along the path for it again.
  else if (here) plan.File = "./" + plan.File;
  return plan;
}

std::string LaunchFailureReason(int answer) {
  switch (answer) {
    case 0: return "the operating system is out of memory or resources.";
    case 2: return "the specified file was not found.";
    case 3: return "the specified path was not found.";
    case 5: return "the operating system denied access to the specified file.";
    case 8: return "there was not enough memory to complete the operation.";
    case 11: return "the .EXE file is invalid (non-Win32 .EXE or error in .EXE image).";
    case 26: return "a sharing violation occurred.";
    case 27: return "the filename association is incomplete or invalid.";
    case 31: return "there is no application associated with the given filename extension.";
    default: return "of an unknown Error #" + std::to_string(answer) + ".";
  }
}

int LaunchFailureAnswer(const StartPlan& plan) {
  if (!plan.Program) return IsAddress(plan.File) || Exists(plan.File) ? 31 : 2;
  return Exists(plan.File) ? 5 : 2;
}

}  // namespace player
