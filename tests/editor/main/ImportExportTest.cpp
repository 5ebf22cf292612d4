// "Import Macros" and "Export Macros" from the main window's File menu, on
// the simulated desktop: files made field by field → the records appended
// to the open file, the boxes and what LoomRun is told; a selection with a
// menu → the new file's records.
#include "editor/main/ImportExport.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "editor/main/MacroList.h"
#include "editor/main/MailLogDialogs.h"
#include "editor/main/OptionsDialogs.h"
#include "editor/main/OutputDialog.h"
#include "editor/main/TextImport.h"
#include "foundation/ImportRecords.h"
#include "foundation/MacroStore.h"
#include "foundation/SyncRec.h"
#include "hook/GlobData.h"
#include "hook/HookLibrary.h"
#include "tests/editor/main/ImportFiles.h"
#include "tests/editor/main/MainWinFixture.h"

namespace editor {
namespace {

using namespace foundation;

// Builds an enabled popup-menu macro whose items are record numbers, not names. Records count from
// 1 in these tests, so {2, 4, 3} means the second, fourth and third record of whichever file the
// menu ends up in. The slots past MenuCount stay as Macro left them, and the item list must fit
// the MenuItems array.
TMacroRec Menu(std::string_view nickname, int activation, std::string_view options, std::vector<int> items) {
  TMacroRec m = Macro(nickname, activation, options, true, scPopupMenu);
  m.IconName = "MENU";
  m.MenuCount = static_cast<std::uint16_t>(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) m.MenuItems[i] = static_cast<std::uint16_t>(items[i]);
  return m;
}

// Adds the import's view to the main window fixture: one helper drives the dialog, and the others
// read back the stored records, the boxes, the codes sent to LoomRun and the lock file. The tests
// compare plain strings, so a failure prints the whole difference at once.
class ImportExportTest : public EditorMainWinTest {
 protected:
  // What the records from `from` on hold: nickname, activation text, script.
  std::vector<std::string> AddedSince(std::size_t from) {
    // `from` is the record count taken before the import. With 6 records beforehand, the loop
    // starts at record 7, the first appended one, and returns nothing if the file did not grow.
    std::vector<std::string> added;
    for (std::size_t n = from + 1; n <= Records(); ++n) {
      const TMacroRec r = Record(static_cast<int>(n));
      added.push_back(r.Nickname.Str() + "|" + ActivationText(r.Activation, r.Snipword.View()) + "|" + r.Script);
    }
    return added;
  }
  std::vector<std::string> Boxes() {
    // The texts come in the order shown and reach back to the last ClearMessages, so a loop over
    // cases has to clear before each case.
    std::vector<std::string> boxes;
    for (const auto& m : host.Messages()) boxes.push_back(m.Text);
    return boxes;
  }
  static bool HeardCode(const Told& told, TRunCommand code) {
    // Each message is compared with one built from the wanted code and the message's own argument,
    // so the argument always matches and the code alone decides.
    return std::any_of(told.begin(), told.end(), [&](const auto& t) { return t == Code(code, t.second); });
  }
  bool LockFree() {
    const std::string bytes = folder.Read("MY MACROS.KLN");
    // The state is read from the lock file's bytes on disk rather than from the editor's memory. A
    // file that does not decode as a sync record counts as not free.
    const auto rec = TSyncRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return rec && rec->State == ssFree;
  }
  // Picks "&Import Macros": the dialog opens `file`, `choose` selects rows,
  // then OK; a dialog OK left open is cancelled.
  TMyImport* Import(const std::string& file, const std::function<void(TMyImport&)>& choose) {
    // The tests use this pointer only as a sign that the dialog appeared. It stays null if the
    // menu pick opens no import dialog.
    TMyImport* seen = nullptr;
    // The handler has to be in place before the menu pick below, because the pick runs the dialog
    // to its end. The open-file answer is set inside it, before the OpenFile click that asks for
    // it.
    host.OnModal<TMyImport>([&](TMyImport& d) {
      seen = &d;
      host.OnOpenFile([&](const forms::FileDialog& f) -> std::optional<std::string> {
        EXPECT_EQ(f.Title + " " + f.Filter,
                  "Import Keyloom Files Keyloom (*.KLX)|*.KLX|Keyquill (*.KQ2)|*.KQ2|Snipwords (*.SNP)|*.SNP");
        return folder.File(file);
      });
      EXPECT_FALSE(d.OkButton.Enabled());
      d.OpenFile.Click();
      choose(d);
      if (d.OkButton.Enabled()) d.OkClick();
      // An import that did not go through leaves the dialog up. Without this result the modal run,
      // and with it the menu pick, would have no end.
      if (!d.Imported) d.SetModalResult(forms::mrCancel);
    });
    EXPECT_TRUE(editor->MacroMenu.Pick("&File|&Import Macros"));
    return seen;
  }
};

TEST_F(ImportExportTest, ImportedFilesBecomeMacrosOfTheOpenFile) {
  WriteMacros({Macro("bold", Key("Ctrl+B"))});
  // The lock is taken for the import and given back on every road out.
  Setting("Network", "Network Mode", "Yes");
  // The text alone is under the 5,000 limit, but a clipboard script is stored between <BEGCLIP>
  // and <ENDCLIP><CLIPP>, which add 25 characters: 4990 + 25 = 5015. This checks that the limit is
  // applied to the converted script and not to the length in the file.
  const std::string tooLong(4990, 'x');
  struct Case {
    const char* Name;
    std::string File;
    std::string Bytes;
    std::vector<forms::ModalResult> Answers;
    std::vector<std::string> Added;
    std::vector<std::string> Boxes;
    // Runs after the rows are selected and before OK, the moment at which a file can change
    // between being listed and being read.
    std::function<void()> BeforeOk = {};
  };
  // The cases run in order against one open file, so what an early case adds is still there for
  // the later ones. In the first, Ctrl+B belongs to "bold": OK closes the box that says so, and
  // Yes to the closing question lets the other two in. The second answers No at that point, and
  // even its record without a clash stays out. Codes such as 9999 and 30000 are stored as no
  // activation and read "None".
  const std::vector<Case> cases = {
      {"a hot key the file uses is left out after Yes", "OLD.KQ2",
       FileOf(std::vector{Kq2("dup", Key("Ctrl+B"), "d"), Kq2("clip", Key("Ctrl+Q"), "abc", true),
                          Kq2("odd", 9999, "o")}),
       {forms::mrOk, forms::mrYes},
       {"clip|Ctrl+Q|<BEGCLIP>abc<ENDCLIP><CLIPP>", "odd|None|o"},
       {"A Global Hot Key for Ctrl+B already exists.  This macro will not be imported.",
        std::string(kExcludedText)}},
      {"and nothing at all after No", "OLD.KQ2", FileOf(std::vector{Kq2("dup", Key("Ctrl+B"), "d"), Kq2("q", 81, "q")}),
       {forms::mrOk, forms::mrNo},
       {},
       {"A Global Hot Key for Ctrl+B already exists.  This macro will not be imported.",
        std::string(kExcludedText)}},
      {"an abbreviation file in lower case", "words.snp", FileOf(std::vector{Snp("addr", "1 Main St")}), {},
       {"|addr|1 Main St"}, {}},
      {"a script that outgrows a macro is refused, the others come", "LONG.KQ2",
       FileOf(std::vector{Kq2("long one", 30000, tooLong, true), Kq2("short", 30000, "s", true)}),
       {},
       {"short|None|<BEGCLIP>s<ENDCLIP><CLIPP>"},
       {"The macro \"long one\" cannot be imported: its script would not fit the 5,000 character limit as a "
        "Keyloom script."}},
      {"no file type of ours", "OLD.TXT", "text", {}, {}, {std::string(kImportTypeText)}},
      {"a file that went short after it was listed keeps what came before", "CUT.KQ2",
       FileOf(std::vector{Kq2("first", 30000, "1"), Kq2("second", 30000, "2")}),
       {},
       {"first|None|1"},
       {std::string(kImportReadText)},
       [this] { folder.Write("CUT.KQ2", FileOf(std::vector{Kq2("first", 30000, "1")})); }},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    folder.Write(c.File, c.Bytes);
    const std::size_t before = Records();
    host.ClearMessages();
    // Queued answers are used in the order the boxes appear, so each list has to follow the order
    // of its case's expected boxes.
    for (forms::ModalResult a : c.Answers) host.QueueAnswer(a);
    // Drops the codes sent so far, so that the check after the import sees only what the import
    // itself caused.
    Heard();
    const TMyImport* d = Import(c.File, [&](TMyImport& dialog) {
      dialog.SelectAll.Click();
      if (c.BeforeOk) c.BeforeOk();
    });
    ASSERT_TRUE(d);
    EXPECT_EQ(AddedSince(before), c.Added);
    EXPECT_EQ(Boxes(), c.Boxes);
    // Whatever reached the file, LoomRun reads it whole once the import ran.
    EXPECT_EQ(HeardCode(Heard(), TRunCommand::ReloadAll), !c.Added.empty());
    EXPECT_EQ(editor->List().Rows(), static_cast<int>(Records()));
    EXPECT_TRUE(LockFree());
  }
}

// Damaged files as they come: records that hold no macro and a piece of a
// record at the end are told of when the file is opened and never stored;
// every field of what is stored is in its range. A key that a macro taken
// earlier in the same import has is taken too, and the user may stop the run
// of boxes that says so.
TEST_F(ImportExportTest, DamagedFilesAreToldOfAndNothingOutOfRangeIsStored) {
  // With these two settings in place, the .KQ2 and .SNP rows below expect case 3 and keep 1,
  // although their records are made without either value.
  Setting("Snipwords", "Case Sensative", "2");
  Setting("Snipwords", "No Remove", "Yes");
  WriteMacros({Macro("bold", Key("Ctrl+B"))});
  TKeyquillRec wild = Kq2("wild", Key("Ctrl+Q"), "abc");
  // 65535 is the largest value the 16-bit length can hold, while the script has 3 characters. The
  // stored record must show 3, so the length has to come from the text that was found and not from
  // the field.
  wild.ScriptLength = 65535;
  wild.Active = 255;
  wild.Scope = 65535;
  wild.SchedHour = 99;
  TSnpFileRec wildWord = Snp("addr", "1 Main St");
  wildWord.Active = 255;
  wildWord.ScriptLength = 65535;
  TMacroRec wildMacro = Macro("wild", Key("Ctrl+W"), "btw");
  wildMacro.Script = "x";
  wildMacro.ScriptLength = 65535;
  wildMacro.Active = 255;
  wildMacro.Scope = 65535;
  // Case 99 and keep 7 are outside their ranges. The expected row shows 2 and 2, not the 3 and 1
  // of the other two file types, so a macro file's bad values are not replaced in the same way.
  wildMacro.SnipCase = 99;
  wildMacro.SnipKeep = 7;
  // Each string has the size of exactly one record, so it is read as a whole but damaged record.
  // The 5 bytes of "piece" added after it below are too few for a record and count as the partial
  // one.
  const std::string kq2Junk(kKeyquillRecSize, '\xFF'), snpJunk(kSnpFileRecSize, '\xFF');
  // Four records want Ctrl+N and no stored macro has it. n1 takes the key, n2 brings the first box
  // and Yes goes on, n3 brings the second and No stops the run, so n4 is left out without a box.
  // The last Yes, to the closing question, keeps n1. A lone clash, as in the test above, has no
  // question about going on and is answered with OK.
  std::vector<TKeyquillRec> oneKey;
  for (const char* name : {"n1", "n2", "n3", "n4"}) oneKey.push_back(Kq2(name, Key("Ctrl+N"), name));
  const std::string taken = "A Global Hot Key for Ctrl+N already exists.  This macro will not be imported.";
  struct Case {
    const char* Name;
    std::string File;
    std::string Bytes;
    std::vector<forms::ModalResult> Answers;
    std::vector<std::string> Added;  // nickname|activation|scope|active|script length|case|keep|script
    std::vector<std::string> Boxes;
  };
  // The file keeps growing from case to case, so each case with hot keys uses one of its own:
  // Ctrl+Q, Ctrl+W, Ctrl+N. A key used twice would bring a clash box the case does not expect. One
  // damaged record has a fixed text, and two are told of with their number.
  const std::vector<Case> cases = {
      {"a keyboard-macro record of 0xFF and a piece of one", "DAMAGED.KQ2", FileOf(std::vector{wild}) + kq2Junk + "piece",
       {},
       {"wild|Ctrl+Q|1|1|3|3|1|abc"},
       {std::string(kImportDamagedOneText) + "\n\n" + std::string(kImportPartialText)}},
      {"two abbreviation records of 0xFF", "DAMAGED.SNP", FileOf(std::vector{wildWord}) + snpJunk + snpJunk,
       {},
       {"|addr|1|1|9|3|1|1 Main St"},
       {"The import file holds 2 damaged macros.  They have been left out."}},
      {"a macro file record out of range", "WILD.KLX", testsupport::MacroFileBytes({wildMacro}), {},
       {"wild|Ctrl+W|1|1|1|2|2|x"}, {}},
      {"no whole record", "SHORT.SNP", std::string(100, 'x'), {}, {},
       {std::string(kImportPartialText), std::string(kNothingFlaggedText)}},
      {"four records on one new key: the run of boxes stopped", "ONEKEY.KQ2", FileOf(oneKey),
       {forms::mrYes, forms::mrNo, forms::mrYes},
       {"n1|Ctrl+N|1|1|2|3|1|n1"},
       {taken + "\n\n" + std::string(kImportMoreText), taken + "\n\n" + std::string(kImportMoreText),
        std::string(kExcludedText)}},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    folder.Write(c.File, c.Bytes);
    const std::size_t before = Records();
    host.ClearMessages();
    for (forms::ModalResult a : c.Answers) host.QueueAnswer(a);
    ASSERT_TRUE(Import(c.File, [](TMyImport& d) { d.SelectAll.Click(); }));
    std::vector<std::string> added;
    for (std::size_t n = before + 1; n <= Records(); ++n) {
      const TMacroRec r = Record(static_cast<int>(n));
      // Scope, active flag, length, case and keep are compared as numbers, so a value that slipped
      // through unchanged, such as 65535, shows up in the failure text.
      added.push_back(r.Nickname.Str() + "|" + ActivationText(r.Activation, r.Snipword.View()) + "|" +
                      std::to_string(r.Scope) + "|" + std::to_string(r.Active) + "|" +
                      std::to_string(r.ScriptLength) + "|" + std::to_string(r.SnipCase) + "|" +
                      std::to_string(r.SnipKeep) + "|" + r.Script);
    }
    EXPECT_EQ(added, c.Added);
    EXPECT_EQ(Boxes(), c.Boxes);
  }
}

TEST_F(ImportExportTest, MacrosAppendedTogetherMatchMacrosAppendedOneByOne) {
  // The import appends its macros in one write; what it leaves must be what
  // the main window's append leaves for each in turn: icons found or
  // corrected, long titles, menus, schedules.
  std::filesystem::create_directory(folder.File("Icons"));
  // The one icon file that exists. The records below name this file, a missing one and a path that
  // leads out of the Icons folder, so both a kept and a corrected name are covered.
  folder.Write("Icons/STAR.ICO", "icon");
  WriteMacros({Macro("here", Key("Ctrl+B"))});
  Start();
  TMacroRec global = Macro("global", Key("Ctrl+Q"));
  global.Script = "<BEGCLIP>abc<ENDCLIP><CLIPP>";
  global.IconName = "STAR.ICO";
  TMacroRec window = Macro("window", acNone, {}, false, scWindow);
  window.Title = "A window title longer than twenty";
  window.TopmostOnly = 1;
  window.IconName = "GONE.ICO";
  TMacroRec word = Macro("word", acSnipword, "addr");
  word.SnipCase = 3;
  word.SnipKeep = 1;
  word.IconName = "../KLOOM.INI";
  TMacroRec timed = Macro("timed", acTimedMacro);
  timed.SchedKind = 2;
  timed.SchedHour = 7;
  timed.SchedMinute = 30;
  timed.LastModified = 46000.5;
  // The menu names records 7 and 8 by number. Both copies have to hold the same two numbers,
  // because the comparison below is byte for byte.
  const std::vector<TMacroRec> recs = {global, window, word, timed, Menu("menu", Key("Ctrl+M"), "YNNY", {7, 8})};
  const int k = static_cast<int>(recs.size());
  const int count = editor->MacroCount();
  Heard();
  ASSERT_EQ(editor->AppendNewMacros(recs), k);
  const Told together = Heard();
  // The qualified name calls the base class version directly and not the editor's own override, so
  // the same records go in a second time by the slower road.
  ASSERT_EQ(editor->MainLink::AppendNewMacros(recs), k);  // each through AppendNewMacro
  const Told oneByOne = Heard();

  const std::string bytes = folder.Read("MY MACROS.KLX");
  // The file is nothing but records of one size, so its length proves the count: those there
  // before plus two sets of k.
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(count + 2 * k) * kMacroRecSize);
  const std::size_t length = static_cast<std::size_t>(k) * kMacroRecSize;
  // Records count + 1 to count + k are the joint append, and the next k are the single ones.
  // Comparing raw bytes also covers fields that no line here names.
  EXPECT_EQ(bytes.substr(MacroRecOffset(count + 1), length), bytes.substr(MacroRecOffset(count + k + 1), length));
  // The same codes, LoomRun's record numbers k further on.
  Told shifted = together;
  for (auto& [code, arg] : shifted)
    if (code == static_cast<platform::WParam>(TRunCommand::ReadRecord)) arg += k;
  // Besides the codes and their arguments, this fixes their order and number: the joint append may
  // not merge or reorder what the single appends send.
  EXPECT_EQ(oneByOne, shifted);
  // Two empty lists would be equal as well, so the comparison above means something only if codes
  // were sent.
  ASSERT_FALSE(together.empty());
  hook::TGlobData pushed;
  // Fetches the table the hook library holds. The loop checks it beside the editor's own, since an
  // append has to bring both up to date.
  library->KlxGetGlob(pushed);
  EXPECT_EQ(pushed.Get(hook::gd::MacroCount), count + 2 * k);
  for (int i = 1; i <= k; ++i) {
    SCOPED_TRACE(i);
    const int a = count + i, b = count + k + i;
    // The cast gives both pointers one type. Without it the element type of the braced list could
    // not be deduced.
    for (const hook::TGlobData* table : {&editor->Table(), static_cast<const hook::TGlobData*>(&pushed)}) {
      EXPECT_EQ(table->Get(hook::gd::MacroScope, a), table->Get(hook::gd::MacroScope, b));
      EXPECT_EQ(table->Get(hook::gd::MacroScopeText, a), table->Get(hook::gd::MacroScopeText, b));
      EXPECT_EQ(table->Get(hook::gd::MacroTopmostOnly, a), table->Get(hook::gd::MacroTopmostOnly, b));
      EXPECT_EQ(table->Get(hook::gd::MacroActivation, a), table->Get(hook::gd::MacroActivation, b));
      EXPECT_EQ(table->Get(hook::gd::MacroEnabled, a), table->Get(hook::gd::MacroEnabled, b));
    }
    const auto& summaries = editor->Program().Settings.Macros;
    // The summaries count from 0 and the records from 1, hence the - 1.
    EXPECT_EQ(summaries[static_cast<std::size_t>(a - 1)], summaries[static_cast<std::size_t>(b - 1)]);
    EXPECT_EQ(editor->Store().Icon(a), editor->Store().Icon(b));
  }
  // The first appended record keeps STAR.ICO because the file is there. The second asked for
  // GONE.ICO and falls back to "MAIN".
  EXPECT_EQ(editor->Store().Icon(count + 1).Kind, TMacroIcon::File);
  EXPECT_EQ(Record(count + 2).IconName, "MAIN");
}

TEST_F(ImportExportTest, TheFileHoldsAtMost500Macros) {
  std::vector<TMacroRec> many;
  // The open file holds five records besides those written here, so it starts at 498 and has room
  // for two more. Five rows are selected below: 498 + 5 = 503, which is why the box speaks of the
  // last 3.
  for (int i = 0; i < 493; ++i) many.push_back(Macro("m" + std::to_string(i), acNone));
  WriteMacros(many);
  // 501 records: 500 listed, with a warning.
  folder.Write("MANY.SNP", FileOf(std::vector<TSnpFileRec>(501, Snp("w", "x"))));
  Start();
  Import("MANY.SNP", [&](TMyImport& d) {
    EXPECT_EQ(d.ListBox1.Count(), 500);
    for (int row = 0; row < 5; ++row) d.ListBox1.SetSelected(row, true);
    // The warning about the cut list came up when the file was opened, before this callback runs.
    // The two answers are therefore for the capacity box and the closing question.
    host.QueueAnswer(forms::mrOk);
    host.QueueAnswer(forms::mrYes);
  });
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         std::string(kImportListCutText),
                         "The maximum capacity of macros per file will be exceeded. The last 3 macros selected will "
                         "not be imported.",
                         std::string(kExcludedText)}));
  // Exactly full: the two that fit were stored, so going over the limit does not cancel the whole
  // import.
  EXPECT_EQ(Records(), 500u);
}

