#pragma once
// Our file types and the program that opens them, as both programs write
// them: LoomRun at its first start, the editor again when the user asks to
// restore them. Macro files open in LoomRun ("/F"); single-macro files play
// in it ("/QLX"). The file follows as an argument of its own, which the
// switches take whole.
#include <string_view>

#include "foundation/ProgramContext.h"
#include "platform/Platform.h"

namespace foundation {

// The package that names our types on the desktop, the program that opens
// them (in the folder of the running program) and its picture (among the
// files the program ships, ProgramDataDir).
inline constexpr std::string_view kFileTypesPackage = "keyloom";
inline constexpr std::string_view kLoomRunProgram = "LoomRun";
inline constexpr std::string_view kLoomRunIcon = "Icons/keyloom.svg";

// Sets [Misc] "File Association Created" and saves [Misc] before the
// desktop is asked, so that a program that dies on the way does not ask at
// every start; then associates both types. False when the desktop refused.
bool CreateFileAssociation(TProgramContext& program, platform::Platform& platform);

}  // namespace foundation
