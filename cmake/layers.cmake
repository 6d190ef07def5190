# The layers of the tree: each folder is one target, and its sources may include only from the
# folders listed for it (besides its own). An include that points up or sideways stops the
# configuration with the line that does it, so the arrows keep pointing one way.
function(allow_includes folder)
  file(GLOB sources ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^#include \"[^\"]+/[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"(.*)/[^/]+\".*$" "\\1" included_folder "${line}")
      if(NOT included_folder STREQUAL folder AND NOT included_folder IN_LIST ARGN)
        message(FATAL_ERROR "${source}: ${line}\n  ${folder} may include only from: ${folder} ${ARGN}")
      endif()
    endforeach()
  endforeach()
endfunction()

allow_includes(support)

allow_includes(console/core support)
allow_includes(console/backends/host console/backends console/core support)
allow_includes(console/backends/terminal console/backends console/backends/host console/core support)
allow_includes(console/backends/plain console/backends console/backends/host console/backends/terminal
               console/core support)
allow_includes(console/backends/audio console/backends console/backends/host console/core support)
allow_includes(console/backends console/backends/terminal console/backends/plain console/core support)
allow_includes(console console/backends console/backends/host console/core support)
allow_includes(console/testing console console/backends console/core support)
allow_includes(console/backends/window/raster console console/core support)
allow_includes(console/backends/window/sdl console/backends/window/raster console/core)
allow_includes(console/backends/window console/backends/window/raster console/backends/window/sdl console/backends
               console/backends/host console/core support)

allow_includes(game/rules)
allow_includes(game/storage game/rules console/core support)
allow_includes(game/play game/rules console console/core support)
allow_includes(game/screens game/play game/rules game/storage console console/core support)
allow_includes(game game/screens game/play console console/backends/audio console/backends/window)

allow_includes(converter/core support)
allow_includes(converter/chooser console console/core support)
allow_includes(converter/app converter/core converter/chooser console console/core support)

allow_includes(yesno console support)
