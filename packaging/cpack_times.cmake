# Read by cpack as it packs (CPACK_PROJECT_CONFIG_FILE): every time in the package, its
# members' and its files', becomes the one source_date_epoch.sh gives, through the
# SOURCE_DATE_EPOCH that CPack's archives honour; never the time of packing.
execute_process(COMMAND ${CPACK_ROSTERMILL_SOURCE_DIR}/packaging/source_date_epoch.sh
                        ${CPACK_ROSTERMILL_SOURCE_DIR}
                OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
