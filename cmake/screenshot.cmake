# The README's screenshot: the checker's rendering of the window after the four clicks. Run
# by regenerate-resources after it rewrites the resources, so that it shows the new ones.
if(TARGET stretchblt-check)
  set(screenshot_dir ${PROJECT_BINARY_DIR}/screenshot)
  add_custom_target(regenerate-screenshot
                    COMMAND stretchblt-check --save ${screenshot_dir}
                    COMMAND ${CMAKE_COMMAND} -E copy ${screenshot_dir}/window.png
                            ${PROJECT_SOURCE_DIR}/docs/screenshot.png
                    COMMENT "Regenerating docs/screenshot.png"
                    VERBATIM)
endif()
