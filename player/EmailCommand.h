#pragma once
// The e-mail command's parts, for the player and its tests.
#include <string>
#include <string_view>

#include "player/CommandHost.h"

namespace player {

inline constexpr std::string_view kNoConnection =
    "A connection could not be made to the SMTP Server. You are either not connected to the Internet or an invalid "
    "SMTP Server has been specified. To change the SMTP Server, please select \"Options | E-Mail Options\" from the "
    "main menu of Keyloom. This E-Mail attempt will abort.";

// The token read from the script: its parts by their codes, with the text
// (or file name) and the recipients before it expanded, and a closing ">".
struct CollectedEmail {
  std::string Token;
  std::size_t Next = 0;  // the position after the token in the script
};
CollectedEmail CollectEmailToken(CommandHost& host, std::string_view text, std::size_t pos);

// False when the play of the current text must end (a prompt was aborted, no
// text to send); a mail that could not be sent ends only the mail.
bool SendEmail(CommandHost& host, std::string_view token);

// Asks one question in the run-time e-mail window; false when the user chose
// "&Abort Macro".
bool GetTheEMail(CommandHost& host, int kind, std::string& result1, std::string& result2, std::string& result3);

}  // namespace player
