#!/usr/bin/env bash
# Quarrix against Recoll on one corpus, in one run: indexing from scratch, an update with nothing
# changed and query latency, whole process against whole process, printed as one table with each
# figure's ratio and the ratio it should reach; then the growth curve of the zone data source over
# generated corpora (bench_zone_indexing, BM_GrowthCurve).
#
#   bench/peer_compare.sh [work folder]      (default: build/peer-bench)
#   QUARRIX_PEER_BUILD=FOLDER bench/peer_compare.sh ...   (builds in FOLDER instead of work/build)
#
# Queries: `search --paths` against the faster of `recollq -b` (every result, as --paths gives) and
# ripgrep's `rg -l` over the raw corpus (ripgrep answers AND and NOT through two runs, NAME:
# through its file list), and `search` with the first page's extracts against `recollq -n 10 -A`.
# Each program builds its index QUARRIX_PEER_BUILD_RUNS times (default 3), from a cold cache when
# the script may drop the system's caches; the table shows the medians.
# QUARRIX_GROWTH_MAX (default 100000) is the largest generated corpus; 0 leaves the growth curve
# out.
#
# The corpus (bench/peer_corpus.sh, made once in the work folder) is made reproducibly from Debian
# packages: python3.11-doc's pages, the changelogs and copyright files under /usr/share/doc, the
# RTF and .doc fixtures, the PDFs Debian ships and the office documents (.docx .odt .doc .epub
# .xlsx .ods .xls .pptx .odp) LibreOffice makes from some of those texts. Both programs read every
# file of it: Quarrix through the types listed in $types, Recoll through its filters and their
# helpers (poppler-utils, antiword, unrtf, python3-lxml); the table shows what each indexed and,
# per format, how many files each found by their text, and names any helper Recoll missed. Both
# programs run in isolated settings inside the work folder (Quarrix with its own hives and data
# folder, Recoll with its own configuration folder); nothing of the user's is touched. The packages
# are installed when missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/deps.sh
. "$root/scripts/deps.sh"
quarrix_require_packages recoll python3.11-doc debian-refcard r-doc-pdf ripgrep libbenchmark-dev \
  antiword unrtf python3-lxml "${QUARRIX_FIXTURE_PACKAGES[@]}" "${QUARRIX_BUILD_PACKAGES[@]}"

work=$(mkdir -p "${1:-$root/build/peer-bench}" && cd "${1:-$root/build/peer-bench}" && pwd)
runs=20

# --- the programs: a release build with the benchmarks, installed into the work folder -------
# shellcheck source=scripts/release_install.sh
. "$root/scripts/release_install.sh"
build="${QUARRIX_PEER_BUILD:-$work/build}"  # a release build folder may be given to reuse
quarrix_release_install "$build" -DQUARRIX_BENCH=ON

# --- the corpus ------------------------------------------------------------------------------
corpus="$work/corpus"
"$root/bench/peer_corpus.sh" "$corpus" "$work/office-sources"
types=(html htm txt rtf doc pdf docx xlsx pptx odt ods odp epub xls)
docs=$(find "$corpus" -type f ! -name .complete | wc -l)
corpus_bytes=$(find "$corpus" -type f ! -name .complete -printf '%s\n' | awk '{s+=$1} END {print s}')

# --- measuring ------------------------------------------------------------------------------
# timed COMMAND...: runs it once, its output into $work/output.txt; sets $seconds, $peak_kb (maximum
# resident set) and $cpu_s (user and system seconds: what other programs on the machine disturb
# least).
timed() {
  local report="$work/time.txt" user system
  /usr/bin/time -f '%e %M %U %S' -o "$report" "$@" >"$work/output.txt" 2>&1 || true
  read -r seconds peak_kb user system <"$report"
  cpu_s=$(awk -v u="$user" -v s="$system" 'BEGIN {printf "%.2f", u + s}')
}
# latency COMMAND...: median and 95th percentile in milliseconds (one decimal) over $runs runs,
# timed by the shell's own microsecond clock, so no process is started around the command.
latency() {
  local samples=() i start end
  for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/[.,]/}
    "$@" >/dev/null 2>&1 || true
    end=${EPOCHREALTIME/[.,]/}
    samples+=($((end - start)))
  done
  printf '%s\n' "${samples[@]}" | sort -n | awk '{v[NR]=$1} END {
    printf "%.1f %.1f\n", v[int((NR+1)/2)] / 1000, v[int(NR*0.95+0.999)] / 1000 }'
}

