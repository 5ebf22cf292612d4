# Fails when a folder includes a header of a folder it may not depend on.
# Dependencies run downwards only: base < platform < forms, hook < foundation
# < player, monitor, editor < apps. The two programs share only what lies
# below them: player/ and monitor/ never include editor/, the editor never
# includes player/ or monitor/; the player reaches LoomRun through its
# monitor link, so player/ does not include monitor/ either.
#
# cmake -DSOURCE_DIR=<tree> -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(layers base platform forms hook foundation player monitor editor apps)
set(allowed_base base)
set(allowed_platform base platform)
set(allowed_forms base platform forms)
set(allowed_hook base platform hook)
set(allowed_foundation base platform forms hook foundation)
set(allowed_player base platform forms hook foundation player)
set(allowed_monitor base platform forms hook foundation player monitor)
set(allowed_editor base platform forms hook foundation editor)
set(allowed_apps ${layers})

set(faults "")
set(files_read 0)
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.hpp" "${SOURCE_DIR}/${layer}/*.cpp"
       "${SOURCE_DIR}/${layer}/*.cc")
  foreach(source IN LISTS sources)
    math(EXPR files_read "${files_read} + 1")
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "#[ \t]*include[ \t]*[\"<]([A-Za-z_]+)/")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      # Only our own folders are layers; <QtCore/…>, <X11/…>, <sys/…> are not.
      if(NOT target IN_LIST layers OR target IN_LIST allowed_${layer})
        continue()
      endif()
      file(RELATIVE_PATH where "${SOURCE_DIR}" "${source}")
      string(STRIP "${line}" line)
      list(APPEND faults "  ${where}: ${line}  (${layer}/ may not include ${target}/)")
    endforeach()
  endforeach()
endforeach()

if(files_read EQUAL 0)
  message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the layers (docs/architecture.md):\n${text}")
endif()
message(STATUS "${files_read} files keep to the layers")
