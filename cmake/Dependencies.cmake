# FFmpeg 5.1 and wxWidgets 3.2 as imported/interface targets:
#   PkgConfig::FFmpeg  - libavformat, libavcodec, libavutil, libswscale, libswresample
#   Tessaly::wx        - wxWidgets base, core, adv (GTK3)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFmpeg REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavutil libswscale libswresample libavfilter)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS adv core base)
add_library(tessaly_wx INTERFACE)
add_library(Tessaly::wx ALIAS tessaly_wx)
target_include_directories(tessaly_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(tessaly_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(tessaly_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(tessaly_wx INTERFACE ${wxWidgets_LIBRARIES})
