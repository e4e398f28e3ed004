# Fuzz targets. Each target is one file defining LLVMFuzzerTestOneInput.
#
# Every build makes <name>_replay, which feeds files and folders given on its
# command line through the target, and registers a test that replays the
# seeds and the saved crash reproducers (tests/fuzz/regressions/<name>/).
# With OV_FUZZ=ON and clang the libFuzzer program <name> is built as well
# (scripts/fuzz.sh does that).
option(OV_FUZZ "Build the libFuzzer programs (needs clang)" OFF)
if(OV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "OV_FUZZ needs clang (CXX=clang++)")
  endif()
  # Coverage for the engine's code; the fuzzer's own main is linked per target.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# ov_add_fuzzer(<name> SOURCE <file> LIBS ... SEEDS <folder>...)
function(ov_add_fuzzer name)
  cmake_parse_arguments(F "" "SOURCE" "LIBS;SEEDS" ${ARGN})
  set(regressions ${PROJECT_SOURCE_DIR}/tests/fuzz/regressions/${name})

  add_executable(${name}_replay ${F_SOURCE} ${PROJECT_SOURCE_DIR}/tests/fuzz/ov_FuzzReplay.cpp)
  target_compile_options(${name}_replay PRIVATE ${OV_WARNINGS})
  target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
  add_test(NAME fuzz.${name}.replay COMMAND ${name}_replay ${F_SEEDS} ${regressions})
  set_tests_properties(fuzz.${name}.replay PROPERTIES TIMEOUT 300)

  if(OV_FUZZ)
    add_executable(${name} ${F_SOURCE})
    target_compile_options(${name} PRIVATE ${OV_WARNINGS} -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    # scripts/fuzz.sh reads this list to know what to run and with which seeds.
    file(APPEND ${PROJECT_BINARY_DIR}/fuzz-targets.txt
         "${name}|${CMAKE_CURRENT_BINARY_DIR}/${name}|${F_SEEDS}\n")
  endif()
endfunction()
