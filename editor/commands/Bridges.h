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
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "editor/commands/DialogEngine.h"
#include "editor/script/ScriptLines.h"
#include "forms/Forms.h"

namespace editor {
class MainLink;
}
namespace foundation {
class TBrisEncryption;
struct TSettingsRec;
}  // namespace foundation

namespace editor::commands {

// The script editor's text-file mode as the Load Text File dialog offers it
// ("Edit In &Scripting Editor", shown only when the script editor opened the
// dialog and is not editing a text file already).
struct TextFileEditing {
  // Takes the typed path (trimmed) of an existing file; the dialog then ends
  // as cancelled and the editor switches to the file.
  std::function<void(const std::string& typedPath)> Edit;
  // The path the dialog shows when it opens on the return from the mode;
  // empty otherwise.
  std::string Path;
};

struct BridgeCall {
  forms::Owner Owner;
  // The main window's services, for the dialogs that need them (the program
  // cache, the settings); null on a test host that gives none.
  MainLink* Link = nullptr;
  // The kind chosen in the command list, or the kind of the line modified.
  int Kind = 0;
  // The line being modified; null for a new line.
  const script::ScriptLine* Line = nullptr;
  // The cipher and keys of the dialogs that encipher a secret; when null, a
  // cipher of the call's own with the settings of Link.
  foundation::TBrisEncryption* Cipher = nullptr;
  const foundation::TSettingsRec* Settings = nullptr;
  // Set by the script editor for the Load Text File dialog.
  const TextFileEditing* TextFile = nullptr;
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

// Runs the bridge of call.Kind and gives back the token text its dialog
// built as it stands, "" when the dialog was cancelled or the kind has no
// bridge (the direct editor puts the text into its memo unparsed).
std::string BridgeToken(const BridgeCall& call);

// ---- Rows for the dialogs of the engine ------------------------------------
//
// Every engine dialog opens the same way:
//   1. the dialog is made (by default D(call.Owner));
//   2. its controls go to its defaults;
//   3. a new line checks the choice whose token makes a line of call.Kind;
//      an existing line reopens the line's fields (PresetFromToken; a line
//      in an older form of a token is read as the form the dialog builds);
//   4. the row's own presets;
//   5. the modal show; the row gives back TokenText ("" after Cancel).
// The kind the user ends with is the dialog's, not call.Kind: RunBridge
// makes the line from the token.
//
//   rows.push_back(DialogRow<TDoSwap>({14}));
//   rows.push_back(DialogRow<TDoSystemCommand>({18, 19, 20, 21, 22, 23, 38},
//       [](TDoSystemCommand& d, const BridgeCall& call) {
//         if (!call.Line) d.CurrentWin.SetChecked(true);
//       }));
//
// `presets` are the row's own (step 4); `make` makes the dialog and sets its
// mode fields (step 1); `token` is what an ended show gives back (by default
// TokenText).
template <class D>
using DialogPresets = std::function<void(D&, const BridgeCall&)>;
template <class D>
using DialogMaker = std::function<std::unique_ptr<D>(const BridgeCall&)>;
template <class D>
using DialogToken = std::function<std::string(D&)>;

// Steps 2 and 3; false when the dialog can neither make call.Kind nor
// reopen the line.
bool OpenDialogFor(CommandDialog& dialog, const BridgeCall& call);

// A line made without a dialog: the token that makes a line of `kind` with
// every field blank ("<ENDIF>", "<CLIPP>").
std::string PlainToken(int kind);

template <class D>
BridgeRow DialogRow(std::vector<int> kinds, DialogPresets<D> presets = {}, DialogMaker<D> make = {},
                    DialogToken<D> token = {}) {
  return {std::move(kinds), [presets = std::move(presets), make = std::move(make),
                             token = std::move(token)](const BridgeCall& call) -> std::string {
            std::unique_ptr<D> dialog;
            if (make) dialog = make(call);
            else if constexpr (std::is_constructible_v<D, forms::Owner>) dialog = std::make_unique<D>(call.Owner);
            if (!dialog || !OpenDialogFor(*dialog, call)) return {};
            if (presets) presets(*dialog, call);
            dialog->ShowModal();
            return token ? token(*dialog) : dialog->TokenText;
          }};
}

}  // namespace editor::commands
