#!/usr/bin/env bash
# Makes the corpus of bench/peer_compare.sh in CORPUS, reproducibly from Debian packages, once:
# a corpus whose stamp names this recipe is kept as it is.
#
#   bench/peer_corpus.sh CORPUS SCRATCH
#
#   html/    python3.11-doc's pages and their sources (.html, .txt; no pictures, scripts or styles)
#   text/    the changelogs and copyright files under /usr/share/doc, decompressed, as .txt
#   rich/    the RTF fixtures of tests/converters/data and the .doc and .rtf samples of data/samples
#   pdf/     every PDF under /usr/share/doc (debian-refcard and r-doc-pdf ship most), decompressed
#   office/  documents LibreOffice makes from 130 of the texts: writer/ (.docx .odt .doc .epub),
#            sheets/ (.xlsx .ods .xls, a row per line) and slides/ (.pptx .odp, 12 lines a slide)
#
# SCRATCH holds LibreOffice's profile and the sources it converts. Needs the packages of
# bench/peer_compare.sh (python3.11-doc, debian-refcard, r-doc-pdf, the LibreOffice ones).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=$(realpath -m "$1") scratch=$(realpath -m "$2")
stamp="peer corpus 2: html text rich pdf office"
if [ -f "$corpus/.complete" ] && [ "$(cat "$corpus/.complete")" = "$stamp" ]; then exit 0; fi

rm -rf "$corpus" "$scratch"
mkdir -p "$corpus"/{html,text,rich,pdf} "$scratch"

(cd /usr/share/doc/python3.11/html &&
  find . -type f \( -name '*.html' -o -name '*.txt' \) -print0 |
  xargs -0 cp --parents -t "$corpus/html")

find /usr/share/doc -maxdepth 2 -type f \( -name 'changelog*' -o -name copyright \) \
    ! -path '*/python3.11/*' -print0 | sort -z |
  while IFS= read -r -d '' file; do
    package=$(basename "$(dirname "$file")")
    name=$(basename "$file" .gz)
    if [[ $file == *.gz ]]; then gzip -dc "$file"; else cat "$file"; fi \
      >"$corpus/text/$package.$name.txt"
  done

cp "$root"/tests/converters/data/*.rtf "$root"/data/samples/*.doc "$root"/data/samples/*.rtf \
  "$corpus/rich/"

# A PDF is named after its package and file: debian-refcard.refcard-de-a4.pdf.
find -L /usr/share/doc -type f \( -name '*.pdf' -o -name '*.pdf.gz' \) -print0 | sort -z |
  while IFS= read -r -d '' file; do
    relative=${file#/usr/share/doc/}
    name=${relative%%/*}.$(basename "$file" .gz)
    if [[ $file == *.gz ]]; then gzip -dc "$file"; else cat "$file"; fi >"$corpus/pdf/$name"
  done

# The office documents' sources: every eighth UTF-8 text of 2 to 32 KB, in name order; the first
# 60 become writer documents, the next 40 sheets, the next 30 slides.
mapfile -t sources < <(cd "$corpus/text" && find . -maxdepth 1 -name '*.txt' -size +2k -size -32k |
  LC_ALL=C sort | while read -r text; do iconv -f UTF-8 -t UTF-8 "$text" >/dev/null 2>&1 &&
  echo "$text"; done | awk 'NR % 8 == 1' | head -n 130)
mkdir -p "$scratch"/{writer,sheets,slides} "$corpus"/office/{writer,sheets,slides}
for ((i = 0; i < ${#sources[@]}; i++)); do
  text="$corpus/text/${sources[i]#./}"
  name=$(basename "$text" .txt)
  if ((i < 60)); then
    cp "$text" "$scratch/writer/"
  elif ((i < 100)); then
    awk '{ gsub(/"/, "\"\""); printf "%d,\"%s\"\n", NR, $0 }' "$text" >"$scratch/sheets/$name.csv"
  else
    awk -f "$root/bench/text_to_slides.awk" "$text" >"$scratch/slides/$name.fodp"
  fi
done

# One LibreOffice run per format, with a profile of its own (nothing of the user's is touched).
convert() {
  local kind=$1 format=$2
  shift 2
  soffice -env:UserInstallation="file://$scratch/profile" --headless "$@" --convert-to "$format" \
    --outdir "$corpus/office/$kind" "$scratch/$kind"/* >/dev/null 2>&1
}
for format in docx odt doc epub; do convert writer "$format" --infilter="Text (encoded):UTF8"; done
for format in xlsx ods xls; do convert sheets "$format" --infilter=CSV:44,34,76; done
for format in pptx odp; do convert slides "$format"; done

echo "$stamp" >"$corpus/.complete"
