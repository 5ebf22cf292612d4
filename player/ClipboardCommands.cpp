// The clipboard commands: text and pictures to and from the clipboard,
// files and the keyboard, and the clipboard's text played as script.
#include <cstring>

#include "base/Text1252.h"
#include "forms/Context.h"
#include "forms/Host.h"
#include "foundation/TokenFields.h"
#include "foundation/Utils.h"
#include "foundation/TokenGrammar.h"
#include "player/FileOps.h"
#include "player/PictureFiles.h"
#include "player/Player.h"

namespace player {
namespace {

using foundation::TokenId;
namespace vk = platform::vk;

constexpr std::string_view kPromptName = ":PROMPT:";
constexpr std::string_view kEndClip = "<ENDCLIP>";
// What one clipboard block may hold.
constexpr std::size_t kMaxClipBlock = 5000;

// The clipboard carries text up to its first NUL, as an edit control does.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

// The last four characters of a name, upper-cased: how the picture commands
// tell the kind of a file.
std::string Extension(std::string_view name) {
  return base::UpperCase1252(name.substr(name.size() < 4 ? 0 : name.size() - 4));
}

struct PictureSource {
  std::string_view Extension;
  std::string_view Caption;
  std::string_view Missing;
  std::string_view Unreadable;
};
constexpr PictureSource kMetafile{".WMF", "MetaFile Copy Error", "Windows metafile file could not be located.",
                                  "Windows metafile files cannot be shown on this desktop."};
constexpr PictureSource kJpeg{".JPG", "JPEG Copy Error", "JPEG file could not be located.",
                              "JPEG file could not be read."};
constexpr PictureSource kBitmap{"", "Bitmap Copy Error", "Bitmap file could not be located.",
                                "Bitmap file could not be read."};

}  // namespace

std::optional<std::string> TPlayer::AskFileName(std::string_view title, std::string_view filter,
                                                std::string_view ext, bool mustExist) {
  forms::FileDialog dialog;
  dialog.Title = std::string(title);
  dialog.Filter = std::string(filter);
  dialog.DefaultExt = std::string(ext);
  dialog.FileMustExist = mustExist;
  const WindowOverPlay over(*this);
  return forms_.Host().SaveFile(dialog, nullptr);
}

std::size_t TPlayer::RunClipboardToken(std::string_view text, std::size_t pos, const foundation::TokenMatch& match) {
  const std::size_t end = pos + match.Length;
  platform::ClipboardService& clipboard = platform_.Clipboard();
  auto file = [&] { return ExpandedField(foundation::ReadToken(text, pos, match).Field("file"), 255); };

  switch (match.Id()) {
    case TokenId::ClipF:
      if (const std::optional<std::string> bytes = ReadScriptTextFile(file())) {
        clipboard.SetText(UpToNul(*bytes));
        PauseForNoSpeed(0.05);
      }
      break;

    case TokenId::ClipB: {
      const std::string name = file();
      const std::string ext = Extension(name);
      const PictureSource& source = ext == kMetafile.Extension ? kMetafile : ext == kJpeg.Extension ? kJpeg : kBitmap;
      if (!foundation::FileExists(name)) {
        ReportError(source.Caption, source.Missing);
        break;
      }
      // A metafile is drawing instructions of another system: nothing here
      // can show it, so it is reported like a file that cannot be read.
      std::optional<platform::Picture> picture;
      if (&source != &kMetafile)
        picture = LoadPictureFile(name, &source == &kJpeg ? PictureKind::Jpeg : PictureKind::Bitmap);
      if (!picture || !clipboard.SetPicture(*picture)) ReportError(source.Caption, source.Unreadable);
      break;
    }

    case TokenId::ClipC:
    case TokenId::ClipP: {
      const std::uint8_t key = match.Id() == TokenId::ClipC ? 'C' : 'V';
      PostVKey(vk::CONTROL, false);
      PostVKey(key, false);
      PostVKey(key, true);
      PostVKey(vk::CONTROL, true);
      if (match.Id() == TokenId::ClipP) PauseForNoSpeed(0.1);
      break;
    }

    case TokenId::BegClip: {
      const std::size_t close = text.find(kEndClip, end);
      // Without its end the block copies nothing and the play goes on at the
      // last character of the text.
      if (close == std::string_view::npos) return text.empty() ? 0 : text.size() - 1;
      // The block holds what a script line can: longer texts (from files or
      // variables) are cut there.
      const std::string block = ProcessAnsiStringVar(text.substr(end, std::min(close - end, kMaxClipBlock)));
      clipboard.SetText(UpToNul(block));
      PauseForNoSpeed(0.05);
      return close;
    }

    case TokenId::ClipType:
    case TokenId::ClipTypeI: {
      std::string content(UpToNul(clipboard.GetText()));
      if (match.Id() == TokenId::ClipTypeI) std::erase_if(content, [](char c) { return c == '\r' || c == '\n'; });
      if (!content.empty() && !PlaySourceText(content)) return text.size();
      break;
    }

    case TokenId::ClipSG: {
      const std::optional<platform::Picture> picture = clipboard.GetPicture();
      if (!picture) {
        ReportError("Error",
                    "There is no recognizable graphic in the clipboard. Saving clipboard graphic to a file will abort.");
        break;
      }
      std::string name = file();
      if (name == kPromptName) {
        const auto chosen = AskFileName("Save Clipboard Graphic to Graphic File",
                                        "Bitmap (*.BMP)|*.BMP|JPeg (*.JPG)|*.JPG", "BMP", false);
        if (!chosen) break;  // cancelled: nothing is saved
        name = *chosen;
      }
      const std::string ext = Extension(name);
      if (ext != ".BMP" && ext != ".JPG") name += ".BMP";
      SavePictureFile(*picture, name, ext == ".JPG" ? PictureKind::Jpeg : PictureKind::Bitmap);
      break;
    }

    case TokenId::ClipST:
    case TokenId::ClipAT: {
      const bool append = match.Id() == TokenId::ClipAT;
      const std::string content(clipboard.HasText() ? UpToNul(clipboard.GetText()) : std::string_view());
      if (content.empty()) {
        ReportError("Error", "There is no text in the clipboard.  Saving clipboard text to a file will abort.");
        break;
      }
      std::string name = file();
      if (name == kPromptName) {
        const auto chosen = AskFileName(append ? "Append Clipboard Text To File" : "Save Clipboard Text To File",
                                        "Text Files (*.TXT)|*.TXT", "TXT", append);
        if (!chosen) break;  // cancelled: nothing is written
        name = *chosen;
      }
      // A file that cannot be opened is skipped without a word.
      WriteTextLine(name, content, append);
      break;
    }

    default:  // "<ENDCLIP>" met by the walk
      break;
  }
  return end;
}

}  // namespace player
