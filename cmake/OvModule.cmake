# One static library per engine subsystem, in two layers: the core (no GL, no
# toolkit, no X) and the renderer on top of it. `ov_core` gathers the core,
# `ov_engine` everything. Dependencies point downwards only; the layer check
# (scripts/check-layers.sh) keeps the includes that way.
set(OV_CORE_MODULES "" CACHE INTERNAL "")
set(OV_RENDER_MODULES "" CACHE INTERNAL "")

# ov_add_module(<name> LAYER core|render SOURCES ... [DEPS ...] [PUBLIC_LIBS ...]
#               [INTERNAL_HEADERS ...])
# Headers of the module's folder are installed, except INTERNAL_HEADERS.
function(ov_add_module name)
  cmake_parse_arguments(M "" "LAYER" "SOURCES;DEPS;PUBLIC_LIBS;INTERNAL_HEADERS" ${ARGN})
  if(NOT M_LAYER STREQUAL "core" AND NOT M_LAYER STREQUAL "render")
    message(FATAL_ERROR "ov_add_module(${name}): LAYER must be core or render")
  endif()
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/engine>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/ovengine>)
  target_compile_options(${name} PRIVATE ${OV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${M_DEPS} ${M_PUBLIC_LIBS})
  # Installed as ov::<subsystem>, e.g. ov::math.
  string(REGEX REPLACE "^ov_" "" export_name ${name})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON EXPORT_NAME ${export_name})
  install(TARGETS ${name} EXPORT ovengine-${M_LAYER}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/engine ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB headers ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(h ${M_INTERNAL_HEADERS})
    list(REMOVE_ITEM headers ${CMAKE_CURRENT_SOURCE_DIR}/${h})
  endforeach()
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ovengine/${rel})
  if(M_LAYER STREQUAL "core")
    set(OV_CORE_MODULES ${OV_CORE_MODULES} ${name} CACHE INTERNAL "")
  else()
    set(OV_RENDER_MODULES ${OV_RENDER_MODULES} ${name} CACHE INTERNAL "")
  endif()
endfunction()

# ov_add_test(<name> SOURCES ... LIBS ... [GL])
# GL tests need an X display (the test script starts Xvfb) and run one at a
# time because they share the X server's pointer and keyboard.
function(ov_add_test name)
  cmake_parse_arguments(T "GL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${OV_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    OV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    OV_CORPUS_DIR="${OV_CORPUS_DIR}")
  if(T_GL)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS gl RESOURCE_LOCK xdisplay TIMEOUT 300)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300)
  endif()
endfunction()
