#!/bin/bash
# Checks the direction of the includes between the program's components.
#
#   check_includes.sh COMPONENTS ROOT WIDGETS_DIR
#
# COMPONENTS is the build's components.txt (name;folders;used components;flags,
# one component a line; its folders blank-separated, its own first, then the
# subfolders it takes in), ROOT the source tree, WIDGETS_DIR Qt's QtWidgets
# include folder. A file of a component may include its own headers and those
# of the components it uses, directly or through them; a header of any other
# component is an include the wrong way. A component flagged NO_WIDGETS may
# not reach a Qt Widgets header, neither itself nor through a header of ours.
# Prints one line per fault and ends with status 1 when there is any.
set -euo pipefail

if [[ $# -ne 3 ]]; then
  echo "usage: $0 COMPONENTS ROOT WIDGETS_DIR" >&2
  exit 2
fi
components=$1 root=$2 widgets_dir=$3

declare -A folder folders uses flags owner path reach
names=()
way=""
while IFS=';' read -r name dir used flag; do
  [[ -n $name ]] || continue
  names+=("$name")
  folders[$name]=$dir folder[$name]=${dir%% *} uses[$name]=$used flags[$name]=$flag
done <"$components"

# The files of a component, in all its folders, with the given extensions.
files_of() {
  local name=$1 dir ext file
  shift
  for dir in ${folders[$name]}; do
    for ext in "$@"; do
      for file in "$root/$dir"/*."$ext"; do
        [[ -e $file ]] && echo "$file"
      done
    done
  done
}

# Which component each header belongs to, and where it is.
for name in "${names[@]}"; do
  while read -r h; do
    owner[${h##*/}]=$name
    path[${h##*/}]=$h
  done < <(files_of "$name" h)
done

# The components a component may use: those it names and theirs.
closure() {
  local todo=("$1") seen=" $1 " c u
  while ((${#todo[@]})); do
    c=${todo[0]} todo=("${todo[@]:1}")
    for u in ${uses[$c]:-}; do
      [[ $seen == *" $u "* ]] && continue
      seen+="$u "
      todo+=("$u")
    done
  done
  echo "$seen"
}

# The quoted and the angled includes of a file, one a line: the opening
# character (" or <) and the name.
includes() {
  sed -n -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]+)[">].*/\1 \2/p' "$1"
}

is_widgets_header() {
  local h=$1
  [[ $h == QtWidgets || $h == QtWidgets/* ]] && return 0
  [[ $h != */* && -e $widgets_dir/$h ]]
}

# Sets way to how a file reaches a Qt Widgets header, directly or through our
# headers ("a.h -> b.h -> <QWidget>"), empty when it does not; remembered per
# file. A header being looked at counts as reaching none, so a loop ends.
widgets_way() {
  local file=$1 kind inc base found=""
  if [[ -n ${reach[$file]+x} ]]; then
    way=${reach[$file]}
    return
  fi
  reach[$file]=""
  while read -r kind inc; do
    if [[ $kind == "<" ]] && is_widgets_header "$inc"; then
      found="<$inc>"
      break
    fi
    base=${inc##*/}
    if [[ $kind == '"' && -n ${path[$base]:-} ]]; then
      widgets_way "${path[$base]}"
      if [[ -n $way ]]; then
        found="$base -> $way"
        break
      fi
    fi
  done < <(includes "$file")
  reach[$file]=$found
  way=$found
}

faults=0
for name in "${names[@]}"; do
  allowed=$(closure "$name")
  while read -r file; do
    relative=${file#"$root"/}
    while read -r kind inc; do
      [[ $kind == '"' ]] || continue
      base=${inc##*/}
      other=${owner[$base]:-}
      [[ -n $other ]] || continue
      if [[ $allowed != *" $other "* ]]; then
        echo "$relative includes $inc of $other (${folder[$other]}), which $name does not use"
        faults=$((faults + 1))
      fi
    done < <(includes "$file")
    if [[ ${flags[$name]} == *NO_WIDGETS* ]]; then
      widgets_way "$file"
      if [[ -n $way ]]; then
        echo "$relative reaches a Qt Widgets header ($way), but $name has no widgets"
        faults=$((faults + 1))
      fi
    fi
  done < <(files_of "$name" cpp h)
done

if ((faults)); then
  echo "$faults include(s) the wrong way"
  exit 1
fi
echo "includes of ${#names[@]} components checked"
