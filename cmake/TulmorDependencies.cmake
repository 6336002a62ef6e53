# Third-party libraries, all from Debian packages (scripts/install-deps.sh).
# Each is found once here and used through an imported target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
find_package(wxWidgets REQUIRED COMPONENTS core base adv aui propgrid html xrc)
find_package(GDAL CONFIG QUIET)
if(NOT TARGET GDAL::GDAL)
  find_package(GDAL REQUIRED)
endif()
find_package(Boost REQUIRED COMPONENTS filesystem thread date_time)
find_package(XercesC REQUIRED)
find_package(CURL REQUIRED)
find_package(GIF REQUIRED)
find_package(ODBC REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(SIGCXX REQUIRED IMPORTED_TARGET sigc++-2.0)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
pkg_check_modules(GOBJECT REQUIRED IMPORTED_TARGET gobject-2.0)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)

find_path(SHAPELIB_INCLUDE_DIR shapefil.h)
find_library(SHAPELIB_LIBRARY NAMES shp)
if(NOT SHAPELIB_INCLUDE_DIR OR NOT SHAPELIB_LIBRARY)
  message(FATAL_ERROR "shapelib not found (Debian package libshp-dev)")
endif()
add_library(Shapelib::shp UNKNOWN IMPORTED)
set_target_properties(Shapelib::shp PROPERTIES
  IMPORTED_LOCATION ${SHAPELIB_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${SHAPELIB_INCLUDE_DIR})

find_path(LOKI_INCLUDE_DIR loki/Singleton.h)
find_library(LOKI_LIBRARY NAMES loki)
if(NOT LOKI_INCLUDE_DIR OR NOT LOKI_LIBRARY)
  message(FATAL_ERROR "Loki not found (Debian package libloki-dev)")
endif()
add_library(Loki::loki UNKNOWN IMPORTED)
set_target_properties(Loki::loki PROPERTIES
  IMPORTED_LOCATION ${LOKI_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${LOKI_INCLUDE_DIR})

# wxWidgets as one imported target. wx_gui links the GUI libraries; targets of
# the UI-free cores must not use it.
add_library(wx_gui INTERFACE)
target_include_directories(wx_gui SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(wx_gui INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(wx_gui INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(wx_gui INTERFACE ${wxWidgets_LIBRARIES})
