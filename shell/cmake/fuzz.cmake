# libFuzzer target over the bridge's message parsing and argument checks; configure with clang and LURQ_FUZZ=ON.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LURQ_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
endif()
add_executable(lurq_bridge_fuzz
    fuzz/bridge_fuzz.cpp
    src/framework/bridge_message.cpp
    src/framework/bridge_args.cpp
    src/framework/permissions.cpp
    src/framework/events.cpp
    src/lib/commands/dispatch_app_command.cpp
    src/lib/commands/tray_commands.cpp
    src/lib/commands/preview_commands.cpp
    src/lib/commands/toast_commands.cpp
    src/lib/commands/quit_commands.cpp
    fuzz/google_auth_commands_double.cpp
    fuzz/desktop_alerts_double.cpp)
target_include_directories(lurq_bridge_fuzz PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src" "${LURQ_GENERATED_DIR}")
target_compile_options(lurq_bridge_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(lurq_bridge_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(lurq_bridge_fuzz PRIVATE nlohmann_json::nlohmann_json)
