# A text as a flat OpenDocument presentation, for LibreOffice to convert: a slide per 12 lines,
# a paragraph per line (bench/peer_corpus.sh). Control characters, which XML does not allow, are
# left out.
function escaped(s) {
  gsub(/[\001-\010\013\014\016-\037]/, "", s)
  gsub(/&/, "\\&amp;", s)
  gsub(/</, "\\&lt;", s)
  gsub(/>/, "\\&gt;", s)
  return s
}
function end_slide() { print "</draw:text-box></draw:frame></draw:page>" }
BEGIN {
  print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
  print "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"" \
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\"" \
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"" \
        " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\"" \
        " office:version=\"1.2\"" \
        " office:mimetype=\"application/vnd.oasis.opendocument.presentation\">"
  print "<office:body><office:presentation>"
}
(NR - 1) % 12 == 0 {
  if (NR > 1) end_slide()
  printf "<draw:page draw:name=\"page%d\"><draw:frame svg:x=\"1cm\" svg:y=\"1cm\"" \
         " svg:width=\"26cm\" svg:height=\"18cm\"><draw:text-box>\n", (NR - 1) / 12 + 1
}
{ print "<text:p>" escaped($0) "</text:p>" }
END {
  if (NR > 0) end_slide()
  print "</office:presentation></office:body></office:document>"
}