TEST_F(ImportExportTest, MenusTravelWithTheirItems) {
  // The import file: a system macro, two items, one item left behind and a
  // tray menu over the three (records 2, 3, 4).
  folder.Write("MENUS.KLX", testsupport::MacroFileBytes({Macro("sys", 262, {}, true, scSystem), Macro("a", acNone),
                                                          Macro("b", acNone), Macro("left", acNone),
                                                          Menu("menu", Key("Ctrl+M"), "YNNY", {2, 4, 3})}));
  WriteMacros({Macro("here", acNone)});
  Start();
  Heard();
  Import("MENUS.KLX", [&](TMyImport& d) {
    EXPECT_EQ(d.ListBox1.Count(), 4);
    // The system macro is not listed, so rows and records differ by two: row 0 is record 2 (a),
    // row 1 is record 3 (b) and row 3 is record 5 (menu). Row 2, "left", stays behind.
    for (int row : {0, 1, 3}) d.ListBox1.SetSelected(row, true);  // a, b, menu
  });
  // The open file had 6 records, so a, b and the menu become 7, 8 and 9.
  EXPECT_EQ(AddedSince(6), (std::vector<std::string>{"a|None|", "b|None|", "menu|Ctrl+M|"}));
  const TMacroRec menu = Record(9);
  EXPECT_EQ(menu.MenuCount, 2);
  // Items {2, 4, 3} of the import file become {7, 8}: 2 is a and now 7, 4 was not chosen and drops
  // out, 3 is b and now 8. The gap is closed and the freed third slot is 0, so no old number stays
  // behind to point at a stranger.
  EXPECT_EQ(std::vector<int>(menu.MenuItems.begin(), menu.MenuItems.begin() + 3), (std::vector<int>{7, 8, 0}));
  EXPECT_EQ(menu.Category, 0);
  const Told told = Heard();
  // New records alone are not enough for a menu: LoomRun must also be told to build the tray menus
  // again and to show the floating one.
  EXPECT_TRUE(HeardCode(told, TRunCommand::RebuildTrayMenus));
  EXPECT_TRUE(HeardCode(told, TRunCommand::ShowFloatingMenu));

  // Exported again with one of its two items: the menu keeps that one, at its place in the new file.
  std::string target = folder.File("OUT.KLX");
  host.OnSaveFile([&](const forms::FileDialog& f) -> std::optional<std::string> {
    EXPECT_EQ(f.Title + " " + f.Filter, "Save Macro File Keyloom File (*.KLX)|*.KLX");
    return target;
  });
  // The dialog handler holds this list by reference, as the save handler does `target`, so one
  // registration serves all three exports. Both must be set before the menu pick.
  std::vector<int> rows;
  host.OnModal<TMyExport>([&](TMyExport& d) {
    EXPECT_EQ(d.ListBox1.Count(), 4);  // here, a, b, menu: no system macro
    for (int row : rows) d.ListBox1.SetSelected(row, true);
    d.SaveFile.Click();
    // Ends the dialog whatever the export did, since two of the three cases fail and would leave
    // it open.
    d.SetModalResult(forms::mrCancel);
  });
  const struct {
    const char* Name;
    std::vector<int> Rows;
    std::string Target;
    std::vector<std::string> Boxes;
  } exports[] = {
      {"nothing chosen", {}, "OUT.KLX", {std::string(kNoExportText)}},
      {"into a folder that is not there", {1}, "NO/OUT.KLX", {std::string(kExportCreateText)}},
      {"the menu and one item", {3, 1}, "OUT.KLX", {"Export Complete"}},
  };
  for (const auto& e : exports) {
    SCOPED_TRACE(e.Name);
    host.ClearMessages();
    rows = e.Rows;
    target = folder.File(e.Target);
    EXPECT_TRUE(editor->MacroMenu.Pick("&File|E&xport Macros"));
    EXPECT_EQ(Boxes(), e.Boxes);
  }
  // A failed export must not create the missing folder on its way.
  EXPECT_FALSE(std::filesystem::exists(folder.File("NO")));
  const std::string bytes = folder.Read("OUT.KLX");
  ASSERT_EQ(bytes.size(), 2 * kMacroRecSize);
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // The rows were given as {3, 1}, menu first, yet a comes first in the file: records are written
  // in list order, not in the order of selection.
  EXPECT_EQ(TMacroRec::Decode(b).Nickname.Str(), "a");
  const TMacroRec out = TMacroRec::Decode(b + kMacroRecSize);
  EXPECT_EQ(out.Nickname.Str(), "menu");
  EXPECT_EQ(out.MenuCount, 1);
  // a is record 7 in the open file but record 1 in the new one, so the item is renumbered again. b
  // was not exported, which brings the count from 2 down to 1.
  EXPECT_EQ(out.MenuItems[0], 1);
}

