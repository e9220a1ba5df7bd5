// SPDX-License-Identifier: MIT
// The texts the game prints during a game, with where they go.
#pragma once

#include <string_view>

namespace game::messages {

// The prompt row: row 24 from column 44.
inline constexpr int promptRow = 24;
inline constexpr int promptColumn = 44;
inline constexpr std::string_view diePrompt = "PRESS ANY KEY TO STOP DIE.";
inline constexpr std::string_view promptBlank = "                          ";  // 26 blanks

// The status line: row 25 from column 40.
inline constexpr int statusRow = 25;
inline constexpr int statusColumn = 40;
inline constexpr std::string_view statusLead = ">>>>>>>>>>";
inline constexpr std::string_view statusTail = "<<<<<<<<<<";
inline constexpr std::string_view player1Turn = "PLAYER 1'S TURN";
inline constexpr std::string_view player2Turn = "PLAYER 2'S TURN";
inline constexpr std::string_view computerTurn = "COMPUTER'S TURN";
inline constexpr int token1Colour = 1;
inline constexpr int token2Colour = 3;
inline constexpr int statusColour = 11;  // left in force by every status line
inline constexpr std::string_view gameOver = ">>>GAME OVER.  PLAY AGAIN? (Y/N)";

// The refusal of a roll that would pass 100: row 23 from column 39.
inline constexpr int refusalRow = 23;
inline constexpr int refusalColumn = 39;
inline constexpr std::string_view youNeed = "YOU NEED A {";
inline constexpr std::string_view needs = " NEEDS A {";
inline constexpr std::string_view orLess = "} OR LESS TO PROCEED";
inline constexpr std::string_view player2Name = "PLAYER 2";
inline constexpr std::string_view computerName = "COMPUTER";
inline constexpr std::string_view refusalBlank1 = "                                   ";        // 35
inline constexpr std::string_view refusalBlank2 = "                                         ";  // 41

// The end of a game: row 25 from column 24.
inline constexpr int winnerRow = 25;
inline constexpr int winnerColumn = 24;
inline constexpr std::string_view player1Wins = "  PLAYER 1 IS VISITING QUILLOBY !!! PLAY AGAIN? (Y/N) ";
inline constexpr std::string_view player2Wins = "  PLAYER 2 IS VISITING QUILLOBY !!! PLAY AGAIN? (Y/N)   ";
inline constexpr std::string_view computerWins = " THE COMPUTER IS VISITING QUILLOBY??? PLAY AGAIN? (Y/N)  ";
inline constexpr std::string_view winnerTune = "CDEF GFED C";

// The companion program started when the players leave.
inline constexpr std::string_view companionProgram = "CREDIT.EXE";

}  // namespace game::messages
