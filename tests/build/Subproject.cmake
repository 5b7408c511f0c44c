# Configures the project as a subdirectory of another build and compiles one source of each
# library there, so every include root must name this project's folder, not the outer build's.
# cmake -DSOURCE=<project folder> -DWORK=<scratch folder> -P Subproject.cmake
if(NOT SOURCE OR NOT WORK)
  message(FATAL_ERROR "needs -DSOURCE=<project folder> -DWORK=<scratch folder>")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/outer")
file(WRITE "${WORK}/outer/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)
project(outer CXX)
add_subdirectory(\"${SOURCE}\" reefkeeper)
")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${WORK}/outer" -B "${WORK}/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
          -DRK_BUILD_TESTS=OFF -DRK_BUILD_BENCH=OFF
  RESULT_VARIABLE configured OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring as a subproject failed:\n${out}")
endif()
foreach(object
    reefkeeper/engine/CMakeFiles/rk_engine.dir/prefs/DataDir.cpp.o
    reefkeeper/game/CMakeFiles/rk_game.dir/core/SaveKey.cpp.o
    reefkeeper/app/CMakeFiles/rk_app.dir/Options.cpp.o)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}/build" --target "${object}"
                  RESULT_VARIABLE built OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "${object} does not compile inside another build:\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
