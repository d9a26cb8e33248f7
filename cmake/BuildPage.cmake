# Builds the page in UI_DIR and copies its dist/ to OUT_DIR, with the update host handed to
# the page's build. Run with cmake -P; builds of several presets take turns.
file(LOCK ${UI_DIR}/.build-lock GUARD PROCESS TIMEOUT 900)

find_program(NPM npm REQUIRED)
# npm ci starts from scratch, so it runs only when the lock file is newer than the install.
if(NOT EXISTS ${UI_DIR}/node_modules/.package-lock.json OR
   ${UI_DIR}/package-lock.json IS_NEWER_THAN ${UI_DIR}/node_modules/.package-lock.json)
  execute_process(COMMAND ${NPM} ci --no-audit --no-fund WORKING_DIRECTORY ${UI_DIR}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()

set(ENV{VITE_DARIDE_UPDATE_HOST} ${UPDATE_HOST})
execute_process(COMMAND ${NPM} run build WORKING_DIRECTORY ${UI_DIR} COMMAND_ERROR_IS_FATAL ANY)

file(REMOVE_RECURSE ${OUT_DIR})
file(COPY ${UI_DIR}/dist/ DESTINATION ${OUT_DIR})
