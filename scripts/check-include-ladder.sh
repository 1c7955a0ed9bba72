#!/usr/bin/env bash
# check-include-ladder.sh [source root]: the engine's folders form a ladder,
# and so do the game's; each folder may include, and its library link, only
# folders below it on its own ladder. The engine never includes the game.
# Prints every include and every library dependency that reaches a folder at
# or above its own level, and fails if there is one.
set -u
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)

# The ladders, lowest first. A folder that is not on its ladder fails the
# check, so a new folder must take its place here.
engine_ladder="platform core DirectShow vfs dal services render sound VideoRenderer scene input ui particles script app"
game_ladder="world interface logic app"

cd "$root" || exit 2

# list_edges <tree> <include prefix> <library function> <library prefix>:
# one line per folder of the tree, then one per include of a folder of the
# same tree and one per library its own library names.
list_edges() {
  local tree=$1 prefix=$2 function=$3 library=$4 folder
  for folder in "$tree"/*/; do
    folder=${folder%/}
    echo "$folder	folder"
    grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$prefix[A-Za-z]+/" "$folder" \
      --include='*.h' --include='*.hpp' --include='*.inl' --include='*.cpp' |
      sed -E "s|^([^:]*:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$prefix([A-Za-z]+)/.*|$folder\tinclude\t\1\t\2|"
    if [ -f "$folder/CMakeLists.txt" ]; then
      sed -n "/$function(/,/)/p" "$folder/CMakeLists.txt" | grep -oE "${library}[A-Za-z]+" | tail -n +2 |
        sed "s|^$library|$folder\tlink\t$folder/CMakeLists.txt\t|"
    fi
  done
}

# check_ladder <tree> <ladder> <library prefix>: reads list_edges' lines.
check_ladder() {
  awk -F'\t' -v tree="$1" -v ladder="$2" -v library="$3" '
    BEGIN { count = split(ladder, names, " "); for (i = 1; i <= count; ++i) level[names[i]] = i }
    {
      own = substr($1, length(tree) + 2)
      if ($2 == "folder") {
        if (!(own in level)) { print $1 " has no place on the ladder"; failed = 1 }
        next
      }
      target = $4
      if (!(own in level) || target == own || !(target in level)) next
      if (level[target] >= level[own]) {
        what = $2 == "link" ? " links " library target ", which is not below it" \
                            : " includes " tree "/" target ", which is not below it"
        print $3 ": " $1 what
        failed = 1
      }
    }
    END { exit failed }'
}

status=0
list_edges engine "" tolv_library tolv_ | check_ladder engine "$engine_ladder" tolv_ || status=1
list_edges game "game/" tolv_game_library tolv_game_ | check_ladder game "$game_ladder" tolv_game_ || status=1
if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]game/' engine \
  --include='*.h' --include='*.hpp' --include='*.inl' --include='*.cpp'; then
  echo "engine includes the game, which stands above it"
  status=1
fi
exit $status