TEST_F(ImportExportTest, TheReportHoldsTheListedMacrosInListOrder) {
  TMacroRec secret = Macro("secret", Key("Ctrl+S"));
  // The script carries a password, so the cases that write macro texts can check that it never
  // reaches the report.
  secret.Script = "user<TAB><PASSP:Zx81q>";
  WriteMacros({Macro("zebra", acNone), secret, Macro("apple", acNone)});
  Start();
  std::string target;
  host.OnSaveFile([&](const forms::FileDialog& f) -> std::optional<std::string> {
    EXPECT_EQ(f.Title + " " + f.Filter, "Write Hot Key Definitions to File Text File (*.TXT)|*.TXT");
    return target;
  });
  const struct {
    const char* Name;
    std::vector<bool> Boxes;  // icon, hot key, name, window, schedule, text
    std::string Target;
    std::vector<std::string> Messages;
  } cases[] = {
      {"nothing checked", {false, false, false, false, false, false}, "R.TXT", {std::string(kNothingCheckedText)}},
      {"names and texts", {false, false, true, false, false, true}, "R.TXT", {}},
      {"everything", {true, true, true, true, true, true}, "R.TXT", {}},
      {"a file that cannot be written", {true, true, true, true, true, true}, "NO/R.TXT",
       {std::string(kReportCreateText)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Removes the report of the case before. Otherwise the check that a refused case writes no
    // file would find the old one.
    std::filesystem::remove(folder.File("R.TXT"));
    target = folder.File(c.Target);
    host.ClearMessages();
    ReportChoice choice;
    host.OnModal<TDoOutput>([&](TDoOutput& d) {
      // The order here, in the case's Boxes and in ReportChoice's fields must be the same, because
      // all three are matched by position alone.
      forms::CheckBox* boxes[] = {&d.MacroIcon,   &d.MacroKeys,  &d.MacroName,
                                  &d.MacroWindow, &d.MacroSched, &d.MacroText};
      for (std::size_t i = 0; i < 6; ++i) {
        // Each opening must start with all boxes checked, even after a case that cleared them, so
        // the choice is not carried over.
        EXPECT_TRUE(boxes[i]->Checked());
        boxes[i]->SetChecked(c.Boxes[i]);
      }
      choice = {c.Boxes[0], c.Boxes[1], c.Boxes[2], c.Boxes[3], c.Boxes[4], c.Boxes[5]};
      d.OkButton.Click();
      // With nothing checked, OK shows a box and does not end the dialog, so the test has to close
      // it.
      if (!choice.Any()) d.SetModalResult(forms::mrCancel);
    });
    EXPECT_TRUE(editor->MacroMenu.Pick("&File|O&utput Macro Information"));
    EXPECT_EQ(Boxes(), c.Messages);
    // The cases with a message are the refused ones. They end here, as there is no report to
    // compare.
    if (!c.Messages.empty()) {
      EXPECT_FALSE(std::filesystem::exists(folder.File("R.TXT")));
      EXPECT_FALSE(std::filesystem::exists(folder.File("NO")));
      continue;
    }
    std::string expected;
    // Rows are turned into record numbers through the list, so the expected text follows the order
    // on screen and not the order in the file.
    for (int row = 1; row <= editor->List().Rows(); ++row)
      expected += ReportBlock(Record(editor->List().MacroAt(row)), choice);
    const std::string report = folder.Read("R.TXT");
    EXPECT_EQ(report, expected);
    EXPECT_EQ(report.find("Zx81q"), std::string::npos);
    // zebra is stored before apple, so this holds only if the report follows the sorted list.
    EXPECT_LT(report.find("Name: apple"), report.find("Name: zebra"));
  }
  // The folder holds no half-written sibling of the report.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename().string().find("R.TXT."), std::string::npos) << entry.path();
}

TEST_F(ImportExportTest, ViewLogOfTheEmailOptionsOpensTheSentMailLog) {
  Start();
  std::string caption;
  host.OnModal<TMyEmailOptions>([&](TMyEmailOptions& f) {
    f.ViewLog.Click();
    f.SetModalResult(forms::mrCancel);
  });
  // The log opens from inside the options dialog's handler while that dialog is still up. Both
  // handlers must therefore be set before the pick, and the log has to be closed before the
  // options can be cancelled.
  host.OnModal<TMyEMailLog>([&](TMyEMailLog& v) {
    // Copied while the log is open, because the check runs after both dialogs have ended.
    caption = v.Caption();
    v.OkButton.Click();
  });
  EXPECT_TRUE(editor->MacroMenu.Pick("&Options|&E-Mail Defaults"));
  EXPECT_EQ(caption, "Sent E-Mail Log (" + folder.File("MAILLOG.TXT") + ")");
}

}  // namespace
}  // namespace editor
