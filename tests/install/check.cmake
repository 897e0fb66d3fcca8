# The one assertion of the build and installation checks.

# check(<condition words> MESSAGE <text>): the run fails with the text unless
# the condition holds.
function(check)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "MESSAGE" "")
  if(NOT (${arg_UNPARSED_ARGUMENTS}))
    message(FATAL_ERROR "${arg_MESSAGE}")
  endif()
endfunction()
