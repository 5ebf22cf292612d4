#pragma once
// The single-macro file (.QLX): one macro's script as plain text, byte for
// byte, nothing before or after it; at most 5000 characters. The single-macro
// runner plays it; the editor imports and exports it.
#include <optional>
#include <string>
#include <string_view>

#include "foundation/MacroRec.h"

namespace foundation {

class TProgramContext;

inline constexpr std::string_view kQlxOpenErrorText = "Error opening the specified QLX file.  Import aborted.";
inline constexpr std::string_view kQlxTooLongText =
    "The specified QLX file contains more than 5000 characters.  Import aborted.";
inline constexpr std::string_view kQlxCreateErrorText = "Unable to create file.";
inline constexpr std::string_view kQlxNotPlayableText =
    "Menus and system macros have no script of their own and cannot be exported as a playable macro.";

// The script of a single-macro file's bytes: null when there are more than
// 5000. A NUL byte ends the script, as it does in the macro record.
std::optional<std::string> QlxScriptOfBytes(std::string_view bytes);

// Reads a single-macro file; a file that cannot be read or is too long is
// reported (as an "Error") and gives null.
std::optional<std::string> ReadQlxFile(TProgramContext& ctx, std::string_view file);

// The record an imported script becomes: "Playable Import", global scope,
// active, the "MAIN" icon, topmost only, modified `now`; the caller sets the
// activation the user chooses.
TMacroRec QlxImportRecord(std::string_view script, double now);

// Writes the macro's script as a single-macro file. A menu or system macro
// has no script to export and is refused; a file that cannot be written is
// reported. False in both cases.
bool WriteQlxFile(TProgramContext& ctx, std::string_view file, const TMacroRec& macro);

}  // namespace foundation
