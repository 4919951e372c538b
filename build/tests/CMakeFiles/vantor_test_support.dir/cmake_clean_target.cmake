file(REMOVE_RECURSE
  "libvantor_test_support.a"
)
