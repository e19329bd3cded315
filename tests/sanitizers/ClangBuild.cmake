# Configures the source tree again with clang and one family of sanitizers in
# a folder of the build tree, then builds the given targets. Run by ctest as
# the setup of the tests that use them.
#
# SANITIZER is "address" (AddressSanitizer and UndefinedBehaviorSanitizer,
# with libFuzzer's instrumentation so that the fuzz targets come from the same
# build) or "thread" (ThreadSanitizer).

# Light optimisation and line tables only: the build stays quick, the
# programs run fast enough and a report still shows file and line.
set(common "-fno-omit-frame-pointer -gline-tables-only")
if(SANITIZER STREQUAL "address")
    set(flags "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/framework-ignorelist.txt ${common}")
elseif(SANITIZER STREQUAL "thread")
    set(flags "-fsanitize=thread ${common}")
else()
    message(FATAL_ERROR "unknown sanitizer '${SANITIZER}'")
endif()

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -G "${GENERATOR}"
        -DCMAKE_BUILD_TYPE=Release
        "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG"
        "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG"
        "-DCMAKE_C_COMPILER=${C_COMPILER}"
        "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
        "-DCMAKE_C_FLAGS=${flags}"
        "-DCMAKE_CXX_FLAGS=${flags}"
        "-DVELORIN_SANITIZER_BUILD=${SANITIZER}"
    RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configuring the clang ${SANITIZER} build failed")
endif()

string(REPLACE "," ";" targets "${TARGETS}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --parallel ${JOBS} --target ${targets}
    RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "building ${TARGETS} with clang's ${SANITIZER} sanitizer failed")
endif()
