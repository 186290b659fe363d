# Runs one bench program with --benchmark_format=json and fails unless what it writes on stdout is a JSON
# report of at least one benchmark and nothing else (summaries belong on stderr).
# cmake -D BENCH=path -D FILTER=regex -P bench_json.cmake
execute_process(
  COMMAND ${BENCH} --benchmark_format=json "--benchmark_filter=${FILTER}" --benchmark_repetitions=1
          --benchmark_min_time=0.000001
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BENCH} exited with ${status}:\n${err}")
endif()
string(JSON count ERROR_VARIABLE problem LENGTH "${out}" benchmarks)
if(problem)
  message(FATAL_ERROR "${BENCH}: stdout is not a JSON report alone (${problem}):\n${out}")
endif()
if(count EQUAL 0)
  message(FATAL_ERROR "${BENCH}: the JSON report holds no benchmark:\n${out}")
endif()
message(STATUS "${BENCH}: ${count} benchmarks in the JSON report")
