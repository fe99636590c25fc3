# Read by cpack as it makes a package (CPACK_PROJECT_CONFIG_FILE). The DEB and
# ZIP generators give every file, the archives' own members and the
# compressed streams the time SOURCE_DATE_EPOCH; when it is not set, it is
# the time of the commit being packaged, so that one commit packaged twice,
# from one build or from two, gives the same bytes. The zip's MS-DOS times
# are local times: they are written in UTC, whatever the packager's zone.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "" AND CPACK_QUILLANE_GIT)
  execute_process(COMMAND ${CPACK_QUILLANE_GIT} -C ${CPACK_QUILLANE_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE git_result ERROR_QUIET)
  if(git_result EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  endif()
endif()
set(ENV{TZ} UTC0)
