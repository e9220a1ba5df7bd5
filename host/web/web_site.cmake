# SPDX-License-Identifier: MIT
# The web site: the game and its companion compiled with Emscripten into one
# page, build-web/site/ (index.html, its script, style and the game's
# WebAssembly). Included from the top-level CMakeLists.txt with PERIWOXS_WEB;
# the layers console, board and game are the desktop's, the host is host_web
# (host/web/CMakeLists.txt).

set(PERIWOXS_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${PERIWOXS_SITE_DIR})

set(PAGE_LIBRARY ${CMAKE_SOURCE_DIR}/host/web/page_library.js)

# Asyncify lets every wait of the program hand the thread back to the page:
# the functions that can be on the stack when a wait hands it back are
# instrumented to unwind and wind up again, and only those (instrumenting
# everything doubled the size of the code). A function missing here breaks
# the wait that passes through it: the checked build below traps there, and
# the browser test plays every step of the game on it with every call of the
# host handing the thread back. Patterns match the names of the functions;
# "(*)*" stands for any parameters and qualifiers.
set(PERIWOXS_ASYNCIFY_ONLY
  # the program, its programs, and the calls through std::function to them
  "main"
  "dynCall_*"
  "std::__2::__function::__func<*>::operator()(*)"
  "std::__2::__function::__value_func<*>::operator()(*)*"
  "std::__2::function<*>::operator()(*)*"
  "*std::__2::__invoke*"
  "console::runProgram(*)*"
  "credit::showCredits(*)*"
  # the game's steps and what in them waits
  "game::run(*)*"
  "game::play(*)*"
  "game::enterStep(*)*"
  "game::titleScreen(*)*"
  "game::askPlayerCount(*)*"
  "game::rollPlayer1Die(*)*"
  "game::rollPlayer2Die(*)*"
  "game::rollComputerDie(*)*"
  "game::player1Move(*)*"
  "game::player2Move(*)*"
  "game::walkToken(*)*"
  "game::refuseOvershoot(*)*"
  "game::applyLadderOrChute(*)*"
  "game::announceWinner(*)*"
  "game::playAgainWait(*)*"
  "game::pause(*)*"
  "game::clockSeconds(*)*"
  "game::(anonymous namespace)::readButtons(*)*"
  # the console's calls that reach the host's waits
  "console::Console::readKey(*)*"
  "console::Console::passTime(*)*"
  "console::Console::playMusic(*)*"
  "console::Console::playTone(*)*"
  "console::Sound::Impl::playMusic(*)*"
  # the hosts' calls that wait, by any class of the host
  "host::*::takeKey(*)*"
  "host::*::mouse(*)*"
  "host::*::clock(*)*"
  "host::*::letPass(*)*"
  "host::*::awaitAudio(*)*"
  "host::*::advanced(*)*"
  "host::*::advanceTo(*)*"
  "host::*::beginPoll(*)*"
  "host::web::*::playAgain(*)*"
  "host::web::*::startRun(*)*"
  "host::web::*::maybeYield(*)*"
  "host::web::*::run(*)*"
  "host::web::*::wait(*)*"
  "non-virtual thunk to host::*")
list(JOIN PERIWOXS_ASYNCIFY_ONLY "\n" PERIWOXS_ASYNCIFY_LINES)
file(WRITE ${CMAKE_BINARY_DIR}/asyncify_only.txt "${PERIWOXS_ASYNCIFY_LINES}\n")

set(PERIWOXS_WEB_LINK_OPTIONS
  -Oz
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['periwoxs_page_wait','periwoxs_page_await_play_again']"
  -sASYNCIFY_STACK_SIZE=65536
  -sASYNCIFY_ONLY=@${CMAKE_BINARY_DIR}/asyncify_only.txt
  -sENVIRONMENT=web
  -sINITIAL_MEMORY=67108864
  -sALLOW_MEMORY_GROWTH=0
  -sEXIT_RUNTIME=0
  -sFILESYSTEM=0
  # The smaller allocator (the game allocates little, and rarely), and of the
  # runtime's JavaScript only what the page uses.
  -sMALLOC=emmalloc
  -sSUPPORT_ERRNO=0
  -sTEXTDECODER=2
  -sDYNAMIC_EXECUTION=0
  "-sINCOMING_MODULE_JS_API=['print','printErr','onAbort']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  --js-library ${PAGE_LIBRARY})

add_executable(periwoxs apps/web/main.cpp apps/credit/credits.cpp)
target_link_libraries(periwoxs PRIVATE game host_web)
set_target_properties(periwoxs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PERIWOXS_SITE_DIR} SUFFIX ".js"
                      LINK_DEPENDS "${PAGE_LIBRARY};${CMAKE_BINARY_DIR}/asyncify_only.txt")
target_link_options(periwoxs PRIVATE ${PERIWOXS_WEB_LINK_OPTIONS})
# Binaryen's size passes once more, until they find nothing more to take.
find_program(PERIWOXS_WASM_OPT wasm-opt HINTS ${EMSCRIPTEN_ROOT_PATH}/../../bin REQUIRED)
add_custom_command(TARGET periwoxs POST_BUILD
  COMMAND ${PERIWOXS_WASM_OPT} -Oz --converge --mvp-features ${PERIWOXS_SITE_DIR}/periwoxs.wasm -o ${PERIWOXS_SITE_DIR}/periwoxs.wasm
  VERBATIM)

