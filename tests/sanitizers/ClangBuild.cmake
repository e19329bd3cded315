# Configures the source tree with clang and the fuzzing sanitizers, then
# builds the fuzz targets. Run by ctest as the fuzz tests' setup.

# Light optimisation and line tables only: the build stays quick, the
# targets run fast enough and a crash still shows file and line.
set(sanitizers "-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -gline-tables-only")

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -G "${GENERATOR}"
        -DCMAKE_BUILD_TYPE=Release
        "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG"
        "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG"
        "-DCMAKE_C_COMPILER=${C_COMPILER}"
        "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
        "-DCMAKE_C_FLAGS=${sanitizers}"
        "-DCMAKE_CXX_FLAGS=${sanitizers}"
        -DVELORIN_FUZZ_TARGETS=ON
    RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "configuring the clang fuzz build failed")
endif()

execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --parallel ${JOBS}
        --target velorin_fuzz_state velorin_fuzz_preset_file
    RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "building the fuzz targets failed")
endif()
