# Runs a GoogleTest program of a sanitizer build: one shard of its tests
# (SHARD of SHARDS) or those FILTER selects. Fails when the program fails or
# runs no test at all, so that a filter matching nothing cannot pass.

set(arguments "")
if(DEFINED FILTER)
    list(APPEND arguments "--gtest_filter=${FILTER}")
endif()
if(DEFINED SHARD)
    set(ENV{GTEST_SHARD_INDEX} ${SHARD})
    set(ENV{GTEST_TOTAL_SHARDS} ${SHARDS})
endif()

execute_process(
    COMMAND "${PROGRAM}" ${arguments}
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    RESULT_VARIABLE result)
message("${output}")

if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed (${result})")
endif()
if(NOT output MATCHES "\\[       OK \\]")
    message(FATAL_ERROR "${PROGRAM} ran no test")
endif()
