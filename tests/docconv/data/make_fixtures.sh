#!/usr/bin/env bash
# Makes the documents and reference texts of this folder again from the four sources written by
# hand (report.fodt, sheet.fods, slides.fodp, pages.fodt), with LibreOffice (Writer, Calc,
# Impress) and pdftotext. The reference texts are LibreOffice's own text export (report.txt), its
# CSV export of every sheet (sheet.txt), pdftotext of the PDF (report.pdf.txt) and of the
# presentation's notes pages (slides.txt). encrypted.pdf opens only with the password "secret".
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=scripts/deps.sh
. ../../../scripts/deps.sh
quarrix_require_packages "${QUARRIX_FIXTURE_PACKAGES[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work"  # LibreOffice keeps its profile there
convert() { soffice --headless --convert-to "$1" --outdir "$2" "$3" >/dev/null 2>&1; }

for format in docx odt pdf epub; do convert "$format" . report.fodt; done
for format in xlsx ods xls; do convert "$format" . sheet.fods; done
for format in pptx odp; do convert "$format" . slides.fodp; done
convert pdf . pages.fodt

convert txt:Text "$work" report.fodt
cp "$work/report.txt" report.txt
pdftotext report.pdf report.pdf.txt
convert 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' "$work" sheet.fods
cat "$work/sheet-Inventory.csv" "$work/sheet-Склад.csv" > sheet.txt
convert 'pdf:impress_pdf_Export:{"ExportNotesPages":{"type":"boolean","value":"true"}}' "$work" slides.fodp
pdftotext "$work/slides.pdf" slides.txt

cat > "$work/secret.fodt" <<'DOC'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:body><office:text><text:p>Confidential treasure map</text:p></office:text></office:body>
</office:document>
DOC
convert 'pdf:writer_pdf_Export:{"EncryptFile":{"type":"boolean","value":"true"},"DocumentOpenPassword":{"type":"string","value":"secret"}}' "$work" "$work/secret.fodt"
cp "$work/secret.pdf" encrypted.pdf
