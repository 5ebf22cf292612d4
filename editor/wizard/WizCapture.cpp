/*
 * Translates answers into capture requests and prepares what goes around a recording; nothing here
 * starts one. CapturePlan and CaptureRecord serve the macro that is recorded later, SweepRequest
 * and SweepScript the typed entry before and after its capture.
 */
#include "editor/wizard/WizCapture.h"

#include <vector>

#include "foundation/MacroRec.h"
#include "foundation/TokenFields.h"

namespace editor::wizard {

CaptureRequest CapturePlan(const WizAnswers& answers, std::int64_t stopKey) {
  CaptureRequest r;
  r.Keys = answers.Chosen("P59Yes");
  r.DoubleAlt = answers.Chosen("P59AltKey");
  r.Mouse = answers.Chosen("P60Yes");
  r.RelativeTo = answers.Chosen("P60Screen") ? 1 : answers.Chosen("P60Window") ? 2 : 3;
  r.ClicksOnly = answers.Chosen("P60CapOnly");
  r.WindowSize = false;
  // Choosing "P61Fast" leaves the timing out. Speed is still set then, to 1 unless one of the four
  // buttons below is chosen.
  r.Time = !answers.Chosen("P61Fast");
  r.Speed = answers.Chosen("P61Half")   ? 2
            : answers.Chosen("P61Two")  ? 3
            : answers.Chosen("P61Four") ? 4
            : answers.Chosen("P61Ten")  ? 5
                                        : 1;
  r.StopKey = stopKey;
  r.OwnKey = answers.Index("P3KeyList");
  r.AsProgram = answers.Chosen("P62Specific");
  const int row = answers.Index("P62ProgList");
  const std::vector<std::string> windows = answers.Items("P62ProgList");
  // With no row selected, or a row past the list's end, Window keeps its default.
  if (row >= 0 && static_cast<std::size_t>(row) < windows.size()) r.Window = windows[static_cast<std::size_t>(row)];
  return r;
}

void CaptureRecord(foundation::TMacroRec& macro) {
  macro.Active = 1;
  macro.Scope = foundation::scGlobal;
  macro.Title = "";
  macro.TopmostOnly = 1;
  macro.Script = "";
  macro.ScriptLength = 0;
}

CaptureRequest SweepRequest() {
  CaptureRequest r;
  r.Keys = true;
  r.Mouse = false;
  r.RelativeTo = 1;
  r.ClicksOnly = true;
  r.Time = false;
  r.Macro = 1000;
  return r;
}

std::string SweepScript(std::string_view captured) {
  // The pause token stands first so that it comes before the typing it is meant for. The captured
  // text goes in unchanged, and both tokens must be writable, as their results are used without a
  // check.
  foundation::TokenFields pause = foundation::BlankToken(foundation::TokenId::SpKey);
  pause.SetInt("milliseconds", 50);
  foundation::TokenFields space = foundation::BlankToken(foundation::TokenId::Space);
  return *foundation::WriteToken(pause) + std::string(captured) + *foundation::WriteToken(space);
}

}  // namespace editor::wizard