# The same program checked: every function left out of the list above traps
# when a wait passes through it, and the names stay for the stack of the
# trap. Beside the site, not in it (build-web/checked/); the browser test
# serves it with the site's other files.
add_executable(periwoxs_checked apps/web/main.cpp apps/credit/credits.cpp)
target_link_libraries(periwoxs_checked PRIVATE game host_web)
set_target_properties(periwoxs_checked PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/checked
                      OUTPUT_NAME periwoxs SUFFIX ".js"
                      LINK_DEPENDS "${PAGE_LIBRARY};${CMAKE_BINARY_DIR}/asyncify_only.txt")
target_link_options(periwoxs_checked PRIVATE ${PERIWOXS_WEB_LINK_OPTIONS} --profiling-funcs
                    -sBINARYEN_EXTRA_PASSES=--pass-arg=asyncify-asserts)

# The page's own files; SPEED's default is the desktop's.
file(READ ${CMAKE_SOURCE_DIR}/apps/SPEED PERIWOXS_DEFAULT_SPEED)
string(STRIP "${PERIWOXS_DEFAULT_SPEED}" PERIWOXS_DEFAULT_SPEED)
configure_file(host/web/page/index.html ${CMAKE_BINARY_DIR}/page/index.html @ONLY)
set(PERIWOXS_PAGE_FILES page.js page.css audio_worklet.js manifest.webmanifest icons/icon-192.png icons/icon-512.png
    icons/icon-maskable-512.png)
# Served without their comments and indentation (host/web/minify_page.mjs);
# the rest as they are.
find_program(PERIWOXS_NODE node REQUIRED)
set(PERIWOXS_MINIFY ${CMAKE_SOURCE_DIR}/host/web/minify_page.mjs)
set(PERIWOXS_ACORN_OPTIMIZER ${EMSCRIPTEN_ROOT_PATH}/tools/acorn-optimizer.js)
function(periwoxs_minified kind source name)
  add_custom_command(
    OUTPUT ${PERIWOXS_SITE_DIR}/${name}
    COMMAND ${PERIWOXS_NODE} ${PERIWOXS_MINIFY} ${kind} ${source} ${PERIWOXS_SITE_DIR}/${name} ${PERIWOXS_ACORN_OPTIMIZER}
    DEPENDS ${source} ${PERIWOXS_MINIFY}
    VERBATIM)
endfunction()
periwoxs_minified(html ${CMAKE_BINARY_DIR}/page/index.html index.html)
periwoxs_minified(js ${CMAKE_SOURCE_DIR}/host/web/page/page.js page.js)
periwoxs_minified(js ${CMAKE_SOURCE_DIR}/host/web/page/audio_worklet.js audio_worklet.js)
periwoxs_minified(css ${CMAKE_SOURCE_DIR}/host/web/page/page.css page.css)
foreach(file manifest.webmanifest icons/icon-192.png icons/icon-512.png
    icons/icon-maskable-512.png)
  configure_file(host/web/page/${file} ${PERIWOXS_SITE_DIR}/${file} COPYONLY)
endforeach()

# The service worker keeps every other file of the site, checked by its
# SHA-256; it is written again whenever one of them changes.
set(PERIWOXS_KEPT_FILES index.html ${PERIWOXS_PAGE_FILES} periwoxs.js periwoxs.wasm)
list(TRANSFORM PERIWOXS_PAGE_FILES PREPEND ${PERIWOXS_SITE_DIR}/ OUTPUT_VARIABLE PERIWOXS_PAGE_PATHS)
add_custom_command(
  OUTPUT ${PERIWOXS_SITE_DIR}/service_worker.js
  COMMAND ${CMAKE_COMMAND} -DSITE_DIR=${PERIWOXS_SITE_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/host/web/page/service_worker.js.in
          -DOUTPUT=${CMAKE_BINARY_DIR}/page/service_worker.js "-DFILES=${PERIWOXS_KEPT_FILES}"
          -P ${CMAKE_SOURCE_DIR}/host/web/site_worker.cmake
  COMMAND ${PERIWOXS_NODE} ${PERIWOXS_MINIFY} js ${CMAKE_BINARY_DIR}/page/service_worker.js
          ${PERIWOXS_SITE_DIR}/service_worker.js ${PERIWOXS_ACORN_OPTIMIZER}
  DEPENDS periwoxs ${PERIWOXS_SITE_DIR}/index.html ${PERIWOXS_PAGE_PATHS}
          ${CMAKE_SOURCE_DIR}/host/web/page/service_worker.js.in ${CMAKE_SOURCE_DIR}/host/web/site_worker.cmake
          ${PERIWOXS_MINIFY}
  COMMENT "The site's service worker"
  VERBATIM)
add_custom_target(site_worker ALL DEPENDS ${PERIWOXS_SITE_DIR}/service_worker.js)
