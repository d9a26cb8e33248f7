# Builds the page in UI_DIR with scripts/page_build.sh, which copies its dist/ to OUT_DIR, with
# the update host handed to the page's build. Run with cmake -P; builds of several presets take
# turns.
file(LOCK ${UI_DIR}/.build-lock GUARD PROCESS TIMEOUT 900)

set(ENV{VITE_DARIDE_UPDATE_HOST} ${UPDATE_HOST})
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/page_build.sh ${OUT_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
