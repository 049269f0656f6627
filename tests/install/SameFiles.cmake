# The checks' one comparison of file lists.

# Fails with `what` when `actual` is not exactly the list `expected`, naming
# what is missing and what is there besides.
function(expect_same_files what expected actual)
  set(missing ${expected})
  if(actual)
    list(REMOVE_ITEM missing ${actual})
  endif()
  set(extra ${actual})
  if(expected)
    list(REMOVE_ITEM extra ${expected})
  endif()
  if(missing OR extra)
    list(JOIN missing "\n  " missing)
    list(JOIN extra "\n  " extra)
    message(FATAL_ERROR "${what}\nmissing:\n  ${missing}\nunexpected:\n  ${extra}")
  endif()
endfunction()
