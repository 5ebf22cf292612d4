/*
 * Carries one macro's script between a plain file and a macro record, telling the user of failures
 * through the context.
 */
#include "foundation/QlxFile.h"

#include "foundation/FileBytes.h"
#include "foundation/ProgramContext.h"

namespace foundation {
namespace {

void Report(TProgramContext& ctx, std::string_view text) {
  // Calling an empty std::function throws, so without a handler the caller gets only the null or
  // false.
  if (ctx.ReportError) ctx.ReportError(text);
}

}  // namespace

std::optional<std::string> QlxScriptOfBytes(std::string_view bytes) {
  // Bytes behind a NUL count too: 5001 are refused even when the script ends early.
  if (bytes.size() > kMaxScriptLength) return std::nullopt;
  // Without a NUL, find gives npos and substr keeps everything.
  return std::string(bytes.substr(0, bytes.find('\0')));
}

std::optional<std::string> ReadQlxFile(TProgramContext& ctx, std::string_view file) {
  bool tooLong = false;
  const auto bytes = ReadFileBytes(file, kMaxScriptLength, &tooLong);
  if (!bytes) {
    Report(ctx, tooLong ? kQlxTooLongText : kQlxOpenErrorText);
    return std::nullopt;
  }
  return QlxScriptOfBytes(*bytes);
}

TMacroRec QlxImportRecord(std::string_view script, double now) {
  TMacroRec r;
  r.Nickname = "Playable Import";
  r.Activation = 0;
  r.Scope = scGlobal;
  r.Active = 1;
  // The cut to 5000 keeps the size within the 16-bit ScriptLength.
  r.Script = std::string(script.substr(0, kMaxScriptLength));
  r.ScriptLength = static_cast<std::uint16_t>(r.Script.size());
  r.IconName = "MAIN";
  r.TopmostOnly = 1;
  r.LastModified = now;
  return r;
}

bool WriteQlxFile(TProgramContext& ctx, std::string_view file, const TMacroRec& macro) {
  if (macro.IsMenu() || macro.Scope == scSystem) {
    Report(ctx, kQlxNotPlayableText);
    return false;
  }
  if (ReplaceFileBytes(file, macro.Script)) return true;
  Report(ctx, kQlxCreateErrorText);
  return false;
}

}  // namespace foundation