# timed_builds RESET COMMAND...: builds an index $build_runs times from scratch (RESET takes away
# what the last one built), each from a cold cache when this may drop the system's caches (as root),
# and sets $seconds, $peak_kb and $cpu_s to the medians: one build varies by a fifth from run to run.
build_runs=${QUARRIX_PEER_BUILD_RUNS:-3}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
drop_caches() { sync && { echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null; }
cache="warm cache"
drop_caches && cache="cold cache"
timed_builds() {
  local reset=$1 all_s=() all_kb=() all_cpu=() i
  shift
  for ((i = 0; i < build_runs; i++)); do
    "$reset"
    drop_caches || true
    timed "$@"
    all_s+=("$seconds") all_kb+=("$peak_kb") all_cpu+=("$cpu_s")
  done
  seconds=$(median "${all_s[@]}") peak_kb=$(median "${all_kb[@]}") cpu_s=$(median "${all_cpu[@]}")
}

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
rm -rf "$work/recoll"
remove_zone() { "$cli" delete Bench >/dev/null 2>&1 || true; }
timed_builds remove_zone "$cli" create Bench --type "${types[@]}" --dir "$corpus"
q_index_s=$seconds q_index_kb=$peak_kb q_index_cpu=$cpu_s
q_indexed=$(sed -n 's/^Bench: \([0-9,]*\) document(s) indexed$/\1/p' "$work/output.txt" | tr -d ,)
timed "$cli" update Bench
q_update_s=$seconds q_update_cpu=$cpu_s
q_size=$(du -sb "$XDG_DATA_HOME/quarrix" | cut -f1)

# Recoll's filters start `python3` through env: Debian's, which has python3-lxml, not another one
# that comes first on the PATH. Its log names the files a filter failed on; "missing" lists the
# helpers it lacked.
confdir="$work/recoll"
mkdir -p "$confdir"
printf 'topdirs = %s\nloglevel = 2\nlogfilename = %s\nindexstemminglanguages = english\n' \
  "$corpus" "$confdir/log.txt" >"$confdir/recoll.conf"
recollindex=(env "PATH=/usr/bin:$PATH" recollindex -c "$confdir")
remove_recoll_index() { find "$confdir" -mindepth 1 ! -name recoll.conf -exec rm -rf {} +; }
timed_builds remove_recoll_index "${recollindex[@]}"
r_index_s=$seconds r_index_kb=$peak_kb r_index_cpu=$cpu_s
r_documents=$(sed -n 's/^dbtotdocs = //p' "$confdir/idxstatus.txt")
# recollq gives 2,000 results unless told more (-n); -b prints each document's URL, a file's
# inner documents (EPUB chapters) under the file's own, and folders too.
all_results=(-n 10000000)
find "$corpus" -type f ! -name .complete -printf 'file://%p\n' | sort >"$work/corpus_files.txt"
r_files=$(recollq -c "$confdir" -b "${all_results[@]}" -q "dir:$corpus" | sort -u |
  comm -12 - "$work/corpus_files.txt" | wc -l)
r_filter_errors=$(grep -c RECFILTERROR "$confdir/log.txt" || true)
timed "${recollindex[@]}"
r_update_s=$seconds r_update_cpu=$cpu_s
r_size=$(du -sb "$confdir/xapiandb" | cut -f1)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f", a / b }'; }
# goal A B OPERATOR TARGET: "met" or "NOT met" for the ratio A / B (the operator is <= or >=),
# judged on the ratio itself, not on the two decimals the table shows of it.
goal() {
  awk -v a="$1" -v b="$2" -v op="$3" -v t="$4" 'BEGIN {
    if (b == 0) { print "-"; exit }
    r = a / b
    ok = (op == "<=") ? r <= t + 0 : r >= t + 0
    print (ok ? "met" : "NOT met") }'
}
row() { printf '%-34s %12s %20s %8s %8s %8s\n' "$1" "$2" "$3" "$4" "$5" "$6"; }
row "figure" "Quarrix" "peer" "ratio" "goal" ""
row "corpus: files" "$docs" "$docs" "" "" ""
row "corpus MB" "$((corpus_bytes / 1048576))" "" "" "" ""
row "indexed: files (Recoll: documents)" "$q_indexed" "$r_files ($r_documents)" "" "" ""
# Per format: the files each program finds by a few words their texts hold (none of them in the
# names), so a format read for its name only shows as 0.
found_query="copyright OR urgency OR debian OR function OR file"
"$cli" search Bench "$found_query" --paths >"$work/quarrix_found.txt" || true
recollq -c "$confdir" -b "${all_results[@]}" -q "$found_query" | sort -u >"$work/recoll_found.txt"
for extension in pdf docx odt doc epub xlsx ods xls pptx odp; do
  row "found by text: .$extension" "$(grep -c "\.$extension\$" "$work/quarrix_found.txt")" \
    "$(grep -c "\.$extension\$" "$work/recoll_found.txt")" "" \
    "of $(find "$corpus" -type f -name "*.$extension" | wc -l)" ""
