#!/usr/bin/env bash
# Checks the include structure of the sources:
#  - inside every source folder (a library's internal/ folder counted with
#    it) no file includes one that includes it back, directly or through
#    others;
#  - image/ never includes image/codecs/, pdf/ includes no other library
#    folder but platform/;
#  - inside platform/ no file includes one of a group below its own;
#  - headers in an internal/ folder are included only by their own library.
# A header and the sources named after it (X.h, X.cpp, X_Part.cpp) count as
# one file. Usage: scripts/check-includes.sh [source root]; exit status 1 and
# a line per fault when something is wrong.
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
faults=0

fault() {
    echo "check-includes: $*" >&2
    faults=1
}

# The unit a file belongs to, left in $unit: its own stem when a header of
# that stem exists, else the stem cut at its last underscore, and so on. An
# internal header X_Part.h is a private part of the library's X.h, and a
# private header X_p.h of X.h beside it.
unit_of() {
    local dir=$1 stem=$2
    if [[ $stem == *_p && -e $dir/${stem%_p}.h ]]; then
        unit=${stem%_p}
        return
    fi
    if [[ $dir == */internal ]]; then
        local prefix=$stem
        while [[ $prefix == *_* ]]; do
            prefix=${prefix%_*}
            if [[ -e ${dir%/internal}/$prefix.h ]]; then
                unit=$prefix
                return
            fi
        done
    fi
    while :; do
        if [[ -e $dir/$stem.h ]]; then
            unit=$stem
            return
        fi
        [[ $stem == *_* ]] || break
        stem=${stem%_*}
    done
    unit=$2
}

# Lists "includer included" unit pairs for the files directly inside the
# given folders; includes by root path into those folders and bare includes
# of internal headers (found by the library's private include directory)
# count.
unit_edges() {
    local dirs=("$@") dir file target name from found d
    for dir in "${dirs[@]}"; do
        for file in "$dir"/*.h "$dir"/*.cpp; do
            [[ -e $file ]] || continue
            name=${file##*/}
            unit_of "$dir" "${name%.*}"
            from=$unit
            while read -r target; do
                found=""
                for d in "${dirs[@]}"; do
                    if [[ $target == "$d/"* && ${target#"$d/"} != */* ]]; then
                        found=$target
                    elif [[ $d == */internal && $target != */* && -e $d/$target ]]; then
                        found=$d/$target
                    fi
                done
                [[ -n $found ]] || continue
                name=${found##*/}
                unit_of "${found%/*}" "${name%.*}"
                if [[ $from != "$unit" ]]; then echo "$from $unit"; fi
            done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
        done
    done | sort -u
}

check_no_loops() {
    local name=$1
    shift
    local edges loop
    edges=$(unit_edges "$@")
    [[ -n $edges ]] || return 0
    # tsort names the files of a loop when it finds one.
    if ! loop=$(echo "$edges" | tsort 2>&1 >/dev/null) || [[ -n $loop ]]; then
        fault "$name: files that include each other: $(echo "$loop" | sed -n 's/^tsort: //p' | grep -v 'input contains a loop' | tr '\n' ' ')"
    fi
}

while read -r dir; do
    [[ $dir != */internal ]] || continue
    if [[ -d $dir/internal ]]; then
        check_no_loops "$dir" "$dir" "$dir/internal"
    else
        check_no_loops "$dir" "$dir"
    fi
done < <(find . -path ./build -prune -o -path './.*' -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%h\n' |
             sed 's|^\./||' | sort -u)

# Folders that a library folder must not include.
forbid() {
    local from=$1 pattern=$2 why=$3 hits
    hits=$(grep -rlE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$pattern" "$from" \
               --include='*.h' --include='*.cpp' | grep -v "^$from/codecs/" || true)
    [[ -z $hits ]] || fault "$why: $(echo "$hits" | tr '\n' ' ')"
}
forbid image 'image/codecs/' "image/ includes the codecs above it"
forbid pdf '(image|app|controls|langfile|editing|project|langeditor)/' "pdf/ includes a library beside it"

# Internal headers: included only inside their own library, and never by a
# path from the root (which would work from anywhere).
hits=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z/]*internal/' \
           --include='*.h' --include='*.cpp' . 2>/dev/null | grep -v '^\./build' || true)
[[ -z $hits ]] || fault "internal headers included by path: $(echo "$hits" | tr '\n' ' ')"

# platform/: the groups in their order; a file may include its own group
# and the groups before it. The top-level built-in library table comes last.
platform_groups=(top kernel gdi decoders ole gdiplus pictures registry services builtins ui)
# Leaves the place of the path's group in $rank (unknown for a new group).
group_rank() {
    local path=$1 group i
    case $path in
        platform/builtin_libraries.*) group=builtins ;;
        platform/*/*) group=${path#platform/}; group=${group%%/*} ;;
        *) group=top ;;
    esac
    rank=unknown
    for i in "${!platform_groups[@]}"; do
        if [[ ${platform_groups[$i]} == "$group" ]]; then rank=$i; fi
    done
}
while read -r file; do
    group_rank "$file"
    from=$rank
    [[ $from != unknown ]] || { fault "$file: platform group unknown to this check"; continue; }
    while read -r target; do
        [[ $target == platform/* ]] || continue
        group_rank "$target"
        to=$rank
        if [[ $to == unknown || $to -gt $from ]]; then
            fault "$file includes $target of a group below its own"
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find platform -name '*.h' -o -name '*.cpp' | sort)

exit $faults
