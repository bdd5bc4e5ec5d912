# Installs the build into DEST and checks what lands there: every file the desktop needs,
# nothing else, the icons at their sizes, and the launcher and metainfo still valid.
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<sources> -DDEST=<folder> -P CheckInstall.cmake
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

# One licence, GPL-3.0-or-later, named alike by the metainfo and the copyright file, and its
# whole text beside the sources; no placeholder address anywhere.
file(READ ${DEST}/share/metainfo/quartivo.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<project_license>GPL-3.0-or-later</project_license>")
  message(FATAL_ERROR "the metainfo names another licence")
endif()
file(READ ${DEST}/share/doc/quartivo/copyright copyright)
if(NOT copyright MATCHES "\nLicense: GPL-3\\+\n" OR NOT copyright MATCHES "/usr/share/common-licenses/GPL-3")
  message(FATAL_ERROR "the copyright file does not license the package under GPL-3+")
endif()
file(SHA256 ${SOURCE_DIR}/LICENSE ours)
file(SHA256 /usr/share/common-licenses/GPL-3 gpl3)
if(NOT ours STREQUAL gpl3)
  message(FATAL_ERROR "LICENSE is not the text of the GNU GPL, version 3")
endif()
execute_process(COMMAND gzip -dc ${DEST}/share/doc/quartivo/changelog.gz OUTPUT_VARIABLE changelog)
foreach(text metainfo copyright changelog)
  if(${text} MATCHES "example\\.org")
    message(FATAL_ERROR "the installed ${text} holds a placeholder address")
  endif()
endforeach()
file(REMOVE_RECURSE ${DEST})
