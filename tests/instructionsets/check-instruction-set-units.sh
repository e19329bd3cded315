#!/usr/bin/env bash
# Proves from the built objects that wider code cannot leak into the rest of
# the program:
# - each instruction set's unit (instruction-sets/<table><Set>.cpp.o) defines
#   no shared symbol but its table: no global or weak function, no template or
#   inline copy the linker could keep for other callers, and no static
#   initialiser, which would run its code at load whatever the processor;
# - no other object holds an AVX or AVX-512 instruction.
# Weak objects (nm's V, such as the descriptions of function types that
# UndefinedBehaviorSanitizer adds) are data: nothing in them can run.
# Usage: check-instruction-set-units.sh <nm> <objdump> <object or folder>...
# A folder stands for every object file below it.
set -euo pipefail
nm=$1 objdump=$2
shift 2

objects=()
for given in "$@"; do
    if [[ -d $given ]]; then
        while IFS= read -r -d '' found; do objects+=("$found"); done \
            < <(find "$given" -name '*.o' -print0 | sort -z)
    else
        objects+=("$given")
    fi
done
set -- "${objects[@]}"

failed=0
units=0
for object in "$@"; do
    name=$(basename "$object")
    if [[ $object =~ /instruction-sets/([A-Za-z0-9]+(Sse2|Sse41|Avx2|Avx512))\.cpp\.o(bj)?$ ]]; then
        table=${BASH_REMATCH[1]}
        units=$((units + 1))
        shared=$("$nm" --defined-only "$object" | awk -v table="$table" \
            '($2 ~ /^[A-UW-Zuiw]$/ && $3 != table) || $3 ~ /^_GLOBAL__sub_I/ { print "    " $2 " " $3 }')
        if [[ -n $shared ]]; then
            echo "$name shares more than its table $table:"
            echo "$shared"
            failed=1
        fi
    else
        wide=$("$objdump" -d --no-show-raw-insn "$object" \
            | grep -E $'\t''v[a-z0-9]+ |%[yz]mm' | grep -v -E -m 3 $'\t''(vm|ver)' || true)
        if [[ -n $wide ]]; then
            echo "$name holds AVX instructions outside the instruction sets' units:"
            echo "$wide"
            failed=1
        fi
    fi
done

if [[ $units -eq 0 ]]; then
    echo "no instruction set's unit among the objects given"
    exit 1
fi
echo "$units instruction set units checked, $(($# - units)) other objects checked"
exit $failed
