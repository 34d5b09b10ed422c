#!/usr/bin/env bash
# Damaged documents: every converter type (.doc, .rtf, .html, .txt, .pdf, .docx, .xlsx, .pptx,
# .xls, .odt, .ods, .odp, .epub, and others such as .fodt that the plain text or the universal
# converter reads) is fed mutated copies of the samples and test fixtures (bytes flipped, cut
# short, length and count fields enlarged), one file at a time through quarrix-cli convert and then all together as one
# zone, each under a timeout. Prints per type how many converted, were refused, crashed or hung,
# and how many documents the zone indexed or skipped.
#
#   scripts/damaged_docs.sh [work folder]     (default: build/damaged-docs)
#
# QUARRIX_DAMAGED_SEED picks the mutations (default 1), QUARRIX_DAMAGED_MUTANTS their number per
# source file (default 30), QUARRIX_DAMAGED_BUILD a release build folder to reuse. Everything runs
# in the work folder with its own hives and data folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "${1:-$root/build/damaged-docs}" && cd "${1:-$root/build/damaged-docs}" && pwd)
seed="${QUARRIX_DAMAGED_SEED:-1}"
mutants="${QUARRIX_DAMAGED_MUTANTS:-30}"

# shellcheck source=scripts/release_install.sh
. "$root/scripts/release_install.sh"
quarrix_release_install "${QUARRIX_DAMAGED_BUILD:-$work/build}"

# --- the mutated corpus ----------------------------------------------------------------------
corpus="$work/corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
python3 - "$corpus" "$seed" "$mutants" "$root"/data/samples/* "$root"/tests/converters/data/*.* \
  "$root"/tests/converters/data/word/*.* \
  "$root"/tests/docconv/data/*.{pdf,docx,xlsx,pptx,xls,odt,ods,odp,epub} <<'PY'
import os, random, re, sys
corpus, seed, count, sources = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
rng = random.Random(seed)

def flip(data):
    data = bytearray(data)
    for _ in range(rng.randint(1, 16)):
        if data:
            data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)
    return bytes(data)

def cut(data):
    return data[:rng.randrange(len(data))] if data else data

def enlarge(data):
    # Length and count fields: aligned words of binary files, numbers of text formats.
    data = bytearray(data)
    if b"\0" in data[:512]:
        for _ in range(rng.randint(1, 8)):
            if len(data) >= 4:
                at = rng.randrange(len(data) // 4) * 4
                data[at:at + 4] = rng.choice([b"\xff\xff\xff\x7f", b"\xf0\xff\xff\xff", b"\x00\x00\x01\x00"])
        return bytes(data)
    numbers = [m.span() for m in re.finditer(rb"[0-9]+", bytes(data))]
    for start, end in rng.sample(numbers, min(len(numbers), rng.randint(1, 8))):
        data[start:end] = b"9" * (end - start) + b"99999999999"
        break
    return bytes(data)

for source in sources:
    if not os.path.isfile(source):
        continue
    name, extension = os.path.splitext(os.path.basename(source))
    data = open(source, "rb").read()
    for i in range(count):
        mutate = (flip, cut, enlarge)[i % 3]
        with open(os.path.join(corpus, f"{name}.{mutate.__name__}{i}{extension}"), "wb") as out:
            out.write(mutate(data))
PY

# --- one file at a time ----------------------------------------------------------------------
declare -A files converted refused crashed hung
for file in "$corpus"/*; do
  extension=${file##*.}
  extension=${extension,,}
  files[$extension]=$((${files[$extension]:-0} + 1))
  code=0
  timeout 20 "$cli" convert "$file" >/dev/null 2>&1 || code=$?
  if [ "$code" -eq 0 ]; then
    converted[$extension]=$((${converted[$extension]:-0} + 1))
  elif [ "$code" -eq 124 ]; then
    hung[$extension]=$((${hung[$extension]:-0} + 1))
    echo "hung: $file"
  elif [ "$code" -ge 128 ]; then
    crashed[$extension]=$((${crashed[$extension]:-0} + 1))
    echo "crashed ($code): $file"
  else
    refused[$extension]=$((${refused[$extension]:-0} + 1))
  fi
done
printf '%-8s %6s %10s %8s %8s %5s\n' type files converted refused crashed hung
bad=0
for extension in $(printf '%s\n' "${!files[@]}" | sort); do
  printf '%-8s %6s %10s %8s %8s %5s\n' "$extension" "${files[$extension]}" \
    "${converted[$extension]:-0}" "${refused[$extension]:-0}" "${crashed[$extension]:-0}" \
    "${hung[$extension]:-0}"
  bad=$((bad + ${crashed[$extension]:-0} + ${hung[$extension]:-0}))
done

# --- all of them as one zone -----------------------------------------------------------------
total=$(find "$corpus" -type f | wc -l)
code=0
timeout 900 "$cli" create Damaged --type all --dir "$corpus" >"$work/create.out" 2>"$work/create.err" || code=$?
indexed=$(grep -oE '[0-9,]+ document\(s\) indexed' "$work/create.out" | grep -oE '^[0-9,]+' | tr -d , || echo 0)
echo "zone: exit $code, $indexed of $total documents indexed, $((total - indexed)) skipped"
search_code=0
"$cli" search Damaged "tea" >/dev/null 2>&1 || search_code=$?
echo "zone search: exit $search_code"
[ "$bad" -eq 0 ] && [ "$code" -eq 0 ] && [ "$search_code" -le 1 ]
