# Writes FILE.gz (and FILE.br with BROTLI) for each file the site serves in
# SITE_DIR, where the copy is missing or older than the file.
file(GLOB served ${SITE_DIR}/*.html ${SITE_DIR}/*.css ${SITE_DIR}/*.js ${SITE_DIR}/*.wasm ${SITE_DIR}/*.data)
foreach(file ${served})
  if(NOT EXISTS ${file}.gz OR ${file} IS_NEWER_THAN ${file}.gz)
    execute_process(COMMAND gzip -9 -n -k -f ${file} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip could not compress ${file}")
    endif()
    file(TOUCH ${file}.gz)  # gzip gives the copy the file's time
  endif()
  if(BROTLI AND (NOT EXISTS ${file}.br OR ${file} IS_NEWER_THAN ${file}.br))
    execute_process(COMMAND ${BROTLI} -f -k -o ${file}.br ${file} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "brotli could not compress ${file}")
    endif()
    file(TOUCH ${file}.br)
  endif()
endforeach()
