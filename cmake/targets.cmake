# Every library target, one per folder, lowest layer first. A folder that does not exist yet is
# skipped, so the tree builds while it grows.
macro(nb_folder name dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    nb_library(${name} ${dir} ${ARGN})
  endif()
endmacro()

# The engine layer (knows nothing of the game).
nb_folder(nb_core      src/platform/core    DEPS glm::glm fmt::fmt)
nb_folder(nb_prefs     src/platform/prefs   DEPS nb_core nlohmann_json::nlohmann_json)
nb_folder(nb_input     src/platform/input   DEPS nb_core)
nb_folder(nb_render    src/platform/render  DEPS nb_core)
nb_folder(nb_physics   src/platform/physics DEPS nb_core nb_render)
nb_folder(nb_ui        src/platform/ui      DEPS nb_core nb_render nb_input)
nb_folder(nb_tween     src/platform/tween   DEPS nb_core nb_render nb_ui)
nb_folder(nb_anim      src/platform/anim    DEPS nb_core)
nb_folder(nb_audio     src/platform/audio   DEPS nb_core)
nb_folder(nb_device    src/platform/device  DEPS nb_core)
nb_folder(nb_net       src/platform/net     DEPS nb_core)
nb_folder(nb_headless  src/platform/headless DEPS nb_core nb_input nb_render nb_physics nb_ui nb_tween nb_anim nb_audio nb_device nb_prefs)
nb_folder(nb_driver    src/platform/driver  DEPS nb_headless)
