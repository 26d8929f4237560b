find_package(benchmark REQUIRED)

# Run through scripts/with-temp-home.sh, like the tests: a processor and a library build their
# preset folders below HOME. For example: scripts/with-temp-home.sh build/swingloom_benchmarks
add_executable(swingloom_benchmarks
    benchmarks/BenchmarkMain.cpp
    benchmarks/model/FactoryInstallBenchmark.cpp
    benchmarks/model/AudioImportBenchmark.cpp
    benchmarks/plugin/ProcessBlockBenchmark.cpp
    benchmarks/plugin/ProcessorConstructionBenchmark.cpp
    benchmarks/plugin/BundleLoadBenchmark.cpp
    benchmarks/ui/PresetBrowserSearchBenchmark.cpp
    benchmarks/editor/MainPanelBenchmark.cpp
    benchmarks/editor/GrooveEditorPaintBenchmark.cpp
    benchmarks/editor/IdleCostBenchmark.cpp
    benchmarks/editor/WindowPaintBenchmark.cpp
    tests/TestFiles.cpp
    tests/model/TestAudio.cpp
    tests/host/BlockDriver.cpp
    tests/host/PluginHost.cpp
    tests/ui/VirtualDisplay.cpp
)

swingloom_link_shared_code(swingloom_benchmarks)
swingloom_precompile_headers(swingloom_benchmarks <benchmark/benchmark.h>)
target_include_directories(swingloom_benchmarks PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}/benchmarks"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests")
# The audio import's benchmark renders its loop with the tests' audio helper, which reports a file
# it cannot write through GoogleTest.
find_package(GTest REQUIRED)
target_link_libraries(swingloom_benchmarks PRIVATE benchmark::benchmark GTest::gtest)

# The bundle-load benchmark loads Swingloom's bundle and, beside it, an empty JUCE plug-in's. The
# empty one compiles JUCE's modules a second time, so it is built only on request
# (cmake --build build --target SwingloomEmpty_VST3); without it that benchmark says so.
add_dependencies(swingloom_benchmarks Swingloom_VST3)
juce_add_plugin(SwingloomEmpty
    PRODUCT_NAME "SwingloomEmpty"
    VERSION 1.0.0
    COMPANY_NAME "Swingloom"
    PLUGIN_MANUFACTURER_CODE Swlm
    PLUGIN_CODE Swem
    FORMATS VST3
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT FALSE
    VST3_CATEGORIES Fx
    COPY_PLUGIN_AFTER_BUILD FALSE)
target_sources(SwingloomEmpty PRIVATE benchmarks/emptyplugin/EmptyAudioProcessor.cpp)
target_compile_definitions(SwingloomEmpty PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0)
target_link_libraries(SwingloomEmpty
    PRIVATE juce::juce_audio_processors
    PUBLIC juce::juce_recommended_config_flags)
if(SWINGLOOM_SYSTEM_CODECS)
    target_link_libraries(SwingloomEmpty PUBLIC PkgConfig::SWINGLOOM_CODECS)
endif()
set_target_properties(SwingloomEmpty SwingloomEmpty_VST3 PROPERTIES EXCLUDE_FROM_ALL TRUE)

target_compile_definitions(swingloom_benchmarks PRIVATE
    SWINGLOOM_VST3_BUNDLE="$<TARGET_FILE_DIR:Swingloom_VST3>/../.."
    SWINGLOOM_EMPTY_VST3_BUNDLE="$<TARGET_FILE_DIR:SwingloomEmpty_VST3>/../..")
