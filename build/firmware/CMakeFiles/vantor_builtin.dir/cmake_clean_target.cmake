file(REMOVE_RECURSE
  "libvantor_builtin.a"
)
