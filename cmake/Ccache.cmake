# Compiler caching: the framework is large and CI starts from a fresh clone, so
# every compile goes through ccache when it is installed. The cache itself lives
# outside the clone (the scripts point CCACHE_DIR at it).
find_program(QUELOR_CCACHE_PROGRAM ccache)
if(QUELOR_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${QUELOR_CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${QUELOR_CCACHE_PROGRAM}")
endif()
