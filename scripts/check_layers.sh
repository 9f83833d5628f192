#!/usr/bin/env bash
# The structure check: fails when a folder of src/ includes a header of a folder above it.
#
# The game's folders, bottom to top, are the src/ folders in the order cmake/targets.cmake first
# names them (its nb_folder lines, then src/app); the order is written there only. A game folder
# may include the engine layer (src/platform/) and the game folders at or below its own place;
# src/platform/ may include no game folder, and every folder of src/ must have its place. Prints each offending line as FILE:LINE: and exits 1
# when there is one, 0 when there is none, 2 when the order cannot be read.
#
#   scripts/check_layers.sh            the tree this script lives in
#   scripts/check_layers.sh ROOT       another tree (with ROOT/cmake/targets.cmake and ROOT/src)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
targets="$root/cmake/targets.cmake"
if [[ ! -f "$targets" ]]; then
  echo "check_layers: no $targets" >&2
  exit 2
fi

# The layer order: each src/NAME the build file mentions, in first-mention order, but platform.
order=()
while read -r name; do
  [[ "$name" == platform ]] && continue
  [[ " ${order[*]-} " == *" $name "* ]] && continue
  order+=("$name")
done < <(grep -v '^[[:space:]]*#' "$targets" | grep -o 'src/[A-Za-z_]*' | sed 's#^src/##')
if (( ${#order[@]} == 0 )); then
  echo "check_layers: no game folders named in $targets" >&2
  exit 2
fi

declare -A rank=()
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([A-Za-z_]+)/'
bad=0
report() {
  echo "$1: includes a header of $2, which is above $3 (order: ${order[*]})"
  bad=1
}

shopt -s nullglob
for dir in "$root"/src/*/; do
  folder="$(basename "$dir")"
  if [[ "$folder" != platform && -z "${rank[$folder]+x}" ]]; then
    echo "src/$folder: not in the layer order of cmake/targets.cmake (order: ${order[*]})"
    bad=1
    continue
  fi
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    text="${rest#*:}"
    [[ "$text" =~ $include_re ]] || continue  # not a folder/header include
    target="${BASH_REMATCH[1]}"
    [[ "$target" == platform ]] && continue
    [[ -z "${rank[$target]+x}" ]] && continue  # not a game folder (a system or package header)
    if [[ "$folder" == platform ]]; then
      report "${file#"$root"/}:$line" "$target" "the engine layer"
    elif [[ -n "${rank[$folder]+x}" ]] && (( rank[$target] > rank[$folder] )); then
      report "${file#"$root"/}:$line" "$target" "$folder"
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" --include='*.h' --include='*.cpp' || true)
done
exit $bad