done
if [ -s "$confdir/missing" ]; then echo "Recoll lacked helpers: $(tr '\n' ' ' <"$confdir/missing")"; fi
row "Recoll: files a filter failed on" "" "$r_filter_errors" "" "" ""
q_dps=$(awk -v d="$docs" -v s="$q_index_s" 'BEGIN {printf "%.0f", d / (s > 0 ? s : 0.01)}')
r_dps=$(awk -v d="$docs" -v s="$r_index_s" 'BEGIN {printf "%.0f", d / (s > 0 ? s : 0.01)}')
r=$(ratio "$r_index_s" "$q_index_s")  # both read the same files: the rates are the times inverted
row "index: files/s (Recoll)" "$q_dps" "$r_dps" "$r" ">=10" "$(goal "$r_index_s" "$q_index_s" ">=" 10)"
row "index: wall s" "$q_index_s" "$r_index_s" "$(ratio "$q_index_s" "$r_index_s")" "" ""
row "index: CPU s" "$q_index_cpu" "$r_index_cpu" "$(ratio "$q_index_cpu" "$r_index_cpu")" "" ""
echo "(index: medians of $build_runs builds from scratch each, $cache; $(nproc) processors)"
r=$(ratio "$q_index_kb" "$r_index_kb")
row "index: peak memory MB" "$((q_index_kb / 1024))" "$((r_index_kb / 1024))" "$r" "<=0.20" \
  "$(goal "$q_index_kb" "$r_index_kb" "<=" 0.2)"
r=$(ratio "$q_size" "$r_size")
row "index size MB" "$((q_size / 1048576))" "$((r_size / 1048576))" "$r" "<=0.20" \
  "$(goal "$q_size" "$r_size" "<=" 0.2)"
r=$(ratio "$q_update_s" "$r_update_s")
row "update, nothing changed s" "$q_update_s" "$r_update_s" "$r" "<=0.20" \
  "$(goal "$q_update_s" "$r_update_s" "<=" 0.2)"
row "update, nothing changed CPU s" "$q_update_cpu" "$r_update_cpu" \
  "$(ratio "$q_update_cpu" "$r_update_cpu")" "" ""

