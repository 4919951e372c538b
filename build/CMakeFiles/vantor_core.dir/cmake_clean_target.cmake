file(REMOVE_RECURSE
  "libvantor_core.a"
)
