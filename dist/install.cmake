# Installing the game as a desktop application: `cmake --install build --prefix P` puts the binary in P/bin,
# the assets in P/share/swapshot/assets, and the launcher, icons, AppStream metainfo and man page where desktops and
# `man` look for them. The icons and screenshots are drawn by the game itself from its own art.
include(GNUInstallDirs)
set(SWAPSHOT_APP_ID org.swapshot.Swapshot)
set(SWAPSHOT_SCREENSHOT_URL "https://swapshot.invalid/screenshots" CACHE STRING
    "Where the AppStream screenshots (share/swapshot/screenshots) are published")
set(SWAPSHOT_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(dist ${CMAKE_BINARY_DIR}/dist)
set(draw ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $<TARGET_FILE:swapshot>
    --data-dir ${dist}/data)

set(outputs)
set(commands)
foreach(size ${SWAPSHOT_ICON_SIZES})
  list(APPEND outputs ${dist}/icons/${size}.png)
  list(APPEND commands COMMAND ${draw} --icon ${dist}/icons/${size}.png --width ${size} --height ${size})
endforeach()
list(APPEND outputs ${dist}/icons/scalable.svg ${dist}/screenshots/title.png ${dist}/screenshots/stage.png
     ${dist}/swapshot.6)
add_custom_command(OUTPUT ${outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${dist}/icons ${dist}/screenshots ${dist}/data
  ${commands}
  COMMAND ${draw} --icon ${dist}/icons/scalable.svg --width 256 --height 256
  COMMAND ${draw} --headless --frames 200 --screenshot ${dist}/screenshots/title.png
  COMMAND ${draw} --headless --stage 11 --frames 300 --screenshot ${dist}/screenshots/stage.png
  COMMAND help2man --no-info --section=6 --name "puzzle-action game of swapping places"
          --include ${CMAKE_SOURCE_DIR}/dist/swapshot.h2m --output ${dist}/swapshot.6 $<TARGET_FILE:swapshot>
  DEPENDS swapshot ${CMAKE_SOURCE_DIR}/assets/scenes/Icon.json ${CMAKE_SOURCE_DIR}/dist/swapshot.h2m
  COMMENT "Drawing the icons and screenshots, writing the man page"
  VERBATIM)
add_custom_target(swapshot_desktop ALL DEPENDS ${outputs})
configure_file(${CMAKE_SOURCE_DIR}/dist/${SWAPSHOT_APP_ID}.metainfo.xml.in ${dist}/${SWAPSHOT_APP_ID}.metainfo.xml
               @ONLY)

install(TARGETS swapshot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets DESTINATION ${CMAKE_INSTALL_DATADIR}/swapshot)
install(DIRECTORY ${dist}/screenshots DESTINATION ${CMAKE_INSTALL_DATADIR}/swapshot)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${SWAPSHOT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dist}/${SWAPSHOT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${SWAPSHOT_ICON_SIZES})
  install(FILES ${dist}/icons/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${SWAPSHOT_APP_ID}.png)
endforeach()
install(FILES ${dist}/icons/scalable.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${SWAPSHOT_APP_ID}.svg)
install(FILES ${dist}/swapshot.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
