# Every library target, one per folder, lowest layer first. A folder that does not exist yet is
# skipped, so the tree builds while it grows; so is a dependency on such a folder's library.
macro(nb_folder name dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    set(_nb_args "")
    foreach(_nb_arg ${ARGN})
      if(_nb_arg MATCHES "^nb_" AND NOT TARGET ${_nb_arg})
        continue()
      endif()
      list(APPEND _nb_args ${_nb_arg})
    endforeach()
    nb_library(${name} ${dir} ${_nb_args})
    if("${dir}" MATCHES "^src/platform/")
      list(APPEND NB_ENGINE_LIBRARIES ${name})
    endif()
  endif()
endmacro()

# A module the programs load with dlopen when a run first needs it (platform/core/module.h), so a
# run maps only the libraries it uses: nb_module(TARGET FILE DIR DEPS ... LIBS ...) builds every
# .cpp in DIR into FILE.so beside the game (and beside the test and benchmark programs, which load
# it too). DEPS give the headers only: the module links no engine library, its code binds to the
# engine in the program that loads it; LIBS are the outside libraries it brings. Its objects are
# the library TARGET_objects.
add_custom_target(nb_modules)
function(nb_module target file dir)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${target}_objects OBJECT ${srcs})
  set_target_properties(${target}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Code built for a shared object may be optimised as the program's own is (calls inside a file
  # inlined): nothing replaces the module's functions.
  target_compile_options(${target}_objects PRIVATE -fno-semantic-interposition)
  target_include_directories(${target}_objects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target}_objects PUBLIC ${ARG_DEPS} ${ARG_LIBS})
  add_library(${target} MODULE $<TARGET_OBJECTS:${target}_objects>)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so" OUTPUT_NAME ${file}
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  set(beside "")
  if(NB_TESTS)
    list(APPEND beside tests)
  endif()
  if(NB_BENCH)
    list(APPEND beside bench)
  endif()
  foreach(folder ${beside})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${folder}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/${folder}/
      VERBATIM)
  endforeach()
  add_dependencies(nb_modules ${target})
endfunction()

# The engine layer (knows nothing of the game).
nb_folder(nb_core      src/platform/core    DEPS glm::glm fmt::fmt ${CMAKE_DL_LIBS})
nb_folder(nb_prefs     src/platform/prefs   DEPS nb_core nlohmann_json::nlohmann_json)
nb_folder(nb_input     src/platform/input   DEPS nb_core)
nb_folder(nb_render    src/platform/render  DEPS nb_core)
nb_folder(nb_physics   src/platform/physics DEPS nb_core nb_render)
nb_folder(nb_ui        src/platform/ui      DEPS nb_core nb_render nb_input)
nb_folder(nb_tween     src/platform/tween   DEPS nb_core nb_render nb_ui)
nb_folder(nb_anim      src/platform/anim    DEPS nb_core)
nb_folder(nb_audio     src/platform/audio   DEPS nb_core)
nb_folder(nb_device    src/platform/device  DEPS nb_core nb_prefs nb_audio nb_input nb_render nb_ui nlohmann_json::nlohmann_json)
# Web requests, XML (pugixml) and pictures (stb_image) for the configuration feed. The requests
# run on libcurl in the module nitrobrawl-web.so (platform/net/http_transport.h), loaded with a
# run's first request.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/net)
  pkg_check_modules(NB_NET_LIBS REQUIRED IMPORTED_TARGET pugixml stb)
  pkg_check_modules(NB_CURL REQUIRED IMPORTED_TARGET libcurl)
endif()
nb_folder(nb_net       src/platform/net     DEPS nb_core nb_render PkgConfig::NB_NET_LIBS Threads::Threads)
if(TARGET nb_net AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/net/curl)
  nb_module(nitrobrawl_web nitrobrawl-web src/platform/net/curl DEPS nb_net LIBS PkgConfig::NB_CURL)
endif()
# The frame loop both backends share: the engine systems every run puts into its world, the
# session around the loop, the command line, the stop request and the seam to the window backend.
nb_folder(nb_loop      src/platform/loop    DEPS nb_core nb_input nb_render nb_physics nb_ui nb_tween nb_anim nb_audio nb_device nb_net nb_prefs)
nb_folder(nb_headless  src/platform/headless DEPS nb_loop)
nb_folder(nb_driver    src/platform/driver  DEPS nb_headless)

# The window backend: SDL2 window and input, OpenGL 3.3 core through libepoxy, SDL2_mixer sound,
# stb for fonts and screenshots, the DejaVu fonts. The game loads it as the module
# nitrobrawl-window.so when it opens a window (platform/loop/window_loop.h); the same objects are
# the library nb_desktop that the window's tests and benchmarks link.
if(NB_DESKTOP AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/desktop)
  pkg_check_modules(NB_DESKTOP_LIBS REQUIRED IMPORTED_TARGET sdl2 SDL2_mixer epoxy stb)
  nb_module(nitrobrawl_window nitrobrawl-window src/platform/desktop
            DEPS nb_driver nb_loop nb_audio nb_render nb_input nb_ui LIBS PkgConfig::NB_DESKTOP_LIBS fmt::fmt)
  add_library(nb_desktop STATIC)
  target_link_libraries(nb_desktop PUBLIC nitrobrawl_window_objects)
endif()

