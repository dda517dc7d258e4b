# The start-up windows (main menu, about, theory), their pictures and the `freepath` program.

# What a department that adopts the program replaces, without touching the code.
set(FREEPATH_INSTITUTION "Физический факультет университета" CACHE STRING
    "Institution's full name, the first line of the main menu and the about window")
set(FREEPATH_AUTHOR1 "Первый автор" CACHE STRING "First author's name, under the first photograph")
set(FREEPATH_AUTHOR2 "Второй автор" CACHE STRING "Second author's name, under the second photograph")
set(FREEPATH_SUPERVISOR "Преподаватель курса" CACHE STRING "Supervisor's full name in the about window")
set(FREEPATH_CONTENT_DIR "${PROJECT_SOURCE_DIR}/content" CACHE PATH
    "Folder with theory/, pictures/ and icon/ (the same file names as the shipped content)")

# Names become C++ string literals: backslashes and double quotes are escaped.
function(freepath_c_literal out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
freepath_c_literal(FREEPATH_INSTITUTION_C "${FREEPATH_INSTITUTION}")
freepath_c_literal(FREEPATH_AUTHOR1_C "${FREEPATH_AUTHOR1}")
freepath_c_literal(FREEPATH_AUTHOR2_C "${FREEPATH_AUTHOR2}")
freepath_c_literal(FREEPATH_SUPERVISOR_C "${FREEPATH_SUPERVISOR}")

set(FREEPATH_NAMES_DIR ${CMAKE_CURRENT_BINARY_DIR}/names)
file(CONFIGURE OUTPUT ${FREEPATH_NAMES_DIR}/FreepathNames.h @ONLY CONTENT
"// Names shown by the main menu and the about window (UTF-8); set when the build is configured.
#pragma once

inline constexpr char kInstitutionName[] = \"@FREEPATH_INSTITUTION_C@\";
inline constexpr char kFirstAuthorName[] = \"@FREEPATH_AUTHOR1_C@\";
inline constexpr char kSecondAuthorName[] = \"@FREEPATH_AUTHOR2_C@\";
inline constexpr char kSupervisorName[] = \"@FREEPATH_SUPERVISOR_C@\";
")

add_library(freepath_app STATIC
  PictureBox.cpp
  FixedWindow.cpp
  MainMenuWindow.cpp
  AboutWindow.cpp
  TheoryWindow.cpp
  App.cpp
  CommandLine.cpp
)
# One version for the whole project: the about window and --version show it.
target_compile_definitions(freepath_app PRIVATE FREEPATH_VERSION="${PROJECT_VERSION}")
target_include_directories(freepath_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/.. ${FREEPATH_NAMES_DIR})
target_link_libraries(freepath_app PUBLIC freepath_ui Qt6::Widgets)

# Every picture the windows show, under :/content/<same relative path>. A missing file fails the
# build: the program must never ship without its pictures.
set(FREEPATH_CONTENT_FILES
  theory/page1.jpg
  theory/page2.jpg
  theory/page3.jpg
  theory/page4.jpg
  theory/en/page1.jpg
  theory/en/page2.jpg
  theory/en/page3.jpg
  theory/en/page4.jpg
  pictures/emblem-left.jpg
  pictures/emblem-right.jpg
  pictures/author1.jpg
  pictures/author2.jpg
  icon/freepath-32.png
  icon/freepath-256.png
)
list(TRANSFORM FREEPATH_CONTENT_FILES PREPEND ${FREEPATH_CONTENT_DIR}/ OUTPUT_VARIABLE FREEPATH_CONTENT_PATHS)
# Each picture's twin at twice the pixels (NAME@2x.jpg), drawn on screens of pixel ratio above 1;
# a content folder without them shows the 1x pictures everywhere.
foreach(picture theory/page1 theory/page2 theory/page3 theory/page4 theory/en/page1 theory/en/page2
        theory/en/page3 theory/en/page4 pictures/emblem-left
        pictures/emblem-right pictures/author1 pictures/author2)
  if(EXISTS ${FREEPATH_CONTENT_DIR}/${picture}@2x.jpg)
    list(APPEND FREEPATH_CONTENT_PATHS ${FREEPATH_CONTENT_DIR}/${picture}@2x.jpg)
  endif()
endforeach()
# qt_add_resources on the target itself links the resource's initialiser into every user of the
# static library, so no Q_INIT_RESOURCE is needed.
qt_add_resources(freepath_app freepath_content
  PREFIX /content
  BASE ${FREEPATH_CONTENT_DIR}
  FILES ${FREEPATH_CONTENT_PATHS}
)

# English beside Russian: the texts are written in Russian in the code, and the English file is
# compiled by lrelease and embedded under :/i18n. lupdate's sources are both window libraries
# and the web page's own texts, so that one file holds every text of both front ends.
find_package(Qt6 6.4 REQUIRED COMPONENTS LinguistTools)
get_target_property(FREEPATH_UI_SOURCES freepath_ui SOURCES)
get_target_property(FREEPATH_APP_SOURCES freepath_app SOURCES)
set(FREEPATH_TRANSLATED_SOURCES ${FREEPATH_UI_SOURCES} ${FREEPATH_APP_SOURCES})
list(FILTER FREEPATH_TRANSLATED_SOURCES INCLUDE REGEX "\\.cpp$")
list(TRANSFORM FREEPATH_TRANSLATED_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
list(APPEND FREEPATH_TRANSLATED_SOURCES ${PROJECT_SOURCE_DIR}/web/page-texts.js)
# The page's table of keys holds the help texts that both front ends show; it marks them with
# FREEPATH_TRANSLATE_NOOP, which lupdate reads as QT_TRANSLATE_NOOP.
list(APPEND FREEPATH_TRANSLATED_SOURCES ${PROJECT_SOURCE_DIR}/src/page/PageKeys.cpp)
# The web page's own texts (its lecture tools), marked with QT_TRANSLATE_NOOP in the context
# WebPage: one file of translations for both front ends.
list(APPEND FREEPATH_TRANSLATED_SOURCES ${PROJECT_SOURCE_DIR}/web/tools.js)
set(FREEPATH_TS_FILES ${CMAKE_CURRENT_SOURCE_DIR}/translations/freepath_en.ts)
qt_add_translations(freepath_app
  TS_FILES ${FREEPATH_TS_FILES}
  SOURCES ${FREEPATH_TRANSLATED_SOURCES}
  RESOURCE_PREFIX /i18n
  LUPDATE_OPTIONS -no-obsolete -locations none -tr-function-alias QT_TRANSLATE_NOOP+=FREEPATH_TRANSLATE_NOOP
)

add_executable(freepath main.cpp)
target_link_libraries(freepath PRIVATE freepath_app)
install(TARGETS freepath RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
