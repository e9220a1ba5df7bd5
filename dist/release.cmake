# SPDX-License-Identifier: MIT
# The project's identity and release, in one place: the application id,
# home page, bug tracker, screenshot location and maintainer, and the
# version and date of the release, read from the top entry of dist/changelog.
# The desktop entry, the AppStream metainfo, the package, the copyright file
# and --version all take them from here. Included before project(), so that
# the version is the project's.

# Plain variables, not cache entries: a build folder configured by an older
# version keeps no stale identity.
# The desktop and AppStream id (reverse domain name of the project's home).
set(PERIWOXS_APP_ID "io.github.periwoxs.Periwoxs")
set(PERIWOXS_HOMEPAGE "https://github.com/periwoxs/periwoxs")
set(PERIWOXS_BUG_TRACKER "${PERIWOXS_HOMEPAGE}/issues")
# Where the published screenshots are (the metainfo names the files in it).
set(PERIWOXS_SCREENSHOT_URL "${PERIWOXS_HOMEPAGE}/raw/main/screenshots/")
set(PERIWOXS_MAINTAINER_NAME "Periwoxs developers")
set(PERIWOXS_MAINTAINER_EMAIL "periwoxs@users.noreply.github.com")
set(PERIWOXS_MAINTAINER "${PERIWOXS_MAINTAINER_NAME} <${PERIWOXS_MAINTAINER_EMAIL}>")

# The changelog's top entry: "periwoxs (VERSION) DISTRIBUTION; urgency=..."
# first, its trailer " -- NAME <ADDRESS>  Day, DD Mon YYYY HH:MM:SS +ZZZZ"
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
  if(line MATCHES "^ -- ")
    set(changelog_trailer "${line}")
    break()
  endif()
endforeach()
string(CONCAT date_pattern "^ -- .+ <.+>  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) "
       "([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
if(NOT changelog_trailer MATCHES "${date_pattern}")
  message(FATAL_ERROR "dist/changelog: the top entry needs a ' -- NAME <ADDRESS>  Day, DD Mon YYYY HH:MM:SS +ZZZZ' "
                      "line: '${changelog_trailer}'")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month_index)
if(month_index LESS 0)
  message(FATAL_ERROR "dist/changelog: no month '${CMAKE_MATCH_2}' in: ${changelog_trailer}")
endif()
math(EXPR month "${month_index} + 1")
math(EXPR zone_s "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
math(EXPR time_of_day_s "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")

# The release's day, as the metainfo names it: YYYY-MM-DD.
string(REGEX REPLACE "^([0-9])$" "0\\1" month_2 ${month})
string(REGEX REPLACE "^([0-9])$" "0\\1" day_2 ${day})
set(PERIWOXS_RELEASE_DATE "${year}-${month_2}-${day_2}")

# The release's time in seconds since 1970 (UTC), the time the package's
# files carry unless SOURCE_DATE_EPOCH says another: days from the civil
# date, counted in 400-year eras of 146097 days from 1 March 0000.
if(month LESS_EQUAL 2)
  math(EXPR era_year "${year} - 1")
  math(EXPR month_from_march "${month} + 9")
else()
  set(era_year ${year})
  math(EXPR month_from_march "${month} - 3")
endif()
math(EXPR era "${era_year} / 400")
math(EXPR year_of_era "${era_year} - ${era} * 400")
math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
math(EXPR PERIWOXS_RELEASE_EPOCH "${days} * 86400 + ${time_of_day_s} - (${zone_s})")
