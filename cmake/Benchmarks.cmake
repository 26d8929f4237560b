find_package(benchmark REQUIRED)

# The factory installation and the library start-up around it.
set(SWINGLOOM_INSTALL_BENCHMARK_SOURCES
    benchmarks/model/FactoryInstallBenchmark.cpp
    tests/TestFiles.cpp
)

add_executable(swingloom_install_benchmark ${SWINGLOOM_INSTALL_BENCHMARK_SOURCES})
swingloom_link_shared_code(swingloom_install_benchmark)
target_include_directories(swingloom_install_benchmark PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
target_link_libraries(swingloom_install_benchmark PRIVATE benchmark::benchmark)
