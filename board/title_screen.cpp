/*
 * Builds a new list of tune strings on each call, in playing order; some, like the second, set
 * neither tempo nor octave themselves.
 */
#include "board/title_screen.h"

namespace board {

std::vector<std::string> titleTunes() {
  return {
      "t200l10cl10dl6el10el10el10ep10",
      "l10cl10dl6el10el10el10ep10",
      "l10cl10dl6el10el10el10e",
      "t200l6o4cl6o4dl2fl2el6do3l10gl10gl10g",
      "t240o4l6fl6el6do3l6gl6gl6g",
      "t240o4l6ffl6fl6el6el6d+l6dl6co4l2f",
      "t200l10cl10dl6el10el10el10ep10",
      "l10cl10dl6el10el10el10ep10",
      "l10cl10dl6el10el10el10e",
      "t200l6o4cl6o4dl2fl2el6do3l10gl10gl10g",
      "t240o4l6fl6el6do3l6gl6gl6g",
      "t240o4l6fl6dl6fl6El6d+l6dl6co3l6a+o4",
  };
}

}  // namespace board
