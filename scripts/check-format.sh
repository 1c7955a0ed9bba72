#!/usr/bin/env bash
# check-format.sh [<commit> [<commit>]]: shows how clang-format would change
# the lines that differ from <commit> (HEAD when none is given: the changes
# not yet committed), or those the second commit changed since the first,
# and fails when it would change any. It never rewrites a file and never
# looks at lines nobody touched.
#
# The style is .clang-format (vitrel/.clang-format below vitrel/). Files
# written before it that indent their namespaces' contents keep doing so:
# their lines are checked with that one setting changed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 2
command -v clang-format >/dev/null || { echo "clang-format is missing (scripts/install-deps.sh)"; exit 2; }

range=("${@:-HEAD}")
extensions=cpp,h,hpp,inl
mapfile -t changed < <(git diff --name-only --diff-filter=AM "${range[@]}" -- '*.cpp' '*.h' '*.hpp' '*.inl')
[ ${#changed[@]} -eq 0 ] && exit 0

indented_style=$(mktemp)
trap 'rm -f "$indented_style"' EXIT
sed 's/^NamespaceIndentation: None$/NamespaceIndentation: All/' .clang-format >"$indented_style"

# A file indents its namespaces when the first line inside its first
# namespace block is indented.
indents_namespaces() {
  awk '/^namespace/ { inside = 1; next } inside && /^\{/ { next } inside && NF { exit($0 ~ /^    / ? 0 : 1) }
       END { if (!inside) exit 1 }' "$1"
}

house=() indented=()
for file in "${changed[@]}"; do
  [ -f "$file" ] || continue
  if [[ $file != vitrel/* ]] && indents_namespaces "$file"; then
    indented+=("$file")
  else
    house+=("$file")
  fi
done

output=""
if [ ${#house[@]} -gt 0 ]; then
  output+=$(git clang-format --quiet --diff --extensions "$extensions" "${range[@]}" -- "${house[@]}")
fi
if [ ${#indented[@]} -gt 0 ]; then
  output+=$(git clang-format --quiet --diff --extensions "$extensions" --style "file:$indented_style" "${range[@]}" \
    -- "${indented[@]}")
fi
output=$(printf '%s\n' "$output" | grep -v '^no modified files to format$' | grep -v '^clang-format did not modify any files$')
if [ -n "${output//[[:space:]]/}" ]; then
  printf '%s\n' "$output"
  exit 1
fi
exit 0
