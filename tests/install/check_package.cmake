# Builds the Debian package of the build in BUILD_DIR into OUT, unpacks it
# with dpkg-deb and checks the tree: the programs, the desktop entry and its
# icon, the systemd user unit naming the installed launcher, and library
# dependencies found for it.
# Run as: cmake -DBUILD_DIR=... -DOUT=... -P check_package.cmake (a ctest of
# tests/shell.cmake).
cmake_minimum_required(VERSION 3.22)

function(fail text)
  message(FATAL_ERROR "${text}")
endfunction()

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND cpack -G DEB -B "${OUT}" WORKING_DIRECTORY "${BUILD_DIR}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("cpack failed (${rc}):\n${out}\n${err}")
endif()
file(GLOB debs "${OUT}/terravigil_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  fail("expected one terravigil_*.deb in ${OUT}, found: ${debs}")
endif()

set(tree "${OUT}/tree")
execute_process(COMMAND dpkg-deb -x "${debs}" "${tree}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("dpkg-deb -x failed: ${err}")
endif()
foreach(program terravigil terravigil-boardsim terravigil-desktop terravigil-giornata)
  if(NOT EXISTS "${tree}/usr/bin/${program}")
    fail("usr/bin/${program} is not in the package")
  endif()
endforeach()
foreach(f usr/share/applications/terravigil.desktop usr/share/icons/hicolor/scalable/apps/terravigil.svg
          usr/lib/systemd/user/terravigil.service)
  if(NOT EXISTS "${tree}/${f}")
    fail("${f} is not in the package")
  endif()
endforeach()
file(READ "${tree}/usr/lib/systemd/user/terravigil.service" unit)
if(NOT unit MATCHES "ExecStart=/usr/bin/terravigil-desktop")
  fail("the systemd unit does not start /usr/bin/terravigil-desktop:\n${unit}")
endif()
execute_process(COMMAND dpkg-deb -f "${debs}" Depends OUTPUT_VARIABLE depends)
if(NOT depends MATCHES "libqt6widgets6" OR NOT depends MATCHES "libc6")
  fail("the package's dependencies were not found: ${depends}")
endif()
