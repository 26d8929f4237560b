# JUCE comes from Debian's juce-modules-source, or from a checkout named by SWINGLOOM_JUCE_DIR
# (a JUCE 8 clone on macOS, for instance).
if(SWINGLOOM_JUCE_DIR)
    add_subdirectory("${SWINGLOOM_JUCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)
    set(SWINGLOOM_SYSTEM_CODECS FALSE)
else()
    find_package(JUCE CONFIG REQUIRED)
    set(SWINGLOOM_SYSTEM_CODECS TRUE)
endif()

# Debian's JUCE carries no codec or image library sources of its own: they come from the system.
if(SWINGLOOM_SYSTEM_CODECS)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(SWINGLOOM_CODECS REQUIRED IMPORTED_TARGET
        flac vorbis vorbisenc vorbisfile ogg zlib libpng libjpeg)
endif()
