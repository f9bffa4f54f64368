#!/usr/bin/env bash
# The build graph says what the layering table says: the libraries that a folder's targets link
# are the folders that tests/layering.sh lets the folder include, no more and no fewer. The
# graph is CMake's own (cmake --graphviz) of a fresh configure of the tree; which folder each
# target holds is what the build wrote down (folders.txt, from cmake/folders.cmake).
# Usage: build_graph.sh SOURCE_DIR [CMAKE [CMAKE_OPTIONS ...]]
#   KIT_GRAPH_DEPS=DIR  the web build's libraries (its deps/ folder), which a fresh configure of
#                       the web build would otherwise build again
set -u
root=$(cd "$1" && pwd) || exit 1
cmake=${2:-cmake}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
# One graph, of the whole build, and none a target.
printf 'set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n' \
  >"$work/CMakeGraphVizOptions.cmake"
if [ -n "${KIT_GRAPH_DEPS:-}" ]; then
  mkdir -p "$work/deps" && cp -r "$KIT_GRAPH_DEPS/include" "$KIT_GRAPH_DEPS/lib" "$work/deps/" || exit 1
fi
# A Debug configure skips the check of whole-program optimisation, which the graph does not
# depend on.
if ! "$cmake" -S "$root" -B "$work" -DCMAKE_BUILD_TYPE=Debug "$@" --graphviz="$work/graph.dot" \
  >"$work/configure.log" 2>&1; then
  cat "$work/configure.log" >&2
  exit 1
fi

declare -A folder_of=()
while read -r target folder; do
  folder_of[$target]=$folder
done <"$work/folders.txt"

# A module is loaded, never linked: an edge to one is an order of building (add_dependencies).
declare -A module=()
while read -r target; do
  module[$target]=1
done < <(sed -n 's|^ *"node[0-9]*" \[ label = "\(.*\)", shape = tripleoctagon \];$|\1|p' \
  "$work/graph.dot")

# folder: the folders its targets link, from the graph's edges ("A -> B" in each edge's comment)
declare -A links=()
edges=0
while read -r from to; do
  [ -n "${folder_of[$from]+set}" ] && [ -n "${folder_of[$to]+set}" ] || continue
  [ -n "${module[$to]+set}" ] && continue
  f=${folder_of[$from]} t=${folder_of[$to]}
  [ "$f" = "$t" ] && continue
  links[$f]="${links[$f]:-} $t"
  edges=$((edges + 1))
done < <(sed -n 's|^ *"node[0-9]*" -> "node[0-9]*" .*// \(.*\) -> \(.*\)$|\1 \2|p' "$work/graph.dot")

declare -A may=()
while IFS=: read -r folder allowed; do
  may[$folder]=$allowed
done < <(bash "$here/layering.sh" "$root" --table)
main_may=${may[main]}
unset 'may[main]'

if [ "$edges" -eq 0 ] || [ ${#may[@]} -eq 0 ]; then
  echo "read no edges between the kit's targets or no table: nothing to compare" >&2
  exit 1
fi

sorted() { tr ' ' '\n' | sed '/^$/d' | sort -u; }

status=0
for folder in "${!may[@]}"; do
  # A host of another platform (the page's canvas, the window) has no target in this build;
  # the web build's test holds the canvas host.
  if ! printf '%s\n' "${folder_of[@]}" | grep -qx "$folder"; then
    if [ -d "$work/$folder/CMakeFiles" ]; then
      echo "$folder is built, but kit_folder names no target of it" >&2
      status=1
    else
      echo "$folder: not built here" >&2
    fi
    continue
  fi
  expected=${may[$folder]}
  # A program's program_info.cpp, in its library, names the program to the entry.
  [ -e "$root/$folder/program_info.cpp" ] && expected="$expected $main_may"
  while read -r extra; do
    echo "$folder links $extra, which the table does not let it include" >&2
    status=1
  done < <(comm -13 <(sorted <<<"$expected") <(sorted <<<"${links[$folder]:-}"))
  while read -r missing; do
    echo "$folder may include $missing, but none of its targets links it" >&2
    status=1
  done < <(comm -23 <(sorted <<<"$expected") <(sorted <<<"${links[$folder]:-}"))
done
exit $status
