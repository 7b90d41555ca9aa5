# Target windows_typecheck: every product source, as a Windows build compiles it, goes through the
# MinGW-w64 cross compiler in syntax-only mode against this host's Qt headers, with the project's
# own definitions and warnings. Nothing is linked or run. It catches misspelt or misused Windows
# functions and broken Q_OS_WIN branches, which the host build never compiles.
#
# Sources are found by folder: every top-level folder with a CMakeLists.txt except the tests,
# benchmarks and fuzz targets, all its *.cpp files except the host equivalents (*Unix.cpp) of the
# Windows files. Headers are checked where sources include them. Files generated at build time
# (the embedded artwork) are not checked.

# The posix thread model: Qt's headers need std::mutex and std::thread, which the win32 model lacks.
find_program(HALVORAN_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT HALVORAN_MINGW_CXX)
    add_custom_target(windows_typecheck
        COMMAND ${CMAKE_COMMAND} -E echo
            "windows_typecheck needs x86_64-w64-mingw32-g++-posix (g++-mingw-w64-x86-64-posix)"
        COMMAND ${CMAKE_COMMAND} -E false)
    return()
endif()

set(check_dir ${PROJECT_BINARY_DIR}/windows-typecheck)

# Only zlib's two headers: the rest of the host's /usr/include would hide Linux-only includes.
file(COPY ${ZLIB_INCLUDE_DIR}/zlib.h ${ZLIB_INCLUDE_DIR}/zconf.h DESTINATION ${check_dir}/zlib)

set(definition_flags)
foreach(definition ${HALVORAN_DEFINITIONS})
    list(APPEND definition_flags -D${definition})
endforeach()
set(system_includes ${check_dir}/zlib)
# The module targets only: Qt6::Platform would add the host's mkspec.
foreach(module Core Gui Widgets Network Svg)
    get_target_property(module_includes Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
    list(APPEND system_includes ${module_includes})
    get_target_property(module_definitions Qt6::${module} INTERFACE_COMPILE_DEFINITIONS)
    foreach(definition ${module_definitions})
        # A conditional definition (QT_NO_DEBUG outside Debug) may come out empty; the expanded
        # command then drops it.
        list(APPEND definition_flags $<$<BOOL:${definition}>:-D${definition}>)
    endforeach()
endforeach()
list(REMOVE_DUPLICATES system_includes)
set(moc_include_flags ${PROJECT_SOURCE_DIR} ${system_includes})
list(TRANSFORM moc_include_flags PREPEND -I)
list(TRANSFORM system_includes PREPEND -isystem)
# Headers a library configures into its build folder (services/generated) are seen as there.
set(check_flags -std=c++20 ${HALVORAN_GCC_WARNINGS} ${definition_flags} -I${PROJECT_SOURCE_DIR}
    -I${PROJECT_BINARY_DIR}/services/generated ${system_includes})
if(HALVORAN_WERROR)
    list(APPEND check_flags -Werror)
endif()

file(GLOB folder_lists RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*/CMakeLists.txt)
set(check_sources)
foreach(folder_list ${folder_lists})
    get_filename_component(folder ${folder_list} DIRECTORY)
    if(NOT folder MATCHES "^(tests|bench|fuzz)$")
        file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
            ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND check_sources ${folder_sources})
    endif()
endforeach()
list(FILTER check_sources EXCLUDE REGEX "Unix\\.cpp$")

# A source that includes "name.moc" or "moc_name.cpp" gets it from moc, as the real build does.
# The cross compiler defines _WIN32 itself; moc is told so, and reads Qt's headers to see Q_OS_WIN.
function(halvoran_windows_moc_outputs source result)
    file(STRINGS ${PROJECT_SOURCE_DIR}/${source} generated_includes
        REGEX "^[ \t]*#[ \t]*include[ \t]+[\"<](moc_[^\">]+\\.cpp|[^\">]+\\.moc)[\">]")
    get_filename_component(source_folder ${source} DIRECTORY)
    set(outputs)
    foreach(generated_include ${generated_includes})
        string(REGEX REPLACE ".*[\"<]([^\">]+)[\">].*" "\\1" generated ${generated_include})
        if(generated MATCHES "^moc_(.+)\\.cpp$")
            set(moc_input ${PROJECT_SOURCE_DIR}/${source_folder}/${CMAKE_MATCH_1}.h)
        else()
            set(moc_input ${PROJECT_SOURCE_DIR}/${source})
        endif()
        set(output ${check_dir}/moc/${source_folder}/${generated})
        add_custom_command(OUTPUT ${output}
            COMMAND Qt6::moc -D_WIN32 -DWIN32 ${definition_flags} ${moc_include_flags} ${moc_input}
                -o ${output}
            DEPENDS ${moc_input}
            COMMAND_EXPAND_LISTS VERBATIM)
        list(APPEND outputs ${output})
    endforeach()
    set(${result} ${outputs} PARENT_SCOPE)
endfunction()

set(stamps)
foreach(source ${check_sources})
    halvoran_windows_moc_outputs(${source} moc_outputs)
    get_filename_component(source_folder ${source} DIRECTORY)
    set(stamp ${check_dir}/${source}.checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${HALVORAN_MINGW_CXX} ${check_flags} -iquote ${check_dir}/moc/${source_folder}
            -fsyntax-only -MD -MF ${stamp}.d -MT ${stamp} ${PROJECT_SOURCE_DIR}/${source}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${moc_outputs}
        DEPFILE ${stamp}.d
        COMMENT "Type-checking ${source} for Windows"
        COMMAND_EXPAND_LISTS VERBATIM)
    list(APPEND stamps ${stamp})
endforeach()
add_custom_target(windows_typecheck DEPENDS ${stamps})
