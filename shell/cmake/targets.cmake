set(LURQ_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# One static library per source folder; a folder with no sources yet adds no target.
function(lurq_library name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/${dir}/*.cpp"
         "${CMAKE_CURRENT_SOURCE_DIR}/src/${dir}/*.c")
    if(NOT sources)
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/src" "${LURQ_GENERATED_DIR}")
    target_compile_options(${name} PRIVATE ${LURQ_WARNINGS})
    if(LURQ_TEST_BUILD)
        target_compile_definitions(${name} PUBLIC LURQ_TEST_BUILD=1)
    endif()
    target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# lurq_util is shared with the backend stand-in, which adds the same folder.
add_subdirectory(src/util)
lurq_library(lurq_overrides overrides)
lurq_library(lurq_framework framework lurq_util lurq_overrides PkgConfig::BROTLI nlohmann_json::nlohmann_json
             spdlog::spdlog Threads::Threads)
lurq_library(lurq_desktop_auth desktop_auth lurq_util lurq_overrides CURL::libcurl OpenSSL::SSL OpenSSL::Crypto
             nlohmann_json::nlohmann_json Threads::Threads)
lurq_library(lurq_platform platform lurq_framework lurq_desktop_auth PkgConfig::GTK3 PkgConfig::WEBKIT PkgConfig::GIO
             PkgConfig::SECRET PkgConfig::X11 CURL::libcurl OpenSSL::Crypto)
# The product's shell decides and wires; the toolkit half reaches it only through main.cpp. Without GTK on its
# include path or link line, a toolkit include in lib/ (or framework/) does not build.
lurq_library(lurq_lib lib lurq_framework lurq_desktop_auth)
include(cmake/include_rules.cmake)
if(TARGET lurq_lib)
    # The default window icon's raw pixels are linked in with .incbin.
    set(LURQ_WINDOW_ICON_RGBA "${CMAKE_CURRENT_SOURCE_DIR}/icons/32x32.rgba")
    target_compile_definitions(lurq_lib PRIVATE "LURQ_WINDOW_ICON_RGBA=\"${LURQ_WINDOW_ICON_RGBA}\"")
    set_source_files_properties("${CMAKE_CURRENT_SOURCE_DIR}/src/lib/window_icon.cpp" TARGET_DIRECTORY lurq_lib
                                PROPERTIES OBJECT_DEPENDS "${LURQ_WINDOW_ICON_RGBA}")
endif()

include(cmake/assets.cmake OPTIONAL)
if(LURQ_FUZZ)
    include(cmake/fuzz.cmake)
endif()

if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/src/main.cpp" AND TARGET lurq_lib AND TARGET lurq_assets)
    add_executable(lurq src/main.cpp)
    target_link_libraries(lurq PRIVATE lurq_lib lurq_platform lurq_assets)
    target_compile_options(lurq PRIVATE ${LURQ_WARNINGS})
    # The executable is left at build/shell/lurq (the documented path).
    set_target_properties(lurq PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
endif()

# One test executable per tests/ folder, so one area's failing build never hides another's results.
function(lurq_test_suite folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/${folder}/*.cpp")
    if(NOT sources)
        return()
    endif()
    set(name lurq_${folder}_tests)
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}/src")
    target_compile_options(${name} PRIVATE ${LURQ_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${folder})
endfunction()

if(LURQ_BUILD_TESTS)
    include(GoogleTest)
    file(GLOB fakes CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/fakes/*.cpp")
    if(fakes)
        add_library(lurq_fakes STATIC ${fakes})
        target_include_directories(lurq_fakes PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}/src")
        target_link_libraries(lurq_fakes PUBLIC lurq_framework)
    endif()
    # Each suite links only what its folder tests, so the sanitizer build of one suite compiles no toolkit code.
    lurq_test_suite(util lurq_util)
    lurq_test_suite(framework lurq_framework lurq_fakes)
    lurq_test_suite(desktop_auth lurq_desktop_auth lurq_platform lurq_fakes)
    lurq_test_suite(platform lurq_platform lurq_lib lurq_fakes)
    lurq_test_suite(lib lurq_lib lurq_platform lurq_fakes)
    lurq_test_suite(tools lurq_framework)
    include(cmake/extra_tests.cmake OPTIONAL)
endif()
