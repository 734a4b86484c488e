# The web build is packed at build time into the asset table linked into the executable: the packer tool,
# its generated descriptor (constant arrays) and the blob, linked with .incbin.
set(LURQ_SHELL_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
set(LURQ_ASSET_GEN_DIR "${CMAKE_CURRENT_BINARY_DIR}/generated/assets")

add_library(lurq_asset_pack STATIC
    tools/perfect_hash.cpp tools/asset_pack_lib.cpp tools/web_build.cpp tools/asset_codegen.cpp)
target_include_directories(lurq_asset_pack PUBLIC "${LURQ_SHELL_DIR}/tools" "${LURQ_SHELL_DIR}/src")
target_compile_options(lurq_asset_pack PRIVATE ${LURQ_WARNINGS})
target_link_libraries(lurq_asset_pack PUBLIC PkgConfig::BROTLI Threads::Threads)

add_executable(asset_pack tools/asset_pack.cpp)
target_link_libraries(asset_pack PRIVATE lurq_asset_pack)
target_compile_options(asset_pack PRIVATE ${LURQ_WARNINGS})

if(NOT EXISTS "${LURQ_WEB_DIST}/index.html")
    message(FATAL_ERROR "The web build ${LURQ_WEB_DIST} has no index.html. Run `npm run build` at the repository "
                        "root first (or set LURQ_WEB_DIST to a web build).")
endif()

# A file added to or removed from the web build re-runs CMake; the manifest then changes, which re-runs the packer
# even when no remaining file is newer than its outputs.
file(GLOB_RECURSE LURQ_WEB_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES false "${LURQ_WEB_DIST}/*")
list(JOIN LURQ_WEB_FILES "\n" lurq_web_manifest)
file(CONFIGURE OUTPUT "${LURQ_ASSET_GEN_DIR}/web_files.txt" CONTENT "${lurq_web_manifest}\n")

set(LURQ_ASSET_SOURCES "${LURQ_ASSET_GEN_DIR}/embedded_assets.cpp" "${LURQ_ASSET_GEN_DIR}/embedded_assets.S")
# The packer leaves unchanged outputs alone; as byproducts behind a stamp they do not force a relink each build.
add_custom_command(
    OUTPUT "${LURQ_ASSET_GEN_DIR}/pack.stamp"
    BYPRODUCTS ${LURQ_ASSET_SOURCES} "${LURQ_ASSET_GEN_DIR}/embedded_assets.bin"
    COMMAND asset_pack --input "${LURQ_WEB_DIST}" --output "${LURQ_ASSET_GEN_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${LURQ_ASSET_GEN_DIR}/pack.stamp"
    DEPENDS asset_pack "${LURQ_ASSET_GEN_DIR}/web_files.txt" ${LURQ_WEB_FILES}
    COMMENT "Packing the web build into the asset table"
    VERBATIM)
add_custom_target(lurq_asset_pack_run DEPENDS "${LURQ_ASSET_GEN_DIR}/pack.stamp")

add_library(lurq_assets STATIC ${LURQ_ASSET_SOURCES})
add_dependencies(lurq_assets lurq_asset_pack_run)
set_source_files_properties("${LURQ_ASSET_GEN_DIR}/embedded_assets.S" PROPERTIES
    OBJECT_DEPENDS "${LURQ_ASSET_GEN_DIR}/embedded_assets.bin")
target_link_libraries(lurq_assets PUBLIC lurq_framework)

# The tests see the packer's library and the web build they compare the linked table against.
function(lurq_link_asset_tests)
    foreach(suite lurq_framework_tests lurq_tools_tests)
        if(TARGET ${suite})
            target_link_libraries(${suite} PRIVATE lurq_asset_pack)
        endif()
    endforeach()
    if(TARGET lurq_tools_tests)
        target_link_libraries(lurq_tools_tests PRIVATE lurq_assets)
        target_compile_definitions(lurq_tools_tests PRIVATE "LURQ_WEB_DIST_DIR=\"${LURQ_WEB_DIST}\"")
    endif()
endfunction()
cmake_language(DEFER CALL lurq_link_asset_tests)

option(LURQ_BUILD_BENCH "Build the benchmarks under bench/" OFF)
if(LURQ_BUILD_BENCH)
    add_subdirectory("${LURQ_SHELL_DIR}/../bench/assets" "${CMAKE_CURRENT_BINARY_DIR}/bench/assets")
endif()
