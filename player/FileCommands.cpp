// The file and folder commands, "<LOGFILE:", and the loops that play a
// block once for every record of a delimited file or every line of a text
// file. The loops read one record at a time and never hold the file.
#include <algorithm>

#include "base/DateTime.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"
#include "foundation/Utils.h"
#include "player/DelimitedFile.h"
#include "player/FileOps.h"
#include "player/Player.h"
#include "player/Variables.h"

namespace player {
namespace {

using foundation::TokenId;

// The most fields of a delimited record that reach variables.
constexpr std::int32_t kMaxDelimitedFields = 99;

// Holds what differs between the two file loops, so that FileLoop can run both with the same code.
// The views point at string literals, which live as long as the program.
struct LoopTexts {
  std::string_view End;
  std::string_view Caption;
  std::string_view NoEnd;
};
constexpr LoopTexts kDelimitedLoop{
    "<ADFEND>", "Process ASCII Delimited File Failed",
    "No \"Ending Statement\" specified for ending the processing of the ASCII Delimited File.  Place the \"ASCII "
    "File Process End\" command in your macro. This macro will abort."};
constexpr LoopTexts kTextLoop{
    "<BTFEND>", "Process Text File Failed",
    "No \"Ending Statement\" specified for ending the processing of the Text File.  Place the \"Text File Process "
    "End\" command in your macro. This macro will abort."};

}  // namespace

// With `useErrorLog` set the message goes to LogError as it stands, and neither the file name nor
// the time stamp flag plays a part. Otherwise one line is built and appended, and only a failed
// append is reported.
void TPlayer::LogToFile(bool useErrorLog, bool timeStamp, std::string_view file, std::string_view message) {
  if (useErrorLog) {
    LogError(message);
    return;
  }
  std::string line;
  if (timeStamp) {
    // The clock is read once, so that the date and the time belong to the same moment even around
    // midnight.
    const double now = platform_.Clock().Now();
    line = base::ShortDateText(now) + " " + base::LongTimeText(now) + " ";
  }
  line += message;
  if (!AppendLogLine(file, line))
    ReportError("Log Message To File",
                "Could not add message to " + std::string(file) + ".  Most likely due to an anvalid file name.");
}

// Checks the file, the end token and the first variable before any record is read, then plays the
// body once per record. The result is where the walk goes on: the end token after a normal finish,
// or text.size() to end this text.
std::size_t TPlayer::FileLoop(std::string_view text, std::size_t pos, std::size_t end,
                              const foundation::TokenMatch& match) {
  const bool delimited = match.Id() == TokenId::AdfBeg;
  const LoopTexts& texts = delimited ? kDelimitedLoop : kTextLoop;
  const foundation::TokenFields f = foundation::ReadToken(text, pos, match);
  const std::int64_t first = f.Int("variable");
  State.FileLoopStart = static_cast<std::int32_t>(f.Int("start"));
  State.FileLoopCount = static_cast<std::int32_t>(f.Int("count"));
  // A count of 0 plays to the end of the file. A count of 5 plays at most five records, fewer when
  // the data runs out.
  State.FileLoopToEnd = State.FileLoopCount == 0;
  const std::string file = ExpandedField(f.Field("file"), 255);

  // A missing or badly formatted file ends the text in hand, though its
  // message says the macro will abort; a missing end token stops the macro.
  if (!foundation::FileExists(file)) {
    ReportError(texts.Caption, "Specified file of \"" + file + "\" could not be found on your computer. Macro will abort.");
    return text.size();
  }
  std::optional<std::size_t> fields;
  if (delimited) {
    fields = CheckDelimitedFile(file);
    if (!fields) {
      const std::string message =
          "The specified file of \"" + file +
          "\" does not appear to be a properly formatted ASCII delimited file. An ASCII delimited file requires a "
          "unique format of each field being surrounded by double quotes and seperated by a comma.  Macro will "
          "abort.";
      if (State.LogErrors) LogError(message);
      if (State.ShowErrors) MyMessage(texts.Caption, message);
      return text.size();
    }
  }
  // Takes the first end token of this loop's own kind after the start token, without counting
  // nested starts. A "<BTFEND>" inside a delimited loop does not close it.
  const std::size_t close = text.find(texts.End, end);
  if (close == std::string_view::npos) {
    if (State.LogErrors) LogError(texts.NoEnd);
    if (State.ShowErrors) MyMessage(texts.Caption, texts.NoEnd);
    State.AbortFlag = true;
    return text.size();
  }
  // Records go to T<first> onwards; a first variable outside the bank would
  // write nowhere the script could read.
  if (first < 1 || first >= kTextVariables) {
    ReportError(texts.Caption, InvalidVariableText('T', first));
    State.AbortFlag = true;
    return text.size();
  }
  // `fields` holds a value here, because a failed check has already returned. A file with 120
  // fields gives a count of 99.
  if (delimited) State.DelimitedFieldCount = static_cast<std::int32_t>(std::min<std::size_t>(*fields, kMaxDelimitedFields));

  std::optional<TRecordReader> reader = TRecordReader::Open(file);
  // A file that cannot be opened at this point plays nothing and shows no message; the walk goes
  // on at the end token.
  if (!reader) return close;
  std::vector<std::string> record;
  std::string line;
  // Moves the reader on by one record and fills the variables, for skipped and played records
  // alike. With `first` 10 and three fields, T10, T11 and T12 are set; a text loop sets T10 alone.
  const auto readRecord = [&] {
    if (!delimited) {
      reader->ReadLine(line);
      State.TextVariables[static_cast<std::size_t>(first)] = line;
      return;
    }
    const auto count = static_cast<std::size_t>(State.DelimitedFieldCount);
    // An empty line leaves the variables as they are.
    if (!reader->ReadRecord(count, record)) return;
    for (std::size_t i = 0; i < count; ++i) {
      const std::int64_t var = first + static_cast<std::int64_t>(i);
      // Fields that would fall behind the last text variable are dropped, which keeps the index
      // inside the bank.
      if (var >= kTextVariables) break;
      // Fields the record lacks empty their variables.
      std::string& slot = State.TextVariables[static_cast<std::size_t>(var)];
      if (i < record.size()) slot.swap(record[i]);
      else slot.clear();
    }
  };

  // A start of 3 reads two records before the first pass; 0 or 1 reads none. If the file ends
  // during the skipping, the body is not played and the variables keep what was last read.
  for (std::int32_t skip = 1; skip < State.FileLoopStart && reader->HasData(); ++skip) readRecord();
  const std::string_view body = text.substr(end, close - end);
  for (std::int64_t played = 0; State.FileLoopToEnd || played < State.FileLoopCount; ++played) {
    if (!reader->HasData()) break;
    readRecord();
    DoMacro(body);
    // An abort inside the body must end this level too, so the end token is not returned to.
    if (State.AbortFlag) return text.size();
  }
  return close;
}

std::size_t TPlayer::RunFileToken(std::string_view text, std::size_t pos, const foundation::TokenMatch& match) {
  const std::size_t end = pos + match.Length;
  // The loops read their own fields and the closers need none, so both leave before the token is
  // read below. A finished loop returns the position of its closer, which is then passed over
  // here.
  switch (match.Id()) {
    case TokenId::AdfBeg:
    case TokenId::BtfBeg: return FileLoop(text, pos, end, match);
    case TokenId::AdfEnd:
    case TokenId::BtfEnd: return end;  // closers met by the walk
    default: break;
  }
  const foundation::TokenFields f = foundation::ReadToken(text, pos, match);
  switch (match.Id()) {
    case TokenId::ChDir: ChangeDir(ExpandedField(f.Field("folder"), 255)); break;
    case TokenId::MkDir: {
      const std::string folder = ExpandedField(f.Field("folder"), 255);
      if (FolderExists(folder)) break;
      if (const std::optional<std::string> failed = CreateFolder(folder))
        ReportError("Create Folder Failed", "Folder \"" + *failed + "\" could not be created.");
      break;
    }
    // The results of deleting, copying, renaming and changing the folder are dropped: a failure
    // shows nothing and the play goes on.
    case TokenId::DelFile: DeleteFile(ExpandedField(f.Field("file"), 255)); break;
    case TokenId::CopyFile: CopyFileOver(ExpandedField(f.Field("source"), 255), ExpandedField(f.Field("target"), 255)); break;
    case TokenId::RenFile: RenameFile(ExpandedField(f.Field("source"), 255), ExpandedField(f.Field("target"), 255)); break;
    case TokenId::LogFile:
      LogToFile(f.Flag("errorLog"), f.Flag("timeStamp"), ExpandedField(f.Field("file"), 255),
                ExpandedField(f.Field("message"), std::string::npos));
      break;
    default: break;
  }
  return end;
}

}  // namespace player
