# Definitions and GCC/Clang warnings every target of the project shares; the Windows type-check
# compiles with the same ones.
set(HALVORAN_DEFINITIONS
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_USE_QSTRINGBUILDER
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
set(HALVORAN_GCC_WARNINGS -Wall -Wextra -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor)

# Compiler settings every target of the project shares.
function(halvoran_target_defaults target)
    target_compile_definitions(${target} PRIVATE ${HALVORAN_DEFINITIONS})
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE ${HALVORAN_GCC_WARNINGS})
        if(HALVORAN_WERROR)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    elseif(MSVC)
        target_compile_options(${target} PRIVATE /W4 /permissive- /utf-8)
    endif()
endfunction()

# A static library of the project, its folder on the include path of those who link it.
function(halvoran_add_library target)
    add_library(${target} STATIC ${ARGN})
    halvoran_target_defaults(${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Sanitizer reports need file and line only; full debug info made the test build 14 GB.
if(HALVORAN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
    add_link_options(-fsanitize=address,undefined)
endif()
