file(REMOVE_RECURSE
  "libvantor_io.a"
)
