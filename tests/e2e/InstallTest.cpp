// Installing again and `make run` on an account in daily use: a fresh home
// without any of our variables gets Keyloom from the install script (the
// programs of this build tree, not built again), uses it (the sample file
// taken at the first run and changed in the editor, a key remapped), and then
// installs again and starts through `make run`'s script: every file of the
// user's is byte for byte what it was, the current file is the same, and no
// file or folder of the user's is open to other users.
#include "tests/e2e/E2EFixture.h"

#include <sys/stat.h>

#include <map>

namespace {

constexpr int kScriptMs = 300000;  // the install copies and strips programs of a sanitizer build

class InstallE2E : public LoomRunE2E {
 protected:
  ~InstallE2E() override { testsupport::EndProgramsStartedWith("HOME=" + user_.Path()); }

  // What a desktop session gives a program: nothing of ours.
  std::vector<std::string> Env() const {
    std::vector<std::string> env = {"HOME=" + user_.Path(), "XDG_RUNTIME_DIR=" + runtime_.Path()};
    for (const char* name : {"DISPLAY", "PATH", "XAUTHORITY", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    return env;
  }
  // A script of the source tree on this build tree; its exit code. What it
  // says on either output goes to its log.
  std::optional<int> Script(const char* name, std::vector<std::string> args) {
    args.insert(args.begin(), {"sh", "-c", "exec \"$0\" \"$@\" 1>&2", "bash",
                               std::string(KEYLOOM_SOURCE) + "/scripts/" + name});
    const pid_t pid = Spawn(std::move(args), logs_.File(std::string(name) + ".txt"), Env());
    return pid > 0 ? WaitExit(pid, kScriptMs) : std::nullopt;
  }
  std::string Build() const {
    return std::filesystem::path(KEYLOOM_LOOMRUN).parent_path().parent_path().string();
  }
  std::string Log(const char* name) const { return ReadText(logs_.File(std::string(name) + ".txt")); }
  std::string Data() const { return user_.Path() + "/.local/share/keyloom"; }
  std::string Config() const { return user_.Path() + "/.config/keyloom"; }
  std::string Bin() const { return user_.Path() + "/.local/bin"; }

  // Every file and folder of the user's data and settings folders: its mode, then its bytes.
  std::map<std::string, std::string> UserFiles() const {
    std::map<std::string, std::string> files;
    for (const std::string& root : {Data(), Config()}) {
      std::error_code ec;
      for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        std::string entry = std::to_string(st.st_mode & 07777) + "\n";
        if (S_ISREG(st.st_mode)) entry += ReadText(it->path().string());
        files[it->path().string()] = entry;
      }
    }
    return files;
  }
  static unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }
  std::string CurrentFile() const {
    const std::string ini = ReadText(Config() + "/KLOOM.INI");
    const std::size_t at = ini.find("Current File=");
    return at == std::string::npos ? std::string() : ini.substr(at + 13, ini.find('\r', at) - at - 13);
  }
  // Ends LoomRun as a log-out does, and the editor with it.
  void End(pid_t loomrun) {
    ASSERT_EQ(::kill(loomrun, SIGTERM), 0);
    EXPECT_EQ(WaitExit(loomrun), 0);
    EXPECT_TRUE(testing_x11::WaitFor([&] { return EditorNow() == platform::kNoWindow; }, kWaitMs));
  }
  // The first-use set-up, asked for at every start until it is done: cancelled.
  void CancelSetUp() {
    const platform::Hwnd setUp = WindowNamed("^Quick Wizard: Set Up The Program For The First Time$");
    if (setUp == platform::kNoWindow) return;
    Activate(setUp);
    Press("Escape");
    EXPECT_TRUE(testing_x11::WaitFor(
        [] { return WindowNamed("^Quick Wizard: Set Up The Program For The First Time$", 0) == platform::kNoWindow; },
        kWaitMs));
  }
  static platform::Hwnd EditorNow() { return WindowNamed("^Keyloom Editor \\(", 0); }
  static void Press(const char* chord) {
    Key(chord);
    testing_x11::WaitFor([] { return false; }, 400);
  }

