#!/usr/bin/env bash
# check-include-ladder.sh [source root]: the engine's folders form a ladder,
# and each folder may include, and its library link, only folders below it.
# Prints every include and every library dependency that reaches a folder at
# or above its own level, and fails if there is one.
set -u
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)

# The ladder, lowest first. A folder that is not on it fails the check, so a
# new folder must take its place here.
ladder="platform core DirectShow vfs dal services render sound VideoRenderer scene input ui particles script app"

cd "$root" || exit 2
{
  for folder in engine/*/; do
    folder=${folder%/}
    echo "$folder	folder"
    grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][A-Za-z]+/' "$folder" \
      --include='*.h' --include='*.hpp' --include='*.inl' --include='*.cpp' |
      sed -E "s|^([^:]*:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]([A-Za-z]+)/.*|$folder\tinclude\t\1\t\2|"
    # The libraries its own library names (tolv_<folder>).
    if [ -f "$folder/CMakeLists.txt" ]; then
      sed -n '/tolv_library(/,/)/p' "$folder/CMakeLists.txt" | grep -oE 'tolv_[A-Za-z]+' | tail -n +2 |
        sed "s|^tolv_|$folder\tlink\t$folder/CMakeLists.txt\t|"
    fi
  done
} | awk -F'\t' -v ladder="$ladder" '
  BEGIN { count = split(ladder, names, " "); for (i = 1; i <= count; ++i) level[names[i]] = i }
  {
    own = substr($1, 8)
    if ($2 == "folder") {
      if (!(own in level)) { print $1 " has no place on the ladder"; failed = 1 }
      next
    }
    target = $4
    if (!(own in level) || target == own || !(target in level)) next
    if (level[target] >= level[own]) {
      what = $2 == "link" ? " links tolv_" target ", which is not below it" \
                          : " includes engine/" target ", which is not below it"
      print $3 ": " $1 what
      failed = 1
    }
  }
  END { exit failed }'
