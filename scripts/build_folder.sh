# Sourced by run.sh and test.sh, in the checkout's top folder.

# A build folder made for a checkout that was copied or moved names the old
# source folder, which CMake refuses (or builds): it is made anew.
filedlg_own_build_folder() {
  local folder=build/$1 cache=build/$1/CMakeCache.txt source
  [ -f "$cache" ] || return 0
  source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
  if [ "$source" != "$(pwd -P)" ]; then
    echo "filedlg: $folder was made for $source; making it anew" >&2
    rm -rf "$folder"
  fi
}
