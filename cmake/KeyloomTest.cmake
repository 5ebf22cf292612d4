# keyloom_test(NAME name SOURCES ... LIBS ... [LABELS ...] [QT])
# Builds one GoogleTest program and registers each of its tests with CTest.
# Its main (tests/support/TestMain.cpp) gives the process folders of its own.
# QT tests run their widgets on the offscreen platform; x11 tests are run by
# `make test` under a virtual X server.
find_package(GTest REQUIRED)
include(GoogleTest)

function(keyloom_test)
  cmake_parse_arguments(KT "QT" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${KT_NAME} ${KT_SOURCES})
  target_link_libraries(${KT_NAME} PRIVATE ${KT_LIBS} test_main GTest::gtest GTest::gmock)
  set(env "")
  if(KT_QT)
    set(env "QT_QPA_PLATFORM=offscreen")
  endif()
  set(labels unit)
  if(KT_LABELS)
    set(labels ${KT_LABELS})
  endif()
  gtest_discover_tests(${KT_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}"
    DISCOVERY_MODE PRE_TEST)
endfunction()
