# One static library per engine subsystem; `ov_engine` gathers them all.
# Modules may depend on each other in both directions (math reports through
# the error channel, the renderer uses math), which static libraries allow.
set(OV_MODULES "" CACHE INTERNAL "")

# ov_add_module(<name> SOURCES ... [DEPS ...] [PUBLIC_LIBS ...])
function(ov_add_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/engine>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/ovengine>)
  target_compile_options(${name} PRIVATE ${OV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${M_DEPS} ${M_PUBLIC_LIBS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  install(TARGETS ${name} EXPORT ovengineTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/engine ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB headers ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ovengine/${rel})
  set(OV_MODULES ${OV_MODULES} ${name} CACHE INTERNAL "")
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
    OV_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
  if(T_GL)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS gl RESOURCE_LOCK xdisplay TIMEOUT 300)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300)
  endif()
endfunction()
