#!/usr/bin/env bash
# Each folder is a library, and each library includes only the libraries below it: this table
# is the rule, and every quoted include of every source file is held to it.
# Usage: layering.sh SOURCE_DIR
#        layering.sh SOURCE_DIR --table   prints the table, a line "folder: folders" each (and
#                                         "main: folders" for a program's main.cpp), and ends
set -u
root=$(cd "${1:-$(dirname "$0")/..}" && pwd) || exit 1

# folder: the folders its files may include besides its own
declare -A may=(
  [files]=""
  [colour]=""
  # The palette commands: the colour spaces, and the colour type and levels of the machine's
  # headers alone.
  [palette_ops]="colour files machine"
  [font]=""
  [machine]="files font"
  [formats]="files machine"
  [pictures]="colour formats files machine"
  [record]="files formats machine"
  [entry]="colour files formats machine record"
  [hosts/headless]="hosts/core colour entry files formats machine pictures record"
  [hosts/core]="colour files formats machine pictures record"
  [hosts/window_kind]="colour entry files formats machine"
  [hosts/window]="hosts/window_kind hosts/core colour files formats machine pictures record"
  [hosts/canvas]="entry hosts/core files formats machine pictures record"
  # The editor: the colour library for the pairs of entries its picture shows side by side.
  [editor]="colour files formats machine palette_ops"
  [driftwalk]="machine"
  [wavedrop]="machine"
  # The converter's refusals are worded as the entry words a program's (a header alone); it
  # maps pictures into palettes as the hosts do.
  [tbpconv]="colour entry files formats palette_ops"
  # The panel picture is drawn from the editor's one table of its buttons.
  [tools]="editor files font formats machine"
)
# A program's main.cpp and program_info.cpp (what the entry runs) are the files of it that
# meet the entry.
main_may="entry"

if [ "${2:-}" = "--table" ]; then
  for folder in "${!may[@]}"; do echo "$folder: ${may[$folder]}"; done
  echo "main: $main_may"
  exit 0
fi

status=0
cd "$root" || exit 1
for folder in "${!may[@]}"; do
  for file in "$folder"/*.cpp "$folder"/*.h; do
    [ -e "$file" ] || continue
    allowed="$folder ${may[$folder]}"
    case $(basename "$file") in main.cpp | program_info.cpp) allowed="$allowed $main_may" ;; esac
    while IFS= read -r included; do
      target=$(dirname "$included")
      ok=0
      for a in $allowed; do [ "$target" = "$a" ] && ok=1; done
      if [ $ok -eq 0 ]; then
        echo "$file includes \"$included\": $folder may include only: $allowed" >&2
        status=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
done

# Every folder that holds sources has a line in the table.
while IFS= read -r folder; do
  case $folder in tests | tests/* | bench | fuzz | fuzz/* | web | web/* | build* | .*) continue ;; esac
  [ -n "${may[$folder]+set}" ] || { echo "$folder holds sources but has no rule" >&2; status=1; }
done < <(git -C "$root" ls-files '*.cpp' '*.h' | xargs -n1 dirname | sort -u)
exit $status
