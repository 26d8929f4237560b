find_program(SWINGLOOM_CCACHE ccache)

if(SWINGLOOM_CCACHE)
    # Paths below the source tree are hashed relative to it, so separate checkouts share one cache.
    # The sloppiness lets it cache compiles that read a precompiled header.
    set(SWINGLOOM_LAUNCHER env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "${SWINGLOOM_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${SWINGLOOM_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${SWINGLOOM_LAUNCHER})
endif()
