# One library target per folder: every .cpp in the folder is part of it, so adding a
# type means adding its header/source pair and nothing else.
function(vantle_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  vantle_is_views_folder(_views)
  if(_views)
    vantle_views_library(${name})
  else()
    vantle_core_library(${name})
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER _sources INCLUDE REGEX "\\.(cpp|h|qrc)$")
  set(_compiled ${_sources})
  list(FILTER _compiled INCLUDE REGEX "\\.cpp$")
  if(NOT _compiled)
    # A folder whose types are still to come: nothing to compile yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  # Shared by default: hundreds of test programs, each with its own copy of every library
  # it uses, take long to link and would not fit on a CI disk. The installed programs find
  # them in their private folder (vantle_program sets the run path).
  if(VANTLE_SHARED_LIBRARIES)
    add_library(${name} SHARED ${_sources})
    # A library finds the others it needs beside itself (a run path is not inherited).
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${name} LIBRARY DESTINATION ${VANTLE_INSTALL_LIBRARY_DIR})
  else()
    add_library(${name} STATIC ${_sources})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # The moc step reruns only when a file it read last time changes, so a header new to
  # the folder (in the glob now) would go without its meta-object ("undefined reference
  # to vtable"): when the folder's file list changes, the step's stamp goes and it runs.
  set(_list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_files.txt)
  string(JOIN "\n" _files_now ${_sources})
  set(_files_before "")
  if(EXISTS ${_list_file})
    file(READ ${_list_file} _files_before)
  endif()
  if(NOT _files_now STREQUAL _files_before)
    file(WRITE ${_list_file} "${_files_now}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
endfunction()

# The project's programs (the application and the helper processes it starts), as opposed
# to tests and benchmarks. All of them land in one build/bin, so the application finds its
# helpers beside itself from the build tree as it does in an installed tree; the install
# rule says where each goes in that tree. The target vantle-programs builds them all.
function(vantle_program name)
  cmake_parse_arguments(ARG "" "INSTALL_DESTINATION" "SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  # Installed, the program finds the project's shared libraries relative to itself, so the
  # tree works under any prefix it is installed or moved to.
  file(RELATIVE_PATH _to_libraries ${CMAKE_INSTALL_PREFIX}/${ARG_INSTALL_DESTINATION}
       ${CMAKE_INSTALL_PREFIX}/${VANTLE_INSTALL_LIBRARY_DIR})
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN/${_to_libraries}")
  install(TARGETS ${name} RUNTIME DESTINATION ${ARG_INSTALL_DESTINATION})
  if(NOT TARGET vantle-programs)
    add_custom_target(vantle-programs)
  endif()
  add_dependencies(vantle-programs ${name})
endfunction()

# Each test source in a folder is its own executable (test_<folder>_<File>), so a test
# being written cannot break the others; CTest runs each GoogleTest case on its own.
# VIEWS: tests of a folder outside views/ that still build widgets (the composition root's).
# THREAD_TESTS (ALL or file stems): tests of code that crosses threads, labelled `threads`
# for the ThreadSanitizer run (ctest -L threads).
function(vantle_tests)
  cmake_parse_arguments(ARG "VIEWS" "" "DEPS;PROPERTIES;DISPLAY_TESTS;THREAD_TESTS;WAYLAND_TESTS" ${ARGN})
  get_filename_component(_folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(_main vantle_test_main)
  if(ARG_VIEWS)
    set(_main vantle_test_main_views)
  endif()
  if(_folder STREQUAL "views")
    # Tests of a folder's views: test_<folder>_views_<File>, with a QApplication.
    get_filename_component(_parent ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
    get_filename_component(_parent ${_parent} NAME)
    set(_folder ${_parent}_views)
    set(_main vantle_test_main_views)
  endif()
  string(REPLACE "-" "_" _folder ${_folder})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(_source ${_sources})
    get_filename_component(_stem ${_source} NAME_WE)
    set(_name test_${_folder}_${_stem})
    add_executable(${_name} ${_source})
    # The code under test is optimised as it ships; the tests' own code needs no more than
    # -O1, which compiles it in two thirds of the time.
    target_compile_options(${_name} PRIVATE -Wall -Wextra $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
    target_compile_definitions(${_name} PRIVATE VANTLE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
    target_link_libraries(${_name} PRIVATE ${ARG_DEPS} ${_main} GTest::gtest GTest::gmock)
    # Tests of core libraries must build without any views library.
    if(_main STREQUAL "vantle_test_main")
      vantle_core_library(${_name} LINKS_ONLY)
    endif()
    # Tests that draw on and capture an X display must have it to themselves: each asks CTest
    # for one of the displays scripts/test starts (its resource spec), and the test main
    # points DISPLAY at the one granted; run without that spec, the test main waits for the
    # one display in DISPLAY instead.
    set(_properties ${ARG_PROPERTIES})
    # Tests of the program on a Wayland desktop run apart from the others, inside the
    # desktop scripts/wayland-session starts (scripts/test runs the label there).
    if(_stem IN_LIST ARG_WAYLAND_TESTS)
      list(APPEND _properties LABELS wayland)
    elseif(ARG_DISPLAY_TESTS STREQUAL "ALL" OR _stem IN_LIST ARG_DISPLAY_TESTS)
      list(APPEND _properties RESOURCE_GROUPS x_displays:1 ENVIRONMENT VANTLE_TEST_OWN_DISPLAY=1)
    endif()
    if(ARG_THREAD_TESTS STREQUAL "ALL" OR _stem IN_LIST ARG_THREAD_TESTS)
      list(APPEND _properties LABELS threads)
      set_property(GLOBAL APPEND PROPERTY VANTLE_THREAD_TEST_TARGETS ${_name})
    endif()
    gtest_discover_tests(${_name} DISCOVERY_TIMEOUT 60 PROPERTIES ${_properties})
  endforeach()
endfunction()
