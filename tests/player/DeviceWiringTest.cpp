// The device, network and e-mail commands carried out by the player's walk.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "foundation/Cipher.h"
#include "foundation/TDoTheEmail.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"
#include "player/TDoPlayAVI.h"
#include "tests/player/PlayerFixture.h"

namespace player {
namespace {

class DeviceWiringTest : public PlayerFixture, public ::testing::Test {
 protected:
  std::vector<std::string> Calls() { return desktop.Effects().DeviceCalls(); }
};

TEST_F(DeviceWiringTest, TheWalkCarriesOutTheCommandsAndTypesWhatFollows) {
  desktop.Devices().Mixers.push_back(platform::sim::Devices::StandardMixer());
  desktop.Devices().System.Printers = {"Laser"};
  player.State.TextVariables[2] = "Laser";
  // The expected calls come in token order. %T2% is expanded inside its token before the printer
  // is set, and <AUDOFF> alone makes two calls, opening the mixer and then setting it.
  player.DoMacro("<KEYDEL:2><DEFPRT:%T2%><AUDOFF><BEEP>a<SCREEN:1>b");
  std::vector<std::string> calls = Calls();
  EXPECT_EQ(calls, (std::vector<std::string>{"SetKeyboardDelay 2", "SetDefaultPrinter Laser", "MixerOpen -2",
                                             "MixerSet 1 0 0", "Beep"}));
  // "<SCREEN:1>" has no ">" where its digits end: typed as text.
  EXPECT_EQ(Typed(), "a<SCREEN:1>b");
  // The mixer opened for <AUDOFF> is still held by the player after the macro has ended.
  EXPECT_TRUE(player.Devices.Mixer != nullptr);
}

TEST_F(DeviceWiringTest, AFailedDialEndsTheTextAndErrorsFollowTheConvention) {
  desktop.Devices().DialUp.Entries["Office"] = 691;
  // <LOGERR:Y> comes first so that the failure goes to the log file. The simulated entry answers
  // 691, and the failed dial drops the rest of the macro, so "never" is not typed.
  player.DoMacro("<LOGERR:Y><DIAL:<NAME:me><PASS:" + foundation::ScrambleText("pw").Str() + ">Office>never");
  EXPECT_EQ(Typed(), "");
  EXPECT_TRUE(Texts.empty());  // not shown: "<LOGERR:Y>"
  std::ifstream log(folder.File("ERRORLOG.TXT"));
  std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("Dial-Up Network Connection to Office failed.  Error code: 691: Unknown Erorr"),
            std::string::npos);
  // The log names the connection but does not hold the password in plain form.
  EXPECT_EQ(all.find("pw"), std::string::npos);
}

TEST_F(DeviceWiringTest, EmailGoesOutAndThePlayGoesOnAfterTheToken) {
  program.Settings.EMailAddress = "me@example.org";
  // The literal is split before A1 because a hex escape takes every hex digit that follows it:
  // \x01A1 would be read as one character.
  player.DoMacro("<EMAIL:RNR1TOyou@example.org;\x01S1Hi\x01Subject\x01" "A1>ok");
  ASSERT_EQ(desktop.Devices().Mail.Delivered.size(), 1u);
  EXPECT_EQ(desktop.Devices().Mail.Delivered[0].Subject, "Subject");
  EXPECT_EQ(Typed(), "ok");
}

TEST_F(DeviceWiringTest, UnavailableFacilitiesReportThroughTheMessageWindow) {
  player.DoMacro("<HANG>");
  desktop.Devices().DialUp.Available = false;
  // With the service unavailable the message differs from the one for having nothing to hang up.
  // This failure does not end the macro: the x is still typed.
  player.DoMacro("<HANG>x");
  EXPECT_EQ(Boxes, (std::vector<std::string>{
                       "Dial-Up Error: There are no Dial-Up Networking connections to hang up.",
                       "Warning: Dial-Up Connections cannot be performed on this computer. The necessary Windows "
                       "files have not been installed.  Missing RASAPI32.DLL"}));
  EXPECT_EQ(Typed(), "x");
}

TEST_F(DeviceWiringTest, NoneOfTheCommandsIsTypedAsText) {
  using foundation::TokenFamily;
  host.OnModal<TDoPlayAVI>([](TDoPlayAVI& f) { f.Close(); });
  host.OnModal<foundation::TDoTheEmail>([](foundation::TDoTheEmail& f) { f.CancelButton.Click(); });
  // The tokens come from the table itself, so a new row in these four families is tested without a
  // change here. Each is written with blank fields, and the effects are cleared before it so that
  // Recorded() speaks for that token alone.
  for (const foundation::TokenDef& def : foundation::TokenTable()) {
    const TokenFamily f = def.Family;
    if (f != TokenFamily::System && f != TokenFamily::Media && f != TokenFamily::Network && f != TokenFamily::Email)
      continue;
    const std::optional<std::string> token = foundation::WriteToken(foundation::BlankToken(def.Id, 0));
    ASSERT_TRUE(token) << def.Name;
    desktop.Effects().Clear();
    player.DoMacro(*token);
    EXPECT_EQ(Recorded(), std::vector<std::string>{}) << *token;
  }
  EXPECT_EQ(Typed(), "");
}

}  // namespace
}  // namespace player
