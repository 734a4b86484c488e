# Portable code never includes toolkit headers or platform/ headers: a source under the folders below that does
# fails the build. Included from targets.cmake; run as a script (-P) by the check itself.
set(lurq_portable_dirs framework lib desktop_auth util overrides)
set(lurq_forbidden_include
    "^[ \t]*#[ \t]*include[ \t]*[<\"](platform/|gtk/|gdk/|gdk-pixbuf/|glib|gio/|webkit2?/|jsc/|JavaScriptCore/|libsecret/|libsoup/|X11/|cairo|pango)")

if(CMAKE_SCRIPT_MODE_FILE)
    file(STRINGS "${LURQ_CHECKED_LIST}" checked_files)
    set(violations "")
    foreach(file IN LISTS checked_files)
        file(STRINGS "${file}" lines REGEX "${lurq_forbidden_include}")
        foreach(line IN LISTS lines)
            string(APPEND violations "\n  ${file}: ${line}")
        endforeach()
    endforeach()
    if(violations)
        message(FATAL_ERROR "toolkit or platform/ includes outside src/platform (the toolkit half belongs in "
                            "platform/, behind an interface of framework/):${violations}")
    endif()
    file(TOUCH "${LURQ_STAMP}")
    return()
endif()

set(lurq_checked_files "")
foreach(dir IN LISTS lurq_portable_dirs)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/${dir}/*.cpp"
         "${CMAKE_CURRENT_SOURCE_DIR}/src/${dir}/*.hpp")
    list(APPEND lurq_checked_files ${found})
endforeach()
set(lurq_include_stamp "${CMAKE_CURRENT_BINARY_DIR}/include_rules.stamp")
set(lurq_checked_list "${CMAKE_CURRENT_BINARY_DIR}/include_rules_files.txt")
list(JOIN lurq_checked_files "\n" lurq_checked_text)
file(CONFIGURE OUTPUT "${lurq_checked_list}" CONTENT "${lurq_checked_text}\n")
add_custom_command(
    OUTPUT "${lurq_include_stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DLURQ_CHECKED_LIST=${lurq_checked_list}" "-DLURQ_STAMP=${lurq_include_stamp}" -P
            "${CMAKE_CURRENT_LIST_FILE}"
    DEPENDS ${lurq_checked_files} "${lurq_checked_list}" "${CMAKE_CURRENT_LIST_FILE}"
    COMMENT "Checking that portable code includes no toolkit header"
    VERBATIM)
add_custom_target(lurq_include_rules DEPENDS "${lurq_include_stamp}")
foreach(target lurq_framework lurq_lib lurq_desktop_auth lurq_util lurq_overrides)
    if(TARGET ${target})
        add_dependencies(${target} lurq_include_rules)
    endif()
endforeach()
