# Third-party libraries, all from Debian packages (scripts/deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# libjpeg-turbo writes the screenshot JPEG about five times faster than stb.
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)

add_library(fuwarika_thirdparty INTERFACE)
add_library(fuwarika::thirdparty ALIAS fuwarika_thirdparty)
target_link_libraries(fuwarika_thirdparty INTERFACE nlohmann_json::nlohmann_json PkgConfig::STB PkgConfig::JPEG Threads::Threads)
