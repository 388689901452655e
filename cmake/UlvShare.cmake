# Lays the resource tree out beside the executables in ${ULV_SHARE_OUT}:
#   tpl/ docs/                copied from the source tree
#   pixmaps/ulv, pixmaps/ui   drawn by tools/ulvpixmaps (pixmaps/ulv also feeds
#                             the desktop's hicolor icon theme)
#   pixmaps/menus             Oxygen icons, or drawn by tools/ulvpixmaps
#   lang/qm/ulv/en.qm         built by lrelease from share/lang/ts/en.ts
#   lang/qm/qt/qt_XX.qm       the system's Qt 6 catalogues

set(ULV_OXYGEN_DIR /usr/share/icons/oxygen/base/22x22 CACHE PATH "Oxygen icon theme, 22x22 pictures")
set(ULV_QT_TRANSLATIONS_DIR /usr/share/qt6/translations CACHE PATH "Qt 6 catalogues (qt6-translations-l10n)")

# icon name of an action = picture in the Oxygen theme
set(ULV_OXYGEN_ICONS
    openImage=mimetypes/image-x-generic
    openMap=actions/document-open
    recent=actions/document-open-recent
    save=actions/document-save
    saveAs=actions/document-save-as
    html=mimetypes/text-html
    closeMap=actions/document-close
    quit=actions/application-exit
    previous=actions/go-previous
    next=actions/go-next
    cut=actions/edit-cut
    copy=actions/edit-copy
    paste=actions/edit-paste
    del=actions/edit-delete
    undo=actions/edit-undo
    redo=actions/edit-redo
    views=actions/view-choose
    zoomIn=actions/zoom-in
    zoomOut=actions/zoom-out
    zoomNormal=actions/zoom-original
    zoomFit=actions/zoom-fit-best
    zoomArea=actions/zoom-fit-selection
    grid=actions/view-grid
    sel=actions/edit-select
    rect=actions/draw-rectangle
    circle=actions/draw-circle
    polygon=actions/draw-polygon
    freeHand=actions/draw-freehand
    webSite=apps/internet-web-browser
    about=actions/help-about
    help=actions/help-contents)

# drawn by our own program (no fitting picture in the theme)
set(ULV_DRAWN_PIXMAPS
    ulv/ulv16.png ulv/ulv32.png ulv/ulv48.png ulv/ulv64.png ulv/ulv128.png ulv/ulv256.png ulv/ulv.svg
    ui/resizer.png ui/polygonPoint.png
    menus/flagFr.png menus/flagEn.png menus/aliasing.png menus/trace.png)

set(ULV_SHARE_FILES)

foreach(pair IN LISTS ULV_OXYGEN_ICONS)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 name)
    list(GET parts 1 picture)
    set(src "${ULV_OXYGEN_DIR}/${picture}.png")
    if(NOT EXISTS "${src}")
        message(FATAL_ERROR "Menu icon ${name}: ${src} is missing (install oxygen-icon-theme)")
    endif()
    set(dst "${ULV_SHARE_OUT}/pixmaps/menus/${name}.png")
    add_custom_command(OUTPUT "${dst}"
        COMMAND ${CMAKE_COMMAND} -E copy "${src}" "${dst}"
        DEPENDS "${src}" VERBATIM)
    list(APPEND ULV_SHARE_FILES "${dst}")
endforeach()

add_executable(ulvpixmaps tools/ulvpixmaps/main.cpp)
set_target_properties(ulvpixmaps PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
# Qt's SVG writer draws the scalable icon with the same painting code as the pictures.
find_package(Qt6 REQUIRED COMPONENTS Svg)
target_link_libraries(ulvpixmaps PRIVATE Qt6::Gui Qt6::Svg)
set(drawn)
foreach(p IN LISTS ULV_DRAWN_PIXMAPS)
    list(APPEND drawn "${ULV_SHARE_OUT}/pixmaps/${p}")
endforeach()
add_custom_command(OUTPUT ${drawn}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:ulvpixmaps> "${ULV_SHARE_OUT}/pixmaps"
    DEPENDS ulvpixmaps VERBATIM)
list(APPEND ULV_SHARE_FILES ${drawn})

# The toolkit's catalogues: qt_XX.qm names qtbase_XX.qm and, for most
# languages, qtmultimedia_XX.qm; it loads only when every one it names lies in
# the same folder.
file(GLOB ULV_QT_QM ${ULV_QT_TRANSLATIONS_DIR}/qt_??.qm ${ULV_QT_TRANSLATIONS_DIR}/qt_??_??.qm
                    ${ULV_QT_TRANSLATIONS_DIR}/qtbase_*.qm ${ULV_QT_TRANSLATIONS_DIR}/qtmultimedia_*.qm)
if(NOT ULV_QT_QM)
    message(FATAL_ERROR "No Qt catalogues in ${ULV_QT_TRANSLATIONS_DIR} (install qt6-translations-l10n)")
endif()
foreach(src IN LISTS ULV_QT_QM)
    get_filename_component(name "${src}" NAME)
    set(dst "${ULV_SHARE_OUT}/lang/qm/qt/${name}")
    add_custom_command(OUTPUT "${dst}" COMMAND ${CMAKE_COMMAND} -E copy "${src}" "${dst}" DEPENDS "${src}" VERBATIM)
    list(APPEND ULV_SHARE_FILES "${dst}")
endforeach()

# Templates, help pages and the Oxygen licence, copied file by file.
file(GLOB_RECURSE ULV_SHARE_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/share/tpl/* ${CMAKE_SOURCE_DIR}/share/docs/* ${CMAKE_SOURCE_DIR}/share/pixmaps/*)
foreach(src IN LISTS ULV_SHARE_SOURCES)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/share "${src}")
    set(dst "${ULV_SHARE_OUT}/${rel}")
    add_custom_command(OUTPUT "${dst}" COMMAND ${CMAKE_COMMAND} -E copy "${src}" "${dst}" DEPENDS "${src}" VERBATIM)
    list(APPEND ULV_SHARE_FILES "${dst}")
endforeach()

add_custom_target(ulvane_share ALL DEPENDS ${ULV_SHARE_FILES})

# The program's English catalogue.
set(ULV_TS_FILES ${CMAKE_SOURCE_DIR}/share/lang/ts/en.ts)
set_source_files_properties(${ULV_TS_FILES} PROPERTIES OUTPUT_LOCATION ${ULV_SHARE_OUT}/lang/qm/ulv)
qt_add_lrelease(ulvane_share TS_FILES ${ULV_TS_FILES} QM_FILES_OUTPUT_VARIABLE ULV_QM_FILES)
qt_add_lupdate(ulvane_core TS_FILES ${ULV_TS_FILES} OPTIONS -no-obsolete -locations none)
