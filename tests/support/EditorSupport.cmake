# quelor_editor_support: what the editor's tests and the editor benchmark
# share (the editor's image formulas written the plain way). Included from
# both; they reach the headers as "support/...". The harness (EditorHarness.h)
# and the picture helpers (Pictures.h) are headers only.
if(NOT TARGET quelor_editor_support)
    add_library(quelor_editor_support STATIC "${CMAKE_CURRENT_LIST_DIR}/StraightPixels.cpp")
    target_include_directories(quelor_editor_support PUBLIC "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(quelor_editor_support PUBLIC quelor_core)
endif()
