// The player's walk over arbitrary script bytes on the simulated desktop:
// whatever the text, the play ends without a fault, and the text-variable
// expansion keeps its limits.
//
// Some commands reach past the simulated desktop to this machine's files
// (file operations, saving the clipboard, the macro file) or build any text
// into a variable that a reference then plays. Inputs holding one of those
// anywhere are skipped: a fuzzer must never delete or move real files.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/ShortString.h"
#include "forms/Context.h"
#include "foundation/ProgramContext.h"
#include "foundation/TokenGrammar.h"
#include "platform/sim/SimDesktop.h"
#include "player/Player.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The user answers every window at once.
class AnsweringHost final : public forms::Host {
 public:
  forms::ModalResult ShowModal(forms::Form&) override { return forms::mrOk; }
  forms::ModalResult MessageBox(const forms::MessageBoxRequest&, forms::Form*) override { return forms::mrOk; }
  std::optional<std::string> OpenFile(const forms::FileDialog&, forms::Form*) override { return {}; }
  std::optional<std::string> SaveFile(const forms::FileDialog&, forms::Form*) override { return {}; }
  std::optional<std::string> SelectFolder(const forms::FolderDialog&, forms::Form*) override { return {}; }
  std::optional<forms::FontSpec> ChooseFont(const forms::FontDialog&, forms::Form*) override { return {}; }
};

QApplication& Application() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

bool StaysOnTheDesktop(std::string_view text) {
  using foundation::TokenFamily;
  for (std::size_t pos = text.find('<'); pos != std::string_view::npos; pos = text.find('<', pos + 1)) {
    const foundation::TokenMatch m = foundation::MatchToken(text, pos);
    if (!m) continue;
    switch (m.Def->Family) {
      case TokenFamily::NamedKey:
      case TokenFamily::KeyEvent:
      case TokenFamily::Mouse:
      case TokenFamily::Timing:
      case TokenFamily::Repeat:
      case TokenFamily::Condition:
      case TokenFamily::ScriptControl:
      case TokenFamily::Prompt:
      case TokenFamily::DateTime:
      case TokenFamily::Window:
      case TokenFamily::Wait:
        continue;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Application();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!StaysOnTheDesktop(text)) return 0;
  // Repeats end when their count or the user says so: an "until" repeat
  // whose variable never matches, or counts of 9999 nested, would run for
  // ever, and a folder repeat walks the real disk. Those stay out; one
  // counted repeat stays in, and the user aborts it after a minute.
  std::size_t repeats = 0;
  for (std::size_t at = text.find("<REP"); at != std::string_view::npos; at = text.find("<REP", at + 1)) ++repeats;
  if (text.find("<PROMPTREP>") != std::string_view::npos) ++repeats;
  if (repeats > 1 || text.find("<REP3:06") != std::string_view::npos || text.find("<REP3:07") != std::string_view::npos)
    return -1;

  platform::sim::Desktop desktop;
  platform::sim::Program& run = desktop.AddProgram("LOOMRUN.EXE");
  AnsweringHost host;
  forms::Context forms(run, host);
  foundation::TProgramContext program(run.Profile(), "/nonexistent", forms.Screen());
  player::TPlayer player(forms, program);
  player.State.TextVariables[1] = "%T1%<ENTER>";  // refers to itself
  player.State.TextVariables[2] = std::string(300, 'w');
  player.State.IntegerVariables[3] = -2147483647 - 1;
  player.State.DecimalVariables[4] = 1e300;
  // Every key takes a millisecond, so a long play reaches the abort.
  player.State.KeystrokeDelayOn = true;
  player.State.KeystrokeDelay = 1;
  desktop.At(60000, [&player] { player.RequestAbort(); });

  player.DoMacro(text, 2, 1, 1, true, true, 5);

  base::ShortString<30> title(text.substr(0, 30));
  player.ProcessStringVar(title);
  Check(title.Length() <= 30);
  const std::string expanded = player.ProcessAnsiStringVar(text);
  if (text.find("%T") == std::string_view::npos) Check(expanded == text);
  return 0;
}
