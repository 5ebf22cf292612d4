// Importing a keyboard-macro file (.KQ2) in the real editor beside the real
// LoomRun: the record sent through the clipboard becomes a macro whose hot
// key pastes its text into a terminal; a damaged file is told of.
#include "tests/e2e/E2EFixture.h"

#include "foundation/ImportRecords.h"

namespace {

class ImportE2E : public LoomRunE2E {
 protected:
  // A terminal running `cat > file` whose Ctrl+V pastes the clipboard, as
  // the pasting programs of a desktop do.
  platform::Hwnd PastingTerminal(const std::string& file) {
    const std::string title = "Keyloom E2E Paste " + std::to_string(::getpid());
    if (Spawn({"xterm", "-T", title, "-xrm", "XTerm*VT100.translations: #override Ctrl<Key>v: insert-selection(CLIPBOARD)",
               "-e", "sh", "-c", "exec cat > '" + file + "'"}) <= 0)
      return platform::kNoWindow;
    const platform::Hwnd term = WindowNamed("^" + title + "$");
    if (term != platform::kNoWindow) Activate(term);
    return term;
  }
};

TEST_F(ImportE2E, AKeyquillMacroSentThroughTheClipboardPastesItsText) {
  if (!Installed("xterm")) GTEST_SKIP() << "no xterm to paste into";
  foundation::TKeyquillRec rec;
  rec.Nickname = "Pasted";
  rec.Activation = HotKeyCode("Ctrl+Alt+P");
  rec.Scope = foundation::scGlobal;
  rec.Active = 1;
  rec.ClipboardFlag = 1;
  rec.Script = "pasted from the old file";
  const auto bytes = rec.Encode();
  std::ofstream(home_.File("OLD.KQ2"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));

  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  const std::size_t before = Records();
  Activate(editor);
  // "&Import Macros" and "&Import Text File" share their letter: the first comes first.
  Key("alt+f");
  Key("i");
  Key("Return");
  const platform::Hwnd dialog = WindowNamed("^Import Macros$");
  ASSERT_NE(dialog, platform::kNoWindow) << "no import dialog";
  Activate(dialog);
  Key("alt+p");
  const platform::Hwnd files = WindowNamed("^Import Keyloom Files$");
  ASSERT_NE(files, platform::kNoWindow) << "no file dialog";
  Activate(files);
  Type(home_.File("OLD.KQ2").c_str());
  Key("Return");
  const auto closed = [&] {
    return testing_x11::WaitFor([&] { return WindowNamed("^Import Keyloom Files$", 0) == platform::kNoWindow; },
                                kWaitMs);
  };
  if (!closed()) {
    // On a busy machine the file dialog's completer, shown late, can take
    // the Return for the folder it completed: the dialog then shows that
    // folder with the name field empty, and the user types the name again.
    Type("OLD.KQ2");
    Key("Return");
    ASSERT_TRUE(closed()) << "the file dialog took neither the path nor the name";
  }
  Activate(dialog);
  Key("alt+a");
  Shot("import-listed");
  Key("alt+o");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "nothing was imported";
  const foundation::TMacroRec made = RecordOf(static_cast<int>(before + 1));
  EXPECT_EQ(made.Nickname.View(), "Pasted");
  EXPECT_EQ(made.Script, "<BEGCLIP>pasted from the old file<ENDCLIP><CLIPP>");

  const std::string file = home_.File("pasted.txt");
  ASSERT_NE(PastingTerminal(file), platform::kNoWindow);
  // LoomRun re-reads the file and grabs the new key; a probe of the key
  // while it grabs would take the grab from it, so the probe comes after.
  testing_x11::WaitFor([] { return false; }, 2000);
  ASSERT_TRUE(WaitHeld(XK_p, true)) << "LoomRun did not take the imported macro's key";
  Key("ctrl+alt+p");
  testing_x11::WaitFor([] { return false; }, 1500);
  Key("Return");
  testing_x11::WaitFor([&] { return ReadText(file).find('\n') != std::string::npos; }, kWaitMs);
  Shot("import-pasted");
  EXPECT_EQ(ReadText(file), "pasted from the old file\n");
}

// A damaged keyboard-macro file imported in the real editor with the pointer:
// the dialog tells of the record that holds no macro and of the piece of one
// at the end, the run of boxes about a key taken earlier in the same import
// stops when the user says so, and what is stored has its fields in range.
TEST_F(ImportE2E, ADamagedFileIsToldOfAndItsRunOfBoxesCanBeStopped) {
  for (const char* tool : {"xdotool", "xwininfo", "xprop"})
    if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
  std::string bytes;
  const auto add = [&](const foundation::TKeyquillRec& rec) {
    const auto b = rec.Encode();
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  };
  foundation::TKeyquillRec wild;
  wild.Nickname = "Wild";
  wild.Activation = HotKeyCode("Ctrl+Alt+W");
  wild.Scope = 65535;
  wild.Active = 255;
  wild.ScriptLength = 65535;
  wild.Script = "wild";
  add(wild);
  bytes.append(foundation::kKeyquillRecSize, '\xFF');
  for (const char* name : {"One", "Two", "Three"}) {
    foundation::TKeyquillRec same;
    same.Nickname = name;
    same.Activation = HotKeyCode("Ctrl+Alt+N");
    same.Scope = foundation::scGlobal;
    same.Active = 1;
    same.Script = name;
    add(same);
  }
  bytes += "a piece of a record";
  std::ofstream(home_.File("DAMAGED.KQ2"), std::ios::binary) << bytes;

  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  const std::size_t before = Records();
  Activate(editor);
  Key("alt+f");
  Key("i");
  Key("Return");
  const platform::Hwnd dialog = WindowNamed("^Import Macros$");
  ASSERT_NE(dialog, platform::kNoWindow) << "no import dialog";
  Activate(dialog);
  // The middle of a button of the dialog, by its designed bounds.
  const auto button = [&](int left, int top, int width) {
    const auto framed = FrameOf(dialog);
    EXPECT_TRUE(framed);
    return (framed ? framed->Client.topLeft() : QPoint()) + QPoint(At(left + width / 2), At(top + 12));
  };
  Click(button(8, 316, 80));  // "O&pen File"
  const platform::Hwnd files = WindowNamed("^Import Keyloom Files$");
  ASSERT_NE(files, platform::kNoWindow) << "no file dialog";
  Activate(files);
  Type(home_.File("DAMAGED.KQ2").c_str());
  Key("Return");
  const auto closed = [&] {
    return testing_x11::WaitFor([&] { return WindowNamed("^Import Keyloom Files$", 0) == platform::kNoWindow; },
                                kWaitMs);
  };
  if (!closed()) {
    // The completer may take the Return for the folder (see above).
    Type("DAMAGED.KQ2");
    Key("Return");
    ASSERT_TRUE(closed()) << "the file dialog took neither the path nor the name";
  }
  // Each "Warning" box in turn, answered with `keys`.
  const auto answer = [&](const char* keys, const char* what) {
    const platform::Hwnd box = WindowNamed("^Warning$");
    ASSERT_NE(box, platform::kNoWindow) << "no box " << what;
    Activate(box);
    Shot(what);
    Key(keys);
    ASSERT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box); }, kWaitMs)) << what;
  };
  answer("Return", "import-damaged-file");
  Activate(dialog);
  Click(button(94, 316, 80));   // "Select &All"
  Click(button(256, 316, 60));  // "&Ok"
  answer("alt+n", "import-key-taken-stop-the-boxes");
  answer("alt+y", "import-continue-anyway");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 2; }, kWaitMs)) << "not imported";
  EXPECT_EQ(WindowNamed("^Warning$", 1000), platform::kNoWindow) << "a box after the user stopped them";
  const foundation::TMacroRec made = RecordOf(static_cast<int>(before + 1));
  EXPECT_EQ(made.Nickname.View(), "Wild");
  EXPECT_EQ(made.Scope, foundation::scGlobal);
  EXPECT_EQ(made.Active, 1);
  EXPECT_EQ(made.ScriptLength, 4);
  EXPECT_EQ(RecordOf(static_cast<int>(before + 2)).Nickname.View(), "One");
  EXPECT_EQ(Records(), before + 2);
}

