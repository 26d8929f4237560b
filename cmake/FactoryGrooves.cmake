# The factory grooves: a generator builds the MIDI files (tools/factory-grooves), the repository
# keeps its output under resources/factory-grooves, and the shared-code library embeds those files
# as the resource module BinaryData. A test checks that the three agree.

add_library(SwingloomFactoryGrooveRecipes STATIC tools/factory-grooves/FactoryGrooves.cpp)
target_include_directories(SwingloomFactoryGrooveRecipes PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/tools")
target_compile_options(SwingloomFactoryGrooveRecipes PRIVATE -Wall -Wextra)

add_executable(swingloom_factory_grooves tools/factory-grooves/Main.cpp)
target_link_libraries(swingloom_factory_grooves PRIVATE SwingloomFactoryGrooveRecipes)
target_compile_options(swingloom_factory_grooves PRIVATE -Wall -Wextra)

# The order of this list is the order of BinaryData::namedResourceList, which the factory
# installation walks.
set(SWINGLOOM_FACTORY_GROOVE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/resources/factory-grooves")
set(SWINGLOOM_FACTORY_GROOVE_NAMES)

foreach(number RANGE 50 67)
    list(APPEND SWINGLOOM_FACTORY_GROOVE_NAMES 12BitClassic${number})
endforeach()

foreach(number RANGE 50 67)
    list(APPEND SWINGLOOM_FACTORY_GROOVE_NAMES 90sSampler${number})
endforeach()

foreach(number 50 52 54 56 58 60 62 65 67)
    list(APPEND SWINGLOOM_FACTORY_GROOVE_NAMES AnalogDrumBox${number})
endforeach()

foreach(number RANGE 1 5)
    list(APPEND SWINGLOOM_FACTORY_GROOVE_NAMES ClassicSeq${number})
endforeach()

foreach(number RANGE 50 59)
    list(APPEND SWINGLOOM_FACTORY_GROOVE_NAMES ModernSeq${number})
endforeach()

foreach(number RANGE 1 6)
    list(APPEND SWINGLOOM_FACTORY_GROOVE_NAMES NuclearDrumMachine${number})
endforeach()

foreach(number 50 54 58 62 67)
    list(APPEND SWINGLOOM_FACTORY_GROOVE_NAMES VintageSampler${number})
endforeach()

list(TRANSFORM SWINGLOOM_FACTORY_GROOVE_NAMES
    PREPEND "${SWINGLOOM_FACTORY_GROOVE_DIR}/" OUTPUT_VARIABLE SWINGLOOM_FACTORY_GROOVE_FILES)
list(TRANSFORM SWINGLOOM_FACTORY_GROOVE_FILES APPEND ".mid")

juce_add_binary_data(SwingloomFactoryGrooves SOURCES ${SWINGLOOM_FACTORY_GROOVE_FILES})
set_target_properties(SwingloomFactoryGrooves PROPERTIES POSITION_INDEPENDENT_CODE ON)

# juceaide's build step depends only on its list of input files, which configuring rewrites:
# reconfigure whenever a groove file changes so the embedded copy follows it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SWINGLOOM_FACTORY_GROOVE_FILES})

target_link_libraries(Swingloom PUBLIC SwingloomFactoryGrooves)