# The game's folders, bottom to top (docs/layers.md). Each may include the engine layer and the
# folders listed before it, never one listed after it; scripts/check_layers.sh reads this order
# (the structure check in ctest) and src/app, built last, is the top.
#   race       the race record, the menu choices the race reads, saved data, the road and its themes
#   riding     the player's bike, its rider, camera and race controls
#   opponents  traffic, enemy bikers and combat
#   missions   the two race conductors (GamePlayController, InGameUIManager), the spawning they
#              share, the level table, the finish and the race pages
#   menus      the menu pages
#   services   ads, push, game service, native plug-in
#   content    scene data: templates and scene builders, from every folder
nb_folder(nb_race      src/race             DEPS nb_core nb_prefs nb_input nb_render nb_physics nb_ui nb_tween nb_device)
nb_folder(nb_riding    src/riding           DEPS nb_race nb_core nb_prefs nb_input nb_render nb_physics nb_tween nb_audio)
nb_folder(nb_opponents src/opponents        DEPS nb_riding nb_race nb_core nb_render nb_physics nb_tween nb_anim nb_audio)
nb_folder(nb_missions  src/missions         DEPS nb_opponents nb_riding nb_race nb_core nb_prefs nb_render nb_physics nb_ui nb_tween nb_audio)
nb_folder(nb_menus     src/menus            DEPS nb_missions nb_opponents nb_riding nb_race nb_core nb_prefs nb_input nb_render nb_physics nb_ui nb_tween nb_anim nb_audio nb_device)
nb_folder(nb_services  src/services         DEPS nb_menus nb_missions nb_opponents nb_riding nb_race nb_core nb_prefs nb_input nb_render nb_physics nb_ui nb_tween nb_anim nb_audio nb_device nb_net)
nb_folder(nb_content   src/content          DEPS nb_services nb_menus nb_missions nb_opponents nb_riding nb_race nb_core nb_prefs nb_input nb_render nb_physics nb_ui nb_tween nb_anim nb_audio nb_device nb_net)
# The version of the art that the window keeps made in the data folder (content/art_cache.h): a
# hash of every source that can change a mesh or a sound, and of the compiler and its flags, so a
# cache that another build made is made again. Remade when one of those sources changes.
if(TARGET nb_content)
  file(GLOB_RECURSE _nb_art_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/src/content/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/content/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/render/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/render/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/audio/audio_clip.*)
  set(_nb_art_dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" _nb_build_type)
  string(REPLACE ";" "\nfile: " _nb_art_lines "${_nb_art_sources}")
  file(WRITE ${_nb_art_dir}/art_version_inputs.txt
    "build: ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${CMAKE_SYSTEM_PROCESSOR} ${CMAKE_BUILD_TYPE}\n"
    "build: ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_nb_build_type}}\n"
    "file: ${_nb_art_lines}\n")
  add_custom_command(OUTPUT ${_nb_art_dir}/art_version.h
    COMMAND ${CMAKE_COMMAND} -DINPUTS=${_nb_art_dir}/art_version_inputs.txt -DOUT=${_nb_art_dir}/art_version.h
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/art_version.cmake
    DEPENDS ${_nb_art_sources} ${_nb_art_dir}/art_version_inputs.txt ${CMAKE_CURRENT_SOURCE_DIR}/cmake/art_version.cmake
    COMMENT "Hashing the art's sources")
  target_sources(nb_content PRIVATE ${_nb_art_dir}/art_version.h)
  target_include_directories(nb_content PRIVATE ${_nb_art_dir})
endif()

# The game executable: the command line, then the window loop (NB_DESKTOP, when the window backend
# is there: its nb_module line goes above this block) or the headless loop, with the script driver.
# What the app adds to the game (the autopilot and the headless level race it plays) is the library
# nb_app: every .cpp of src/app but the programs' mains (main.cpp, *_main.cpp), so the tests, the
# level tool and the benchmarks use the same code. level_wins prints the autopilot's level table.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src/app)
  file(GLOB nb_app_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/app/*.cpp)
  list(FILTER nb_app_srcs EXCLUDE REGEX "(/main|_main)\\.cpp$")
  add_library(nb_app STATIC ${nb_app_srcs})
  target_include_directories(nb_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(nb_app PUBLIC nb_content nb_driver)
  add_executable(nitrobrawl ${CMAKE_CURRENT_SOURCE_DIR}/src/app/main.cpp)
  target_link_libraries(nitrobrawl PRIVATE nb_app nb_content nb_driver)
  add_executable(level_wins ${CMAKE_CURRENT_SOURCE_DIR}/src/app/level_wins_main.cpp)
  target_link_libraries(level_wins PRIVATE nb_app)
  # The modules the game loads are built with it (play.sh builds the target nitrobrawl alone).
  add_dependencies(nitrobrawl nb_modules)
  # The whole engine goes into the game, so that the window module finds every engine function it
  # calls, also those no headless run calls (the GL renderer's mip chains).
  set(_nb_whole "")
  foreach(_nb_lib ${NB_ENGINE_LIBRARIES})
    get_target_property(_nb_type ${_nb_lib} TYPE)
    if(_nb_type STREQUAL "STATIC_LIBRARY")
      list(APPEND _nb_whole $<TARGET_FILE:${_nb_lib}>)
    endif()
  endforeach()
  target_link_options(nitrobrawl PRIVATE LINKER:--whole-archive ${_nb_whole} LINKER:--no-whole-archive)
  if(NB_DESKTOP AND TARGET nitrobrawl_window)
    target_compile_definitions(nitrobrawl PRIVATE NB_HAVE_DESKTOP=1)
  endif()
endif()
