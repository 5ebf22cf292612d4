// The desktop entries of our file types: whatever the program's path holds,
// its Exec line names that program and hands it the switch and the file as
// arguments of their own, and nothing in it is read as a field code or by a
// shell. The expected lines are the file's text: the value escapes (a
// doubled backslash) on top of the Exec line's own quoting.
#include <gtest/gtest.h>

#include "platform/x11/DesktopEntry.h"

namespace {

using platform::FileAssociation;
using platform::x11::DesktopEntryFileName;
using platform::x11::DesktopEntryText;
using platform::x11::MimePackageText;

// Gives the value of the Exec line, or an empty string if there is none. The line break in the
// search text ties the match to the start of a line; 6 is the length of that text, and the search
// for the end starts one further on so as not to find the same break again.
std::string ExecLine(const std::string& entry) {
  const std::size_t at = entry.find("\nExec=");
  return at == std::string::npos ? std::string() : entry.substr(at + 6, entry.find('\n', at + 1) - at - 6);
}

TEST(DesktopEntryTest, ExecLineQuotesAndEscapesTheProgramPath) {
  struct Case {
    const char* Program;  // 1252
    const char* Exec;     // UTF-8, as written in the file
  };
  // Two layers add up. A $ in the path becomes \$ by the quoting, then \\$ in the file, which
  // takes four backslashes in the literal here. A backslash becomes two, then four in the file, so
  // eight here. A line break or tab gets the value escape alone, and % is doubled so that the
  // closing %f stays the one field code. A path without special characters stays unquoted.
  const Case cases[] = {
      {"/usr/lib/keyloom/LoomRun", "/usr/lib/keyloom/LoomRun /QLX %f"},
      {"/opt/My Apps/LoomRun", "\"/opt/My Apps/LoomRun\" /QLX %f"},
      {"/opt/My $Apps/a\"b%c/LoomRun", "\"/opt/My \\\\$Apps/a\\\\\"b%%c/LoomRun\" /QLX %f"},
      {"/opt/back\\slash/LoomRun", "\"/opt/back\\\\\\\\slash/LoomRun\" /QLX %f"},
      {"/opt/`id`;x|y&z/LoomRun", "\"/opt/\\\\`id\\\\`;x|y&z/LoomRun\" /QLX %f"},
      {"/opt/it's (1)/Loom*Run", "\"/opt/it's (1)/Loom*Run\" /QLX %f"},
      {"/opt/line\nbreak\ttab/LoomRun", "\"/opt/line\\nbreak\\ttab/LoomRun\" /QLX %f"},
      {"/opt/100%/LoomRun", "\"/opt/100%%/LoomRun\" /QLX %f"},
      {"/opt/caf\xE9/LoomRun", "/opt/caf\xC3\xA9/LoomRun /QLX %f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Program);
    const FileAssociation type{"qlx", "application/x-keyloom-single-macro", "Keyloom", "keyloom-single",
                               c.Program, {"/QLX"}, ""};
    EXPECT_EQ(ExecLine(DesktopEntryText(type)), c.Exec);
  }
}

TEST(DesktopEntryTest, EntryAndPackageNameTheTypeItsGlobAndIcon) {
  const FileAssociation type{"klx", "application/x-keyloom-macros", "Keyloom <macros>", "keyloom-multi",
                             "/usr/bin/LoomRun", {"/F"}, "/home/ann/.local/share/keyloom/Icons/keyloom.svg"};
  // The whole text is compared, so the order of the keys counts too. Name keeps its angle brackets
  // here, while the XML of the package below must escape them.
  EXPECT_EQ(DesktopEntryText(type),
            "[Desktop Entry]\nType=Application\nName=Keyloom <macros>\nExec=/usr/bin/LoomRun /F %f\n"
            "Icon=/home/ann/.local/share/keyloom/Icons/keyloom.svg\nMimeType=application/x-keyloom-macros;\n"
            "NoDisplay=true\nTerminal=false\n");
  EXPECT_NE(MimePackageText({type}).find("<mime-type type=\"application/x-keyloom-macros\">\n"
                                         "    <comment>Keyloom &lt;macros&gt;</comment>\n"
                                         "    <glob pattern=\"*.klx\"/>\n"),
            std::string::npos);
  EXPECT_EQ(DesktopEntryFileName(type), "keyloom-multi.desktop");
  // The handler becomes a file name, so one that is empty, hidden or holds a slash yields no name
  // at all.
  for (const char* bad : {"", "../keyloom", "a/b", ".hidden"}) {
    FileAssociation t = type;
    t.Handler = bad;
    EXPECT_EQ(DesktopEntryFileName(t), "") << bad;
  }
}

}  // namespace

namespace {

using platform::DesktopShortcut;
using platform::x11::DesktopDirOf;
using platform::x11::ShortcutEntryText;
using platform::x11::ShortcutFileName;

// A slash or line break turns into an underscore, and so does a dot at the start, at the end or
// right after another dot. In "../../.bashrc" the first three characters become "___", the next
// dot stays, the dot and slash after it become "__", and the last dot stays because a slash came
// before it.
TEST(DesktopShortcutTest, FileNameStaysInTheDesktopFolder) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Sign letter", "Sign letter.desktop"},
      {"..", "__.desktop"},
      {"end.", "end_.desktop"},
      {"../../.bashrc", "___.__.bashrc.desktop"},
      {"a/b", "a_b.desktop"},
      {".hidden", "_hidden.desktop"},
      {"v1..2", "v1._2.desktop"},
      {"line\nbreak", "line_break.desktop"},
      {"caf\xE9", "caf\xC3\xA9.desktop"},
      {"", ""},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(ShortcutFileName(name), file) << name;
}

// The quotes enclose switch and nickname together; with the nickname quoted apart or not at all, a
// space in it could split the argument.
TEST(DesktopShortcutTest, ExecLineHandsTheNicknameOverAsOneArgument) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/Aletter", "/opt/keyloom/LoomRun /Aletter"},
      {"/ASign letter", "/opt/keyloom/LoomRun \"/ASign letter\""},
      {"/A$(rm -rf ~)", "/opt/keyloom/LoomRun \"/A\\\\$(rm -rf ~)\""},
      {"/A100% \"done\"", "/opt/keyloom/LoomRun \"/A100%% \\\\\"done\\\\\"\""},
      {"/Aa`b`\\c", "/opt/keyloom/LoomRun \"/Aa\\\\`b\\\\`\\\\\\\\c\""},
  };
  for (const auto& [arg, exec] : cases) {
    const DesktopShortcut s{"x", "/opt/keyloom/LoomRun", {arg}, "", ""};
    EXPECT_EQ(ExecLine(ShortcutEntryText(s)), exec) << arg;
  }
  // A leading space in Name is written as \s, since readers drop plain blanks after the equals
  // sign. In Exec the quotes already keep the space, so just the tab is escaped.
  const DesktopShortcut s{" Sign\tletter", "/opt/keyloom/LoomRun", {"/A Sign\tletter"}, "/d/Icons/A.PNG", "/d"};
  EXPECT_EQ(ShortcutEntryText(s),
            "[Desktop Entry]\nType=Application\nName=\\sSign\\tletter\nExec=/opt/keyloom/LoomRun \"/A Sign\\tletter\"\n"
            "Icon=/d/Icons/A.PNG\nPath=/d\nTerminal=false\n");
}

// Whatever can't be used falls back to Desktop in the home folder: no entry, a relative path, a
// missing closing quote, or $HOME running on into a longer name as in $HOMEX. A slash at the end
// is dropped, and \" inside the quotes becomes a plain quote.
TEST(DesktopShortcutTest, DesktopFolderAsUserDirsNamesIt) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "/home/ann/Desktop"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "/home/ann/Schreibtisch"},
      {"XDG_DESKTOP_DIR=\"/srv/desk/\"\n", "/srv/desk"},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/ann"},
      {"XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\n", "/home/ann/My \"Desk\""},
      {"XDG_DESKTOP_DIR=relative/Desk\n", "/home/ann/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOMEX/Desk\"\n", "/home/ann/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/unclosed\n", "/home/ann/Desktop"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/Down\"\n", "/home/ann/Desktop"},
  };
  for (const auto& [text, folder] : cases) EXPECT_EQ(DesktopDirOf(text, "/home/ann"), folder) << text;
}

}  // namespace
