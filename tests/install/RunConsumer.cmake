file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(flags "")
if(SANITIZE)
  set(flags -DCMAKE_CXX_FLAGS=-fsanitize=address,undefined
            -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined)
endif()
# consume <source dir> <program>
function(consume dir program)
  set(bin ${WORK_DIR}/${program})
  run(${CMAKE_COMMAND} -S ${dir} -B ${bin} -G ${GENERATOR}
      -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${prefix} ${flags})
  run(${CMAKE_COMMAND} --build ${bin})
  run(${bin}/${program})
endfunction()

consume(${CONSUMER_DIR} consumer)

# The core alone: found without the GL, toolkit and X packages, and nothing of
# them on its compile or link lines.
consume(${CONSUMER_CORE_DIR} consumer_core)
file(GLOB_RECURSE lines ${WORK_DIR}/consumer_core/build.ninja ${WORK_DIR}/consumer_core/*/link.txt
     ${WORK_DIR}/consumer_core/*/flags.make)
foreach(f ${lines})
  file(READ ${f} text)
  if(text MATCHES "(fltk|libGL|libGLU|libGLEW|libX11|libXext)")
    message(FATAL_ERROR "the core consumer's build refers to ${CMAKE_MATCH_1} (${f})")
  endif()
endforeach()
