/*
 * Runs the drive-mapping and dial-up commands of the script language against simulated devices.
 * Each test hands a script to Run, then compares the calls that reached the devices, the messages
 * the player was told to show, the lines it logged and the position where the script goes on. The
 * simulated shares, phone book and connections keep their state from one Run to the next, so the
 * order of the runs inside a test matters.
 */
#include <gtest/gtest.h>

#include "foundation/Cipher.h"
#include "tests/player/CommandHostFixture.h"

namespace player {
namespace {

std::string Scrambled(std::string_view s) { return foundation::ScrambleText(s).Str(); }

class NetworkCommandsTest : public CommandTest {
 protected:
  NetworkCommandsTest() {
    auto& net = desktop.Devices().Network;
    // The first share opens for ann with the password secret, the second needs no credentials.
    // With TextVariable1 set to ann, a script can name the user as %T1%.
    net.Shares["//server/docs"] = {"ann", "secret"};
    net.Shares["//server/pub"] = {};
    player.TextVariable1 = "ann";
  }
  std::string Nwc(std::string_view options, std::string_view user, std::string_view password,
                  std::string_view resource) {
    // The password travels scrambled inside the token, while the recorded calls show it in plain
    // text again. Options follow the command directly: "PS" gives "<NWCPS:<NAME:".
    return "<NWC" + std::string(options) + ":<NAME:" + std::string(user) + "><PASS:" + Scrambled(password) + ">" +
           std::string(resource) + ">";
  }
};

TEST_F(NetworkCommandsTest, MappingReportsEachResultUnderItsCaption) {
  const std::string script = Nwc("PS", "%T1%", "secret", "X://server/docs") + "after";
  CommandResult r = Run(script);
  // Next must point just behind the outer ">", although the token holds two inner tokens with
  // closers of their own.
  EXPECT_EQ(script.substr(r.Next), "after");
  // The name arrives expanded from %T1%. The trailing 1 comes with the option P; without options
  // the toggle test below records 0.
  EXPECT_EQ(Calls(), std::vector<std::string>{"NetAdd X: //server/docs ann secret 1"});
  EXPECT_EQ(desktop.Devices().Network.Connected.at('X'), "//server/docs");

  player.logErrors = true;
  player.showErrors = false;  // the status box shows all the same
  // The first case relies on X: being mapped by the run above. The logged line joins caption and
  // text, with one blank between them for the drive already assigned and two for the other
  // failures.
  const struct {
    std::string Script, Caption, Shown, Logged;
  } cases[] = {
      {Nwc("S", "ann", "secret", "X://server/docs"), "Map X: to //server/docs",
       "Map Failed.  Drive was already assigned to a nework device.",
       "Map X: to //server/docs. Map Failed.  Drive was already assigned to a nework device."},
      {Nwc("S", "ann", "wrong", "Y://server/docs"), "Map Y: to //server/docs",
       "Map Failed.  The specified password was invalid.",
       "Map Y: to //server/docs.  Map Failed.  The specified password was invalid."},
      {Nwc("S", "", "", "Y://server/none"), "Map Y: to //server/none",
       "Map Failed.  The specified networkd device was invalid.",
       "Map Y: to //server/none.  Map Failed.  The specified networkd device was invalid."},
      {Nwc("S", "", "", "Y://server/pub"), "Map Y: to //server/pub", "Drive mapped succesfully.", ""},
  };
  for (const auto& c : cases) {
    player.Shown.clear();
    player.ErrorLog.clear();
    Run(c.Script);
    EXPECT_EQ(player.Shown, (std::vector<ShownMessage>{{"DoAMessage", c.Caption, c.Shown}})) << c.Script;
    EXPECT_EQ(player.ErrorLog, c.Logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Logged});
  }
  // Without "S" nothing is reported, whatever happens.
  player.Shown.clear();
  // X: is still mapped to the first share, so this attempt fails too, yet no box appears.
  Run(Nwc("", "", "", "X://server/pub"));
  EXPECT_TRUE(player.Shown.empty());
  for (const std::string& line : player.ErrorLog) EXPECT_EQ(line.find("secret"), std::string::npos);
}

TEST_F(NetworkCommandsTest, UnmapForceAndToggle) {
  auto& net = desktop.Devices().Network;
  // The connection is planted directly, so no mapping call is recorded for it. The open file is
  // what makes the unmapping without F fail.
  net.Connected['X'] = "//server/docs";
  net.OpenFiles.insert('X');
  Run("<NWDS:X:>");
  EXPECT_EQ(player.Shown.back(),
            (ShownMessage{"DoAMessage", "Unmap Network Drive X:",
                          "Unmap Failed.  There are open files on the network device and the \"Force\" option was not "
                          "used."}));
  Run("<NWDPFS:X:>");
  EXPECT_EQ(player.Shown.back(), (ShownMessage{"DoAMessage", "Unmap Network Drive X:", "Drive succesfully unmapped."}));
  Run("<NWDS:Q:>");
  EXPECT_EQ(player.Shown.back().Text, "Unmap Failed.  Drive is not currently connected to a nework device.");

  std::string toggle = Nwc("", "ann", "secret", "X://server/docs");
  // Swaps the four characters "<NWC" for the toggle command and keeps name, password and resource.
  toggle.replace(0, 4, "<NWT");
  // The two unmap runs above left calls behind, which would spoil the exact comparison below.
  desktop.Effects().Clear();
  Run(toggle);  // not connected: mapped
  Run(toggle);  // connected: unmapped, without force
  EXPECT_EQ(Calls(), (std::vector<std::string>{"NetAdd X: //server/docs ann secret 0", "NetCancel X: 0 0"}));
}

TEST_F(NetworkCommandsTest, DialingAndHangingUp) {
  auto& dial = desktop.Devices().DialUp;
  // Each entry carries the result code of dialing it, 0 being success. 678 has a text in the INI
  // file written next, 999 has none and falls back to the unknown-error wording.
  dial.Entries = {{"Office", 0}, {"Home", 0}, {"Broken", 678}, {"Odd", 999}};
  dir.Write("KLRAS.INI", "[RAS Errors]\r\n678=The remote computer did not respond.\r\n");
  auto dialToken = [](std::string entry) {
    return "<DIAL:<NAME:%T1%><PASS:" + Scrambled("pw!") + ">" + entry + ">";
  };
  CommandResult r = Run(dialToken("Office") + "next");
  EXPECT_EQ(r.End, CommandEnd::Continue);
  EXPECT_EQ(Calls(), std::vector<std::string>{"Dial Office ann pw!"});
  // A successful dial asks the player for a pause of 300 before the script goes on.
  EXPECT_EQ(player.Paused, 300u);
  Run(dialToken("Home"));
  EXPECT_EQ(dial.Connections.size(), 2u);

  player.logErrors = true;
  const std::string script = dialToken("Broken") + "never typed";
  r = Run(script);
  EXPECT_EQ(r.End, CommandEnd::EndText);
  // After a failed dial the rest of the script is skipped: Next lies at its end, so "never typed"
  // is not played.
  EXPECT_EQ(r.Next, script.size());
  const std::string message =
      "Dial-Up Network Connection to Broken failed.  Error code: 678: The remote computer did not respond.  Macro "
      "will abort.";
  EXPECT_EQ(player.Shown, (std::vector<ShownMessage>{{"MyMessage", "Dial-Up Error", message}}));
  EXPECT_EQ(player.ErrorLog, std::vector<std::string>{message});
  // Office and Home hold connections 1 and 2, so the failed attempt got number 3.
  EXPECT_EQ(Calls().back(), "HangUp 3");  // the failed connection is hung up
  Run(dialToken("Odd"));
  EXPECT_NE(player.Shown.back().Text.find("Error code: 999: Unknown Erorr  Macro will abort."), std::string::npos);
  for (const std::string& line : player.ErrorLog) EXPECT_EQ(line.find("pw!"), std::string::npos);

  // Hang-up ends only the first connection listed.
  player.Shown.clear();
  Run("<HANG>");
  EXPECT_EQ(dial.Connections, std::vector<std::uint32_t>{2});
  Run("<HANG>");
  // The second hang-up took connection 2, the last one, so this third one finds the list empty and
  // gives the single message expected.
  Run("<HANG>");
  EXPECT_EQ(player.Shown, (std::vector<ShownMessage>{{"DoAMessage", "Dial-Up Error",
                                                      "There are no Dial-Up Networking connections to hang up."}}));
}

TEST_F(NetworkCommandsTest, WithoutDialUpNetworkingEveryActionWarns) {
  desktop.Devices().DialUp.Available = false;
  const std::string script = "<DIAL:<NAME:a><PASS:b>Office>rest";
  CommandResult r = Run(script);
  EXPECT_EQ(r.End, CommandEnd::EndText);
  Run("<HANG>");
  const ShownMessage warning{"DoAMessage", "Warning",
                             "Dial-Up Connections cannot be performed on this computer. The necessary Windows files "
                             "have not been installed.  Missing RASAPI32.DLL"};
  // One warning comes from dialing and one from hanging up.
  EXPECT_EQ(player.Shown, (std::vector<ShownMessage>{warning, warning}));
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace player
