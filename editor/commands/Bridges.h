#pragma once
// The command bridges: how the script editor turns one command dialog into
// one script line. For a new line the bridge of the chosen kind opens its
// dialog set to that kind; for an existing line it reopens the dialog from the
// line's fields (the dialog's description read backwards). On OK the token the
// dialog built becomes the line; Cancel, Escape and the close box give nothing
// and leave the script as it was.
//
// Each family of dialogs gives its rows in the unit of its dialogs; the table
// is their concatenation. A kind without a row has no dialog yet: the script
// editor keeps its Add and Modify disabled.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/script/ScriptLines.h"
#include "forms/Forms.h"

namespace editor {
class MainLink;
}

namespace editor::commands {

struct BridgeCall {
  forms::Owner Owner;
  // The main window's services, for the dialogs that need them (the program
  // cache, the settings); null on a test host that gives none.
  MainLink* Link = nullptr;
  // The kind chosen in the command list, or the kind of the line modified.
  int Kind = 0;
  // The line being modified; null for a new line.
  const script::ScriptLine* Line = nullptr;
};

// Opens the dialog for the call and gives back the token text it built, ""
// when it was cancelled.
using Bridge = std::function<std::string(const BridgeCall&)>;

struct BridgeRow {
  std::vector<int> Kinds;
  Bridge Run;
};

// Whether kind 1 … 154 has a bridge.
bool HasBridge(int kind);

// Runs the bridge of call.Kind: the line the accepted dialog made (its kind,
// display text and fields), or nothing when the dialog was cancelled or the
// kind has no bridge.
std::optional<script::ScriptLine> RunBridge(const BridgeCall& call);

}  // namespace editor::commands
