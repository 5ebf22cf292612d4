#include "editor/commands/Bridges.h"

#include <algorithm>

#include "editor/commands/TextEditor.h"

namespace editor::commands {

namespace {

const std::vector<BridgeRow>& Table() {
  static const std::vector<BridgeRow> table = [] {
    std::vector<BridgeRow> rows;
    for (BridgeRow& row : TextEditorBridges()) rows.push_back(std::move(row));
    return rows;
  }();
  return table;
}

const BridgeRow* RowOf(int kind) {
  for (const BridgeRow& row : Table())
    if (std::find(row.Kinds.begin(), row.Kinds.end(), kind) != row.Kinds.end()) return &row;
  return nullptr;
}

}  // namespace

bool HasBridge(int kind) { return RowOf(kind) != nullptr; }

std::optional<script::ScriptLine> RunBridge(const BridgeCall& call) {
  const BridgeRow* row = RowOf(call.Kind);
  if (!row) return std::nullopt;
  const std::string token = row->Run(call);
  if (token.empty()) return std::nullopt;
  script::ScriptList made;
  script::BuildTheScript(made, token, true);
  if (made.Lines.size() != 1) return std::nullopt;
  return std::move(made.Lines.front());
}

}  // namespace editor::commands
