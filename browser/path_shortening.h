// Shortening a document path to fit the width its label may take.
//
// ShortenPath keeps the root ("/") and the file name and replaces leading folders, one at a time,
// by "..": "/home/ann/docs/2001/report.txt" becomes "/../docs/2001/report.txt", then
// "/../2001/report.txt", then "/../report.txt". When even that does not fit, characters are taken
// out of the middle of what is left (marked by "..."), until it fits or only the marker and a
// character either side remain. Every step makes the text shorter, so it always ends. `fits` is
// asked whether a candidate fits; it is never asked more often than the text has characters plus
// folders. A path that fits as it is comes back unchanged.
#pragma once

#include <QString>

#include <functional>

namespace qx {

QString ShortenPath(const QString& path, const std::function<bool(const QString&)>& fits);

}  // namespace qx
