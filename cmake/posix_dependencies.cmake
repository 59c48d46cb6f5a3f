# Libraries the POSIX platform layer builds on.