  testsupport::TempFolder user_, logs_;
};

TEST_F(InstallE2E, InstallingAgainAndMakeRunKeepEveryFileOfTheUsers) {
  // The first install: the programs, the shipped files, and nothing of the user's.
  ASSERT_EQ(Script("install-files", {Build()}), 0) << Log("install-files");
  EXPECT_NE(Log("install-files").find("Start Keyloom from the menu entry \"Keyloom\" or with " + Bin() + "/LoomRun"),
            std::string::npos)
      << Log("install-files");
  const std::string shipped = ReadText(user_.Path() + "/.local/share/keyloom-program/Samples.Klx");
  ASSERT_EQ(shipped, ReadText(std::string(KEYLOOM_SOURCE) + "/assets/Samples.Klx"));
  EXPECT_FALSE(std::filesystem::exists(Data()));
  EXPECT_FALSE(std::filesystem::exists(Config()));

  // The first start from the menu entry's program: the editor comes, asks
  // about the sample file (Yes) and offers the set-up (cancelled).
  const pid_t loomrun = Spawn({Bin() + "/LoomRun"}, logs_.File("loomrun.txt"), Env());
  const platform::Hwnd question = WindowNamed("^ Sample File$", 30000);
  ASSERT_NE(question, platform::kNoWindow) << "no sample question; " << ReadText(logs_.File("loomrun.txt"));
  MainWindow();
  Activate(question);
  Press("alt+y");
  // The user's copy: the shipped macros, and the system macros the load adds behind them.
  const std::string sample = Data() + "/Samples.Klx";
  ASSERT_TRUE(testing_x11::WaitFor(
      [&] {
        const std::string bytes = ReadText(sample);
        return bytes.starts_with(shipped) && bytes.size() == shipped.size() + 5 * foundation::kMacroRecSize;
      },
      kWaitMs))
      << ReadText(sample).size();
  EXPECT_EQ(ModeOf(sample), 0600u);
  const std::string loaded = ReadText(sample);
  CancelSetUp();
  const platform::Hwnd editor = EditorWindow();
  ASSERT_NE(editor, platform::kNoWindow);
  ASSERT_EQ(Output("xdotool", {"getwindowname", QString::number(editor)}), "Keyloom Editor (Samples)");

  // A sample macro switched off in the editor ("&Macro", "Acti&vate Macro")
  // changes the user's copy.
  for (int attempt = 0; attempt < 3 && ReadText(sample) == loaded; ++attempt) {
    Activate(editor);
    Press("Escape");
    Press("alt+m");
    Press("v");
    testing_x11::WaitFor([&] { return ReadText(sample) != loaded; }, 3000);
  }
  ASSERT_NE(ReadText(sample), loaded) << "the editor changed nothing";
  // A key remapped ("a" typed as "b") writes the remap file beside it.
  RemapAToB(editor);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(testing_x11::WaitFor([&] { return ReadText(Data() + "/Samples.KLS").size() == 93; }, kWaitMs));
  End(loomrun);
  if (HasFatalFailure()) return;

  const std::map<std::string, std::string> before = UserFiles();
  for (const char* file : {"/KLOOM.KLX", "/Samples.Klx", "/Samples.KLS"})
    EXPECT_TRUE(before.contains(Data() + file)) << file;
  EXPECT_TRUE(before.contains(Config() + "/KLOOM.INI"));
  EXPECT_EQ(CurrentFile(), sample);

  // Installed again, then `make run` without building: its install, and
  // the installed LoomRun up with its editor, then ended.
  ASSERT_EQ(Script("install-files", {Build()}), 0) << Log("install-files");
  EXPECT_EQ(UserFiles(), before) << "the install changed the user's files";
  const pid_t run = Spawn({"bash", std::string(KEYLOOM_SOURCE) + "/scripts/run-loomrun", "--prebuilt", Build()},
                          logs_.File("run-loomrun.txt"), Env());
  // (The install comes first: copying and stripping the programs takes a while.)
  ASSERT_NE(WindowNamed("^Keyloom Editor \\(", kScriptMs), platform::kNoWindow) << ReadText(logs_.File("run-loomrun.txt"));
  CancelSetUp();
  End(run);

  const std::map<std::string, std::string> after = UserFiles();
  for (const auto& [path, entry] : before) {
    const auto found = after.find(path);
    ASSERT_NE(found, after.end()) << path << " is gone";
    EXPECT_TRUE(found->second == entry) << path << " changed";
  }
  for (const auto& [path, entry] : after) {
    EXPECT_TRUE(before.contains(path)) << path << " is new";
    const unsigned mode = static_cast<unsigned>(std::stoul(entry.substr(0, entry.find('\n'))));
    EXPECT_EQ(mode & 077, 0u) << path << " is open to other users";
  }
  for (const std::string& folder : {Data(), Config()}) EXPECT_EQ(ModeOf(folder), 0700u) << folder;
  EXPECT_EQ(CurrentFile(), sample);
}

// `make install` prints the user guide as it builds, often where the session
// gives no runtime folder (over ssh, under sudo, in a container): the printer
// still says nothing but its errors and leaves nothing in the temporary folder.
TEST_F(InstallE2E, TheGuidePrinterWithoutARuntimeFolderSaysNothingAndLeavesNothingBehind) {
  const std::string tmp = user_.File("tmp"), guide = user_.File("KLTUT.PDF");
  std::filesystem::create_directory(tmp);
  std::vector<std::string> args = {KEYLOOM_HELP_GUIDE, guide};
  for (const auto& page : std::filesystem::directory_iterator(std::string(KEYLOOM_SOURCE) + "/assets/help"))
    if (page.path().extension() == ".html" && page.path().filename() != "index.html") args.push_back(page.path());
  // The build's own environment for it: the offscreen platform, and no runtime folder.
  std::vector<std::string> env = {"HOME=" + user_.Path(), "TMPDIR=" + tmp, "QT_QPA_PLATFORM=offscreen"};
  for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  const pid_t printer = Spawn(args, logs_.File("help_guide.txt"), env);
  ASSERT_GT(printer, 0);
  EXPECT_EQ(WaitExit(printer, kScriptMs), 0);
  EXPECT_EQ(ReadText(logs_.File("help_guide.txt")), "");
  EXPECT_GT(std::filesystem::file_size(guide), 0u);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(tmp)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{}) << "left in the temporary folder";
}

}  // namespace
