# Installs the build into DEST and checks what lands there: every file the desktop needs,
# nothing else, the icons at their sizes, and the launcher and metainfo still valid.
#   cmake -DBUILD_DIR=<build> -DDEST=<folder> -P CheckInstall.cmake
file(REMOVE_RECURSE ${DEST})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${DEST}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(expected
  bin/quartivo
  share/applications/quartivo.desktop
  share/doc/quartivo/changelog.gz
  share/doc/quartivo/copyright
  share/icons/hicolor/256x256/apps/quartivo.png
  share/icons/hicolor/48x48/apps/quartivo.png
  share/icons/hicolor/scalable/apps/quartivo.svg
  share/man/man1/quartivo.1.gz
  share/metainfo/quartivo.metainfo.xml
  share/quartivo/QUAR.INI)
file(GLOB_RECURSE installed RELATIVE ${DEST} ${DEST}/*)
list(SORT installed)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

# A PNG's width and height are the big-endian words at bytes 16 and 20.
foreach(size 48 256)
  file(READ ${DEST}/share/icons/hicolor/${size}x${size}/apps/quartivo.png header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING ${header} 0 8 wide)
  string(SUBSTRING ${header} 8 8 high)
  math(EXPR wide "0x${wide}")
  math(EXPR high "0x${high}")
  if(NOT wide EQUAL size OR NOT high EQUAL size)
    message(FATAL_ERROR "the ${size}x${size} icon is ${wide}x${high}")
  endif()
endforeach()

# The template is a roster database: an SQLite file.
file(READ ${DEST}/share/quartivo/QUAR.INI magic LIMIT 15)
if(NOT magic STREQUAL "SQLite format 3")
  message(FATAL_ERROR "QUAR.INI is no SQLite database")
endif()

execute_process(COMMAND desktop-file-validate ${DEST}/share/applications/quartivo.desktop RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "desktop-file-validate refused the installed launcher")
endif()
execute_process(COMMAND appstreamcli validate --no-net ${DEST}/share/metainfo/quartivo.metainfo.xml RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli refused the installed metainfo")
endif()
execute_process(COMMAND gzip -t ${DEST}/share/man/man1/quartivo.1.gz RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the manual page is not a whole gzip file")
endif()
file(REMOVE_RECURSE ${DEST})