# ripgrep's answers, as sorted file lists: rg_and A B / rg_not A B are the files holding both
# words / the first and not the second.
rg_words() { rg -l -i -w "$@" "$corpus" | sort; }
rg_and() { comm -12 <(rg_words "$1") <(rg_words "$2"); }
rg_not() { comm -23 <(rg_words "$1") <(rg_words "$2"); }
rg_prefix() { rg -l -i "\\b$1" "$corpus" | sort; }
rg_name() { rg --files "$corpus" | rg -i "$1"; }
# peer_latency RECOLL_QUERY RG_COMMAND...: the medians of recollq -b and of ripgrep; sets $p_best
# (the faster) and $p_med (it, who, and both medians).
peer_latency() {
  local r_med r_p95 g_med g_p95 recoll_query=$1
  shift
  read -r r_med r_p95 < <(latency recollq -c "$confdir" -b "${all_results[@]}" -q "$recoll_query")
  read -r g_med g_p95 < <(latency "$@")
  if awk -v g="$g_med" -v r="$r_med" 'BEGIN { exit !(g < r) }'; then
    p_best=$g_med p_who="rg"
  else
    p_best=$r_med p_who="recollq"
  fi
  p_med="$p_best ($p_who; $r_med/$g_med)"
}
export -f rg_words rg_and rg_not rg_prefix rg_name
export corpus

# Query pairs: label, the Quarrix query, the recollq query, the ripgrep command.
queries=(
  "one word|function|function|rg_words function"
  "rare word|mmap|mmap|rg_words mmap"
  "AND|socket AND timeout|socket timeout|rg_and socket timeout"
  "OR|asyncio OR threading|asyncio OR threading|rg_words -e asyncio -e threading"
  "NOT|socket AND NOT timeout|socket -timeout|rg_not socket timeout"
  "prefix|serializ*|serializ*|rg_prefix serializ"
  "NAME:|NAME:changelog|filename:*changelog*|rg_name changelog"
)
for entry in "${queries[@]}"; do
  IFS='|' read -r label quarrix_query recoll_query rg_command <<<"$entry"
  read -r q_med q_p95 < <(latency "$cli" search Bench "$quarrix_query" --paths)
  peer_latency "$recoll_query" bash -c "$rg_command >/dev/null"
  r=$(ratio "$q_med" "$p_best")
  row "--paths $label ms" "$q_med" "$p_med" "$r" "<=0.20" "$(goal "$q_med" "$p_best" "<=" 0.2)"
done
echo "(peer column: the faster of recollq -b and rg -l, then recollq/rg medians)"

# The first page with extracts against recollq's first ten results with abstracts.
extracts=(
  "extracts, common word|function|function"
  "extracts, rare word|mmap|mmap"
)
for entry in "${extracts[@]}"; do
  IFS='|' read -r label quarrix_query recoll_query <<<"$entry"
  read -r q_med q_p95 < <(latency "$cli" search Bench "$quarrix_query")
  read -r r_med r_p95 < <(latency recollq -c "$confdir" -n 10 -A -q "$recoll_query")
  r=$(ratio "$q_med" "$r_med")
  row "$label ms" "$q_med" "$r_med" "$r" "<=0.20" "$(goal "$q_med" "$r_med" "<=" 0.2)"
done
echo "(machine load, 1/5/15 minutes: $load_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) now)"

# --- the growth curve: cost per document and query time as a generated zone grows -------------
growth_max=${QUARRIX_GROWTH_MAX:-100000}
if ((growth_max > 0)); then
  sizes=$(printf '%s\n' 1000 3000 10000 30000 100000 | awk -v m="$growth_max" '$1 <= m' |
    paste -sd'|')
  echo
  echo "growth curve (bench_zone_indexing BM_GrowthCurve, generated texts of 150 words):"
  "$build/bench/bench_zone_indexing" --benchmark_filter="BM_GrowthCurve/documents:($sizes)/" \
    --benchmark_counters_tabular=true 2>/dev/null | sed -n '/^BM_GrowthCurve\|^---\|^Benchmark/p'
fi
