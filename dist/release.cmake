# SPDX-License-Identifier: MIT
# The project's identity and release, in one place: the application id,
# home page, bug tracker, screenshot location and maintainer, and the
# version and date of the release, read from the top entry of dist/changelog.
# The desktop entry, the AppStream metainfo, the package and --version all
# take them from here. Included before project(), so that the version is
# the project's.

set(PERIWOXS_APP_ID "io.github.periwoxs.Periwoxs" CACHE STRING
    "The desktop and AppStream id (reverse domain name of the project's home)")
set(PERIWOXS_HOMEPAGE "https://github.com/periwoxs/periwoxs" CACHE STRING "The project's home page")
set(PERIWOXS_BUG_TRACKER "${PERIWOXS_HOMEPAGE}/issues" CACHE STRING "Where players report problems")
set(PERIWOXS_SCREENSHOT_URL "${PERIWOXS_HOMEPAGE}/raw/main/screenshots/" CACHE STRING
    "Where the published screenshots are (the metainfo names the files in it)")
set(PERIWOXS_MAINTAINER_NAME "The periwoxs developers" CACHE STRING "Who maintains the game and its package")
set(PERIWOXS_MAINTAINER_EMAIL "periwoxs@users.noreply.github.com" CACHE STRING "The maintainers' address")
set(PERIWOXS_MAINTAINER "${PERIWOXS_MAINTAINER_NAME} <${PERIWOXS_MAINTAINER_EMAIL}>")

# The changelog's top entry: "periwoxs (VERSION) DISTRIBUTION; urgency=..."
# first, its trailer " -- NAME <ADDRESS>  DAY, DD MON YYYY HH:MM:SS +ZZZZ"
# after the notes.
set(PERIWOXS_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PERIWOXS_CHANGELOG})
file(STRINGS ${PERIWOXS_CHANGELOG} changelog_lines)
list(GET changelog_lines 0 changelog_top)
if(NOT changelog_top MATCHES "^periwoxs \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\) [a-z-]+; urgency=[a-z]+$")
  message(FATAL_ERROR "dist/changelog must start with 'periwoxs (X.Y.Z) unstable; urgency=medium': ${changelog_top}")
endif()
set(PERIWOXS_VERSION ${CMAKE_MATCH_1})
set(changelog_trailer "")
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- .+ <.+>  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(changelog_trailer ${line})
    break()
  endif()
endforeach()
if(NOT changelog_trailer)
  message(FATAL_ERROR "dist/changelog: the top entry has no ' -- NAME <ADDRESS>  DATE' line")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month_index)
if(month_index LESS 0)
  message(FATAL_ERROR "dist/changelog: no month '${CMAKE_MATCH_2}' in: ${changelog_trailer}")
endif()
math(EXPR month "${month_index} + 1")
string(LENGTH "${CMAKE_MATCH_1}" day_digits)
set(day ${CMAKE_MATCH_1})
if(day_digits EQUAL 1)
  set(day 0${day})
endif()
if(month LESS 10)
  set(month 0${month})
endif()
# The release's day, as the metainfo names it: YYYY-MM-DD.
set(PERIWOXS_RELEASE_DATE "${CMAKE_MATCH_3}-${month}-${day}")
