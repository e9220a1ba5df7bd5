# SPDX-License-Identifier: MIT
# The web site: the game and its companion compiled with Emscripten into one
# page, build-web/site/ (index.html, its script, style and the game's
# WebAssembly). Included from the top-level CMakeLists.txt with PERIWOXS_WEB;
# the layers console, board and game are the desktop's, the host is host_web
# (host/web/CMakeLists.txt).

set(PERIWOXS_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${PERIWOXS_SITE_DIR})

set(PAGE_LIBRARY ${CMAKE_SOURCE_DIR}/host/web/page_library.js)
add_executable(periwoxs apps/web/main.cpp apps/credit/credits.cpp)
target_link_libraries(periwoxs PRIVATE game host_web)
set_target_properties(periwoxs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PERIWOXS_SITE_DIR} SUFFIX ".js"
                      LINK_DEPENDS ${PAGE_LIBRARY})
# Asyncify lets every wait of the program hand the thread back to the page.
target_link_options(periwoxs PRIVATE
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['periwoxs_page_wait','periwoxs_page_await_play_again']"
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sINITIAL_MEMORY=33554432
  -sALLOW_MEMORY_GROWTH=0
  -sEXIT_RUNTIME=0
  -sFILESYSTEM=0
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  --js-library ${PAGE_LIBRARY})

# The page's own files; SPEED's default is the desktop's.
file(READ ${CMAKE_SOURCE_DIR}/apps/SPEED PERIWOXS_DEFAULT_SPEED)
string(STRIP "${PERIWOXS_DEFAULT_SPEED}" PERIWOXS_DEFAULT_SPEED)
configure_file(host/web/page/index.html ${PERIWOXS_SITE_DIR}/index.html @ONLY)
foreach(file page.js page.css audio_worklet.js)
  configure_file(host/web/page/${file} ${PERIWOXS_SITE_DIR}/${file} COPYONLY)
endforeach()
