# The page's built files copied from FROM to TO, as they are now: TO empty
# when FROM holds no built page.
file(REMOVE_RECURSE ${TO})
file(MAKE_DIRECTORY ${TO})
if(EXISTS ${FROM}/index.html)
  file(GLOB files ${FROM}/*)
  file(COPY ${files} DESTINATION ${TO})
endif()
