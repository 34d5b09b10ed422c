#!/usr/bin/env bash
# Quarrix against Recoll on one corpus, in one run: indexing from scratch, an update with nothing
# changed and query latency, whole process against whole process, printed as one table with ratios.
#
#   bench/peer_compare.sh [work folder]      (default: build/peer-bench)
#
# The corpus is made reproducibly from Debian packages: the HTML of python3.11-doc, the changelogs
# and copyright files under /usr/share/doc (decompressed, as .txt) and the RTF and .doc fixtures of
# tests/converters/data. Both programs run in isolated settings inside the work folder (Quarrix with
# its own hives and data folder, Recoll with its own configuration folder); nothing of the user's
# is touched. Needs the packages recoll and python3.11-doc (installed when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
. "$root/scripts/deps.sh"
quarrix_require_packages recoll python3.11-doc "${QUARRIX_BUILD_PACKAGES[@]}"

work=$(mkdir -p "${1:-$root/build/peer-bench}" && cd "${1:-$root/build/peer-bench}" && pwd)
runs=20

# --- the programs: a release build installed into the work folder ---------------------------
build="$work/build"
prefix="$work/prefix"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARRIX_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$build" -j 2 >/dev/null
cmake --install "$build" >/dev/null
export QUARRIX_MACHINE_HIVE="$work/machine.reg" QUARRIX_USER_HIVE="$work/user.reg"
export XDG_DATA_HOME="$work/data"
"$prefix/bin/quarrix-setup" >/dev/null
cli="$prefix/bin/quarrix-cli"

# --- the corpus ------------------------------------------------------------------------------
corpus="$work/corpus"
if [ ! -f "$corpus/.complete" ]; then
  rm -rf "$corpus"
  mkdir -p "$corpus/html" "$corpus/text" "$corpus/rich"
  cp -r /usr/share/doc/python3.11/html/. "$corpus/html/"
  find /usr/share/doc -maxdepth 2 -type f \( -name 'changelog*' -o -name copyright \) \
      ! -path '*/python3.11/*' -print0 | sort -z |
    while IFS= read -r -d '' file; do
      package=$(basename "$(dirname "$file")")
      name=$(basename "$file" .gz)
      if [[ $file == *.gz ]]; then gzip -dc "$file"; else cat "$file"; fi \
        >"$corpus/text/$package.$name.txt"
    done
  cp "$root"/tests/converters/data/*.rtf "$root"/tests/converters/data/*.doc "$corpus/rich/" \
    2>/dev/null || true
  touch "$corpus/.complete"
fi
docs=$(find "$corpus" -type f ! -name .complete | wc -l)
corpus_bytes=$(find "$corpus" -type f ! -name .complete -printf '%s\n' | awk '{s+=$1} END {print s}')

# --- measuring ------------------------------------------------------------------------------
# timed COMMAND...: runs it once; sets $seconds and $peak_kb (maximum resident set).
timed() {
  local report="$work/time.txt"
  /usr/bin/time -f '%e %M' -o "$report" "$@" >/dev/null 2>&1 || true
  read -r seconds peak_kb <"$report"
}
# latency COMMAND...: median and 95th percentile in milliseconds over $runs runs.
latency() {
  local samples=() i start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    samples+=($(((end - start) / 1000000)))
  done
  printf '%s\n' "${samples[@]}" | sort -n |
    awk '{v[NR]=$1} END {m=v[int((NR+1)/2)]; p=v[int(NR*0.95+0.999)]; print m, p}'
}

rm -rf "$XDG_DATA_HOME" "$QUARRIX_USER_HIVE" "$work/recoll"
timed "$cli" create Bench --type html htm txt rtf doc --dir "$corpus"
q_index_s=$seconds q_index_kb=$peak_kb
timed "$cli" update Bench
q_update_s=$seconds
q_size=$(du -sb "$XDG_DATA_HOME/quarrix" | cut -f1)

confdir="$work/recoll"
mkdir -p "$confdir"
printf 'topdirs = %s\nloglevel = 1\nindexstemminglanguages = english\n' "$corpus" >"$confdir/recoll.conf"
timed recollindex -c "$confdir"
r_index_s=$seconds r_index_kb=$peak_kb
timed recollindex -c "$confdir"
r_update_s=$seconds
r_size=$(du -sb "$confdir/xapiandb" | cut -f1)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f", a / b }'; }
printf '%-28s %14s %14s %10s\n' "figure" "Quarrix" "Recoll" "ratio"
row() { printf '%-28s %14s %14s %10s\n' "$1" "$2" "$3" "$4"; }
row "documents" "$docs" "$docs" ""
row "corpus MB" "$((corpus_bytes / 1048576))" "" ""
q_dps=$(awk -v d="$docs" -v s="$q_index_s" 'BEGIN {printf "%.0f", d / (s > 0 ? s : 0.01)}')
r_dps=$(awk -v d="$docs" -v s="$r_index_s" 'BEGIN {printf "%.0f", d / (s > 0 ? s : 0.01)}')
row "index: documents/s" "$q_dps" "$r_dps" "$(ratio "$q_dps" "$r_dps")"
row "index: MB/s" "$(awk -v b="$corpus_bytes" -v s="$q_index_s" 'BEGIN {printf "%.1f", b / 1048576 / (s > 0 ? s : 0.01)}')" \
  "$(awk -v b="$corpus_bytes" -v s="$r_index_s" 'BEGIN {printf "%.1f", b / 1048576 / (s > 0 ? s : 0.01)}')" ""
row "index: peak memory MB" "$((q_index_kb / 1024))" "$((r_index_kb / 1024))" "$(ratio "$q_index_kb" "$r_index_kb")"
row "index size MB" "$((q_size / 1048576))" "$((r_size / 1048576))" "$(ratio "$q_size" "$r_size")"
row "index / corpus size" "$(ratio "$q_size" "$corpus_bytes")" "$(ratio "$r_size" "$corpus_bytes")" ""
row "update, nothing changed s" "$q_update_s" "$r_update_s" "$(ratio "$q_update_s" "$r_update_s")"

# Query pairs: the Quarrix query and the same question for recollq.
queries=(
  "common word|function|function"
  "rare word|mmap|mmap"
  "two words AND|socket AND timeout|socket timeout"
  "OR|asyncio OR threading|asyncio OR threading"
  "NOT|socket AND NOT timeout|socket -timeout"
  "prefix|serializ*|serializ*"
  "NAME: query|NAME:changelog|filename:*changelog*"
)
for entry in "${queries[@]}"; do
  IFS='|' read -r label quarrix_query recoll_query <<<"$entry"
  read -r q_med q_p95 < <(latency "$cli" search Bench "$quarrix_query")
  read -r r_med r_p95 < <(latency recollq -c "$confdir" -q "$recoll_query")
  row "query $label ms (median)" "$q_med" "$r_med" "$(ratio "$q_med" "$r_med")"
  row "query $label ms (p95)" "$q_p95" "$r_p95" "$(ratio "$q_p95" "$r_p95")"
done
