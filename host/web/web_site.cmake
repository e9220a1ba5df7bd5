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
  # Reading the script or recording at the start, and writing the recording,
  # the trace and the page digests as the run goes, never wait: left as they are.
  "-sASYNCIFY_REMOVE=['host::web::setupFromPage*','host::loadScript*','host::readRecording*','host::parseScript*','host::Recorder::*','host::GameTimeRun::GameTimeRun*','host::GameTimeRun::setOutputs*','host::web::PlayedWebHost::startRun*','host::pageDigest*','host::web::WebHost::traceStep*','host::web::WebHost::traceLine*','host::GameTimeRun::writeLine*','host::GameTimeRun::fired*','host::GameTimeRun::takeInput*']"
  -sENVIRONMENT=web
  -sINITIAL_MEMORY=67108864
  -sALLOW_MEMORY_GROWTH=0
  -sEXIT_RUNTIME=0
  -sFILESYSTEM=0
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  --js-library ${PAGE_LIBRARY})

# The page's own files; SPEED's default is the desktop's.
file(READ ${CMAKE_SOURCE_DIR}/apps/SPEED PERIWOXS_DEFAULT_SPEED)
string(STRIP "${PERIWOXS_DEFAULT_SPEED}" PERIWOXS_DEFAULT_SPEED)
configure_file(host/web/page/index.html ${PERIWOXS_SITE_DIR}/index.html @ONLY)
set(PERIWOXS_PAGE_FILES page.js page.css audio_worklet.js manifest.webmanifest icons/icon-192.png icons/icon-512.png)
foreach(file ${PERIWOXS_PAGE_FILES})
  configure_file(host/web/page/${file} ${PERIWOXS_SITE_DIR}/${file} COPYONLY)
endforeach()

# The service worker keeps every other file of the site, checked by its
# SHA-256; it is written again whenever one of them changes.
set(PERIWOXS_KEPT_FILES index.html ${PERIWOXS_PAGE_FILES} periwoxs.js periwoxs.wasm)
list(TRANSFORM PERIWOXS_PAGE_FILES PREPEND ${PERIWOXS_SITE_DIR}/ OUTPUT_VARIABLE PERIWOXS_PAGE_PATHS)
add_custom_command(
  OUTPUT ${PERIWOXS_SITE_DIR}/service_worker.js
  COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${PERIWOXS_SITE_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/host/web/page/service_worker.js.in
          -DOUTPUT=${PERIWOXS_SITE_DIR}/service_worker.js "-DFILES=${PERIWOXS_KEPT_FILES}"
          -P ${CMAKE_SOURCE_DIR}/host/web/site_worker.cmake
  DEPENDS periwoxs ${PERIWOXS_SITE_DIR}/index.html ${PERIWOXS_PAGE_PATHS}
          ${CMAKE_SOURCE_DIR}/host/web/page/service_worker.js.in ${CMAKE_SOURCE_DIR}/host/web/site_worker.cmake
  COMMENT "The site's service worker"
  VERBATIM)
add_custom_target(site_worker ALL DEPENDS ${PERIWOXS_SITE_DIR}/service_worker.js)
