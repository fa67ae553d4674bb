# cmake -DBUILD_DIR=<build> -DPREFIX=<prefix> -P install.cmake
# Installs the build into an empty temporary prefix for the checks after it.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
