find_package(benchmark REQUIRED)

# Run through scripts/with-temp-home.sh, like the tests: a processor builds its preset folders
# below HOME. For example: scripts/with-temp-home.sh build/swingloom_benchmarks
add_executable(swingloom_benchmarks
    benchmarks/BenchmarkMain.cpp
    benchmarks/ProcessBlockBenchmark.cpp
)

swingloom_link_shared_code(swingloom_benchmarks)
target_link_libraries(swingloom_benchmarks PRIVATE benchmark::benchmark)
