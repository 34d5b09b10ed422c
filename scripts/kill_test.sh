#!/usr/bin/env bash
# Crash test of indexing: quarrix-cli indexes a corpus and is killed (SIGKILL) at random moments.
# After each kill the zone is searched at once: every hit's document must contain its query word
# (in its current text, read afresh through its converter) and be a hit of the clean index too.
# Then the zone is updated to completion and its hit sets must equal those of a zone built cleanly
# from the same corpus. Last, compactions of the zone are killed at random moments: after each the
# zone must give the clean index's hit sets, and a whole compaction afterwards leaves nothing
# beside the index.
#
#   scripts/kill_test.sh [work folder]        (default: build/kill-test)
#
# QUARRIX_KILLS (default 20) sets the number of kills, QUARRIX_KILL_SEED the random moments,
# QUARRIX_KILL_BUILD a release build folder to reuse. The corpus is the changelogs and copyright
# files under /usr/share/doc (decompressed, as .txt) and the RTF and .doc fixtures of the tests.
# Everything runs in the work folder with its own hives and data folder; no process is left behind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "${1:-$root/build/kill-test}" && cd "${1:-$root/build/kill-test}" && pwd)
kills="${QUARRIX_KILLS:-20}"
seed="${QUARRIX_KILL_SEED:-1}"

# --- the program: a release build installed into the work folder -----------------------------
# shellcheck source=scripts/release_install.sh
. "$root/scripts/release_install.sh"
quarrix_release_install "${QUARRIX_KILL_BUILD:-$work/build}"
"$cli" zones >/dev/null 2>&1 || true  # first run: the user's settings
# Every hit on one page, so that one search lists them all.
printf '\n[HKEY_CURRENT_USER\\SOFTWARE\\Pellona\\The Quarrix!\\3.21.1\\Config\\Browser]\n"DocsOnPage"=dword:000186a0\n' \
  >>"$QUARRIX_USER_HIVE"

runner=""
cleanup() {
  if [ -n "$runner" ]; then kill -9 "$runner" 2>/dev/null || true; wait "$runner" 2>/dev/null || true; fi
}
trap cleanup EXIT

