# Language level, warnings, sanitizers and the libraries that everything uses.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold HAVE_MOLD)
if(HAVE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers -Wformat-security)
# GCC would otherwise pass a std::string or a glue::Ref through "..." without a word.
add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Werror=conditionally-supported>)
# GCC 12 reports overlapping copies inside std::string that cannot happen (GCC bug 105329).
add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-restrict>)
if(OSTRANEL_WERROR)
  add_compile_options(-Werror)
endif()

if(OSTRANEL_SANITIZERS)
  add_compile_options(-fsanitize=${OSTRANEL_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${OSTRANEL_SANITIZERS})
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

add_compile_definitions(
  GETTEXT_PACKAGE="${PROJECT_NAME}"
  OSTRANEL_VERSION="${PROJECT_VERSION}"
  _FILE_OFFSET_BITS=64
  _TIME_BITS=64
  $<$<CONFIG:Release>:G_DISABLE_CAST_CHECKS>)

# Imported targets bring their headers as system headers, which keeps GTK 2's own warnings out.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(GTK REQUIRED IMPORTED_TARGET gtk+-2.0>=2.24 glib-2.0>=2.70 gmodule-no-export-2.0)
pkg_check_modules(TDB REQUIRED IMPORTED_TARGET tdb)
# The confusables of Unicode, for names that pass for others.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
