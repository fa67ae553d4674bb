# TAVROLIN_ENGINE_VERSION: the version of the Qt WebEngine this is built on.
# Debian's backports build a newer engine against the release's Qt and give
# its CMake package and its version header the Qt's version (trixie-backports:
# 6.10.2 says 6.8.2), so the version of the Debian package that holds the
# engine's CMake files decides; without one, the CMake package's version.
set(TAVROLIN_ENGINE_VERSION ${Qt6WebEngineCore_VERSION})
set(engine_version_from "its CMake package")
find_program(TAVROLIN_DPKG_QUERY dpkg-query)
if(TAVROLIN_DPKG_QUERY AND Qt6WebEngineCore_DIR)
    execute_process(
        COMMAND ${TAVROLIN_DPKG_QUERY} -S ${Qt6WebEngineCore_DIR}/Qt6WebEngineCoreConfig.cmake
        OUTPUT_VARIABLE engine_owner RESULT_VARIABLE engine_owner_status ERROR_QUIET)
    # "qt6-webengine-dev:amd64: /usr/lib/..."
    if(engine_owner_status EQUAL 0 AND engine_owner MATCHES "^([^ ,]+): ")
        set(engine_package ${CMAKE_MATCH_1})
        execute_process(
            COMMAND ${TAVROLIN_DPKG_QUERY} -W -f=\${Version} ${engine_package}
            OUTPUT_VARIABLE engine_package_version ERROR_QUIET)
        # [epoch:]6.10.2+dfsg-3~bpo13+1, 6.4.2-final+dfsg-1
        if(engine_package_version MATCHES "^([0-9]+:)?([0-9]+\\.[0-9]+\\.[0-9]+)")
            set(TAVROLIN_ENGINE_VERSION ${CMAKE_MATCH_2})
            set(engine_version_from ${engine_package})
        endif()
    endif()
endif()
message(STATUS "Qt WebEngine ${TAVROLIN_ENGINE_VERSION} (from ${engine_version_from})")

string(REPLACE "." ";" engine_version_parts ${TAVROLIN_ENGINE_VERSION})
list(GET engine_version_parts 0 engine_major)
list(GET engine_version_parts 1 engine_minor)
list(GET engine_version_parts 2 engine_patch)
# In QT_VERSION_CHECK's form, for the version adapter.
math(EXPR TAVROLIN_ENGINE_VERSION_NUMBER "(${engine_major} << 16) | (${engine_minor} << 8) | ${engine_patch}"
    OUTPUT_FORMAT HEXADECIMAL)
