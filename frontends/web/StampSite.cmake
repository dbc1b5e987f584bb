# Copies the page into the site, writes its service worker with the digest of
# every file it keeps (an update fetches only the files whose digest changed, and
# one build is never mixed with another), and writes each compressible file's
# precompressed side files (NAME.gz, NAME.br where brotli is installed), which the
# server sends by the request's Accept-Encoding (headers.json).
file(GLOB page RELATIVE ${PAGE} ${PAGE}/*)
list(REMOVE_ITEM page sw.js)
foreach(f ${page})
  file(COPY ${PAGE}/${f} DESTINATION ${SITE})
endforeach()
# The app icons the asset generator draws: the manifest's two sizes, and the
# maskable one (the peach inside the safe circle of a launcher's mask).
foreach(size 192 512)
  file(COPY_FILE ${RESOURCES}/icons/fuwarika_${size}.png ${SITE}/icon-${size}.png ONLY_IF_DIFFERENT)
endforeach()
file(COPY_FILE ${RESOURCES}/icons/maskable_512.png ${SITE}/icon-maskable-512.png ONLY_IF_DIFFERENT)
# The privacy page the game's button opens, a page of the site.
file(COPY_FILE ${RESOURCES}/privacy.html ${SITE}/privacy.html ONLY_IF_DIFFERENT)

file(GLOB site_files RELATIVE ${SITE} ${SITE}/*)
list(FILTER site_files EXCLUDE REGEX "^sw\\.js|\\.(gz|br)$")
list(SORT site_files)
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli)
set(files "")
foreach(f ${site_files})
  if(IS_DIRECTORY ${SITE}/${f})
    continue()
  endif()
  file(SHA256 ${SITE}/${f} d)
  string(APPEND files "  \"${f}\": \"${d}\",\n")
  if(NOT f MATCHES "\\.(html|css|js|json|webmanifest|wasm|data|txt)$")
    continue()
  endif()
  # Remade only when the file is newer than its side file.
  if(NOT EXISTS ${SITE}/${f}.gz OR ${SITE}/${f} IS_NEWER_THAN ${SITE}/${f}.gz)
    execute_process(COMMAND ${GZIP} -9 -n -k -f ${SITE}/${f} COMMAND_ERROR_IS_FATAL ANY)
    file(TOUCH_NOCREATE ${SITE}/${f}.gz)  # gzip gives it the file's own time
  endif()
  if(BROTLI AND (NOT EXISTS ${SITE}/${f}.br OR ${SITE}/${f} IS_NEWER_THAN ${SITE}/${f}.br))
    execute_process(COMMAND ${BROTLI} -q 11 -k -f ${SITE}/${f} COMMAND_ERROR_IS_FATAL ANY)
    file(TOUCH_NOCREATE ${SITE}/${f}.br)
  endif()
endforeach()
set(FILES "${files}")
configure_file(${PAGE}/sw.js ${SITE}/sw.js @ONLY)
# The worker itself is sent compressed too.
execute_process(COMMAND ${GZIP} -9 -n -k -f ${SITE}/sw.js COMMAND_ERROR_IS_FATAL ANY)
if(BROTLI)
  execute_process(COMMAND ${BROTLI} -q 11 -k -f ${SITE}/sw.js COMMAND_ERROR_IS_FATAL ANY)
endif()