// The text import writes one macro after another and asks about some of
// them between the writes; each box changes the window in front, and LoomRun
// reads the file again as it changes. None of that is another program's
// change: the import goes on to its last item.
TEST_F(ImportE2E, ATextImportWhoseBoxesComeBetweenItsWritesAddsEveryItem) {
  std::string text;
  const char* keys[] = {"one", "twotwotwotwo", "three", "fourfourfour", "five", "six"};
  for (const char* k : keys) text += std::string("<ITEM NAME>") + k + "\nItem " + k + "\ncontents of " + k + "\n";
  const std::string file = home_.File("ABBREV.TXT");
  std::ofstream(file, std::ios::binary) << text;

  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  const std::size_t before = Records();
  Activate(editor);
  Key("alt+f");
  Key("i");
  Key("i");
  Key("Return");
  const platform::Hwnd notice = WindowNamed("^Notice$");
  ASSERT_NE(notice, platform::kNoWindow) << "no notice of the import";
  Activate(notice);
  Key("Return");
  const platform::Hwnd files = WindowNamed("^Text File Import$");
  ASSERT_NE(files, platform::kNoWindow) << "no file dialog";
  Activate(files);
  Type(file.c_str());
  Key("Return");
  const auto closed = [&] {
    return testing_x11::WaitFor([&] { return WindowNamed("^Text File Import$", 0) == platform::kNoWindow; },
                                kWaitMs);
  };
  if (!closed()) {
    // The completer may take the Return for the folder (see above).
    Type("ABBREV.TXT");
    Key("Return");
    ASSERT_TRUE(closed()) << "the file dialog took neither the path nor the name";
  }
  // Each box is answered as it comes (Yes: go on showing them); the boxes
  // of the long keys come between the writes.
  int boxes = 0;
  while (Records() < before + std::size(keys)) {
    platform::Hwnd box = platform::kNoWindow;
    testing_x11::WaitFor(
        [&] {
          box = WindowNamed("^Error$", 0);
          return box != platform::kNoWindow || Records() == before + std::size(keys);
        },
        kWaitMs);
    if (box == platform::kNoWindow) break;
    ASSERT_LT(++boxes, 3) << "a box the import does not raise";
    Activate(box);
    Key("Return");
    ASSERT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box); }, kWaitMs));
  }
  EXPECT_EQ(boxes, 2);
  ASSERT_EQ(Records(), before + std::size(keys)) << "the import stopped halfway";
  EXPECT_EQ(RecordOf(static_cast<int>(before + std::size(keys))).Nickname.View(), "Item six");
  EXPECT_EQ(WindowNamed("^Error$", 500), platform::kNoWindow) << "a box after the last item";
}

}  // namespace
