find_package(benchmark REQUIRED)

# Run through scripts/with-temp-home.sh, like the tests: a processor and a library build their
# preset folders below HOME. For example: scripts/with-temp-home.sh build/swingloom_benchmarks
add_executable(swingloom_benchmarks
    benchmarks/BenchmarkMain.cpp
    benchmarks/model/FactoryInstallBenchmark.cpp
    benchmarks/plugin/ProcessBlockBenchmark.cpp
    benchmarks/ui/PresetBrowserSearchBenchmark.cpp
    benchmarks/editor/MainPanelBenchmark.cpp
    benchmarks/editor/GrooveEditorPaintBenchmark.cpp
    benchmarks/editor/IdleCostBenchmark.cpp
    benchmarks/editor/WindowPaintBenchmark.cpp
    tests/TestFiles.cpp
    tests/ui/VirtualDisplay.cpp
)

swingloom_link_shared_code(swingloom_benchmarks)
target_include_directories(swingloom_benchmarks PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}/benchmarks"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests")
target_link_libraries(swingloom_benchmarks PRIVATE benchmark::benchmark)
