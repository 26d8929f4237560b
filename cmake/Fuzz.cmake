# libFuzzer targets for everything Swingloom reads from outside, and their seed corpora. Only in a
# tree configured with SWINGLOOM_FUZZ=ON and clang (scripts/sanitizer-tree.sh makes one): there
# every source, JUCE's included, carries the fuzzer's coverage instrumentation and the sanitizers,
# and only the targets link libFuzzer itself; the test suite built beside them runs as usual.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SWINGLOOM_FUZZ needs clang (libFuzzer): configure with CXX=clang++ CC=clang")
endif()

# The onset analysis runs over every sample a header claims and the bytes cannot steer it: tracing
# its comparisons for the fuzzer took most of each audio import.
set_property(SOURCE src/model/conversion/TransientDetector.cpp
             APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)

add_library(SwingloomFuzzSupport STATIC
    tests/fuzz/FuzzSupport.cpp
    tests/host/BlockDriver.cpp)
target_include_directories(SwingloomFuzzSupport PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/tests")
swingloom_link_shared_code(SwingloomFuzzSupport)

set(SWINGLOOM_FUZZ_CORPUS_DIR "${CMAKE_BINARY_DIR}/fuzz-seeds")

# Each target and the seed folder it starts from.
set(SWINGLOOM_FUZZ_TARGETS
    "swingloom_fuzz_state:tests/fuzz/StateRestoreFuzzer.cpp:state"
    "swingloom_fuzz_groove_file:tests/fuzz/GrooveFileFuzzer.cpp:groove-file"
    "swingloom_fuzz_midi:tests/fuzz/MidiExtractionFuzzer.cpp:midi"
    "swingloom_fuzz_audio:tests/fuzz/AudioImportFuzzer.cpp:audio")

set(SWINGLOOM_FUZZ_TARGET_LIST "")

foreach(entry ${SWINGLOOM_FUZZ_TARGETS})
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 source)
    list(GET parts 2 seeds)

    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE SwingloomFuzzSupport)
    swingloom_link_shared_code(${name})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    list(APPEND SWINGLOOM_FUZZ_TARGET_LIST "${name}:${seeds}")
endforeach()

# The seeds come from the project's own writers, run at build time under a temporary HOME.
add_executable(swingloom_fuzz_seeds tests/fuzz/FuzzSeeds.cpp)
swingloom_link_shared_code(swingloom_fuzz_seeds)

add_custom_command(
    OUTPUT "${SWINGLOOM_FUZZ_CORPUS_DIR}/written"
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/scripts/with-temp-home.sh" $<TARGET_FILE:swingloom_fuzz_seeds> "${SWINGLOOM_FUZZ_CORPUS_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${SWINGLOOM_FUZZ_CORPUS_DIR}/written"
    DEPENDS swingloom_fuzz_seeds
    COMMENT "Writing the fuzz seed corpora")
add_custom_target(swingloom_fuzz_corpus ALL DEPENDS "${SWINGLOOM_FUZZ_CORPUS_DIR}/written")

# scripts/fuzz.sh reads the list of targets from here.
string(REPLACE ";" "\n" SWINGLOOM_FUZZ_TARGET_LINES "${SWINGLOOM_FUZZ_TARGET_LIST}")
file(WRITE "${CMAKE_BINARY_DIR}/fuzz-targets.txt" "${SWINGLOOM_FUZZ_TARGET_LINES}\n")

# clang leaves the sanitizer runtimes out of shared objects: the bundle takes them from the test
# executable that loads it, so its link may leave their symbols unresolved.
target_link_options(Swingloom_VST3 PRIVATE -Wl,-z,undefs)
