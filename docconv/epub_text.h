// The text of an EPUB e-book: the documents of its spine in reading order, each read as an HTML
// page by the HTML converter's path (convkit/html_page.h: recoded to ANSI, markup blanked,
// character references decoded), one line break between documents.
//
// META-INF/container.xml names the package document (its first rootfile); the package
// document's manifest maps item ids to paths, relative to the package document's folder, and its
// spine lists the ids in order. A spine item that is not in the manifest or whose path would
// leave the archive's root is passed over; a listed document missing from the archive fails the
// book (NotFound), as does a book without container or package document. The result is ANSI.
#pragma once

#include <string>
#include <string_view>

#include "docconv/zip_archive.h"

namespace qx {

ZipResult ReadEpubText(ZipArchive& archive, std::string& text);

// The archive path of `href` (percent escapes decoded, the fragment dropped) relative to the
// folder `base` ("" or ending with "/"); "" when it would leave the archive's root.
std::string ResolvePackagePath(std::string_view base, std::string_view href);

}  // namespace qx
