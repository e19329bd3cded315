# Runs one fuzz target for a bounded number of inputs, starting from the
# committed seeds. New inputs go to a folder that starts empty at every run,
# so repeated runs cost the same; the seeds are only read. An input may take
# a while under the sanitizers while the rest of the suite loads every core,
# so only one that runs for a full minute counts as hung.

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/corpus" "${WORK_DIR}/artifacts")

execute_process(
    COMMAND "${FUZZER}"
        -runs=${RUNS}
        -seed=1
        -timeout=60
        -max_total_time=300
        -max_len=8192
        "-dict=${DICTIONARY}"
        "-artifact_prefix=${WORK_DIR}/artifacts/"
        "${WORK_DIR}/corpus" "${SEEDS}"
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fuzz target failed (${result}); the input that did it is in ${WORK_DIR}/artifacts")
endif()
