# Builds the manual page from its source: cmake -DSOURCE=... -DOUTPUT=... -DVELNORA_VERSION=...
#   -DVELNORA_RELEASE_DATE=... [-DGZIP=...] -P manpage.cmake
# With GZIP it also writes OUTPUT.gz, without a time stamp so that two builds give the same bytes.
configure_file("${SOURCE}" "${OUTPUT}" @ONLY)
if(GZIP)
    execute_process(COMMAND "${GZIP}" -9 -n -c "${OUTPUT}"
        OUTPUT_FILE "${OUTPUT}.gz"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        file(REMOVE "${OUTPUT}.gz")
        message(FATAL_ERROR "gzip could not compress ${OUTPUT}: ${result}")
    endif()
endif()