# --- the corpus ------------------------------------------------------------------------------
corpus="$work/zone"
if [ ! -f "$work/.corpus-complete" ]; then
  rm -rf "$corpus"
  mkdir -p "$corpus/text" "$corpus/rich"
  find /usr/share/doc -maxdepth 2 -type f \( -name 'changelog*' -o -name copyright \) -print0 |
    sort -z | while IFS= read -r -d '' file; do
      package=$(basename "$(dirname "$file")")
      name=$(basename "$file" .gz)
      if [[ $file == *.gz ]]; then gzip -dc "$file"; else cat "$file"; fi \
        >"$corpus/text/$package.$name.txt" || true
    done
  cp "$root"/tests/converters/data/*.rtf "$root"/tests/converters/data/*.doc "$corpus/rich/" \
    2>/dev/null || true
  touch "$work/.corpus-complete"
fi
docs=$(find "$corpus" -type f | wc -l)
types=(--type txt rtf doc)
queries=(ruby java systemd bugfix perl segfault)

# hits ZONE QUERY: the hits of a search, sorted, one a line: the path, a tab and 1 when the
# document's current text (read afresh through its converter, not from the index) holds a query
# word as the words adapter finds it, else 0.
hits() {
  local code=0
  "$cli" search "$1" "$2" --json >"$work/hits.json" 2>"$work/search.err" || code=$?
  if [ "$code" -gt 1 ]; then return "$code"; fi
  [ "$code" -eq 1 ] && return 0
  python3 -c 'import json, sys
for hit in json.load(open(sys.argv[1]))["hits"]:
    print(hit["path"] + "\t" + ("1" if hit["marks"] else "0"))' "$work/hits.json" | sort
}

# same_as_clean FILE: same is 1 when the hits of every query on the zone Kill equal those of the
# clean index, else 0; each query's hits go to FILE in turn.
same_as_clean() {
  local query
  same=1
  for query in "${queries[@]}"; do
    hits Kill "$query" >"$1" || same=0
    cmp -s "$1" "$work/clean/$query" || same=0
  done
}

# kill_during SEED SPAN_MS ARGS...: runs quarrix-cli with the arguments and kills it (SIGKILL) after
# a random moment within the span (delay_ms); finished is 1 when it had ended by then.
kill_during() {
  local random_seed=$1 span=$2 state
  shift 2
  delay_ms=$(awk -v s="$random_seed" -v t="$span" 'BEGIN {srand(s); print int(20 + rand() * t)}')
  "$cli" "$@" >/dev/null 2>&1 &
  runner=$!
  sleep "$(awk -v d="$delay_ms" 'BEGIN {printf "%.3f", d / 1000}')"
  state=$(ps -o stat= -p "$runner" 2>/dev/null || true)
  finished=0
  if [ -z "$state" ] || [[ $state == Z* ]]; then finished=1; fi
  kill -9 "$runner" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
  runner=""
}

# --- the clean index -------------------------------------------------------------------------
start=$(date +%s%N)
"$cli" create Clean "${types[@]}" --dir "$corpus" >/dev/null
clean_ms=$((($(date +%s%N) - start) / 1000000))
mkdir -p "$work/clean"
for query in "${queries[@]}"; do hits Clean "$query" >"$work/clean/$query"; done
echo "corpus: $docs documents, clean index in $clean_ms ms"

# --- the kills -------------------------------------------------------------------------------
survived=0 wrong=0 equal=0 checked=0 finished_first=0
seed_file=$(find "$corpus/text" -type f | sort | awk 'NR == 1')
for ((round = 1; round <= kills; round++)); do
  # A zone of one file over the corpus folder; the update that follows finds the rest.
  "$cli" delete Kill >/dev/null 2>&1 || true
  mv "$corpus" "$work/full"
  mkdir -p "$(dirname "$seed_file")"
  cp -p "$work/full/${seed_file#"$corpus"/}" "$seed_file"
  "$cli" create Kill "${types[@]}" --dir "$corpus" >/dev/null
  rm -rf "$corpus"
  mv "$work/full" "$corpus"

  kill_during $((seed * 1000 + round)) "$clean_ms" update Kill
  finished_first=$((finished_first + finished))

  ok=1
  for query in "${queries[@]}"; do
    if ! hits Kill "$query" >"$work/after-kill"; then
      ok=0
      echo "round $round: search \"$query\" failed: $(cat "$work/search.err")"
      continue
    fi
    # Wrong: a hit whose document does not hold the word, or one the clean index does not give.
    while IFS=$'\t' read -r path marked; do
      checked=$((checked + 1))
      if [ "$marked" != 1 ] || ! grep -qxF -- "$path"$'\t'1 "$work/clean/$query"; then
        wrong=$((wrong + 1))
        echo "round $round: \"$query\" hit $path without the word"
      fi
    done <"$work/after-kill"
  done
  if ! "$cli" update Kill >/dev/null 2>"$work/update.err"; then
    ok=0
    echo "round $round: update failed: $(cat "$work/update.err")"
  fi
  same_as_clean "$work/after-update"
  [ "$ok" -eq 1 ] && survived=$((survived + 1))
  [ "$same" -eq 1 ] && equal=$((equal + 1))
  echo "round $round: killed after ${delay_ms} ms, searchable=$ok, equal after update=$same"
done

# --- kills while the zone is compacted --------------------------------------------------------
# The zone is up to date now; a compaction builds its index anew beside the old one and swaps them.
# Killed at any moment, the zone must search as the clean index does: the old or the new index.
compact_equal=0 compact_finished=0
for ((round = 1; round <= kills; round++)); do
  kill_during $((seed * 2000 + round)) $((clean_ms * 6 / 5)) compact Kill
  compact_finished=$((compact_finished + finished))
  same_as_clean "$work/after-compact"
  [ "$same" -eq 1 ] && compact_equal=$((compact_equal + 1))
  echo "compaction round $round: killed after ${delay_ms} ms, hit sets equal=$same"
done
if ! "$cli" compact Kill >/dev/null 2>"$work/compact.err"; then
  echo "compaction after the kills failed: $(cat "$work/compact.err")"
  compact_equal=-1
fi
leftovers=$(find "$XDG_DATA_HOME" -path '*/.rebuild*' | wc -l)

echo "kills survived: $survived of $kills ($finished_first finished before the kill)"
echo "wrong hits: $wrong of $checked hits checked"
echo "hit sets equal after update: $equal of $kills"
echo "hit sets equal after a killed compaction: $compact_equal of $kills ($compact_finished finished before the kill); leftovers after a whole one: $leftovers"
[ "$survived" -eq "$kills" ] && [ "$wrong" -eq 0 ] && [ "$equal" -eq "$kills" ] &&
  [ "$compact_equal" -eq "$kills" ] && [ "$leftovers" -eq 0 ]
