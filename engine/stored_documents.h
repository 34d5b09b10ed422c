// StoredDocuments: the live documents of one database as its storage holds them, read once, and
// what a walk of the zone delivered; from both, the documents that are out of date once the walk
// has finished.
//
// Reading takes each identifier's stored descriptor only (never a document's text); removed
// documents are left out, and an identifier whose records cannot be read is neither found nor ever
// called out of date. A descriptor stored twice answers with its newest identifier.
//
// A document is out of date when the walk delivered its path with another descriptor (a newer
// version, or the same file already indexed under another identifier), or did not deliver its path
// at all, unless the path lies in a folder that the walk could not see (a zone folder that is
// missing). So after removing them, one path has exactly one live document, the one the walk
// delivered. Only a walk that ran to its end over every folder may be used so: the caller decides.
// Keeps no reference to the database. Single thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data_base.h"

namespace qx {

class StoredDocuments {
 public:
  // Reads the descriptors of every document of a database that is open.
  explicit StoredDocuments(TDataBase& database);

  // A crash can leave documents in storage that the word index lost with its last commit; they
  // are the newest ones, since documents are stored and indexed in identifier order. Going down
  // from the newest live document to the first that `indexed` confirms, each is forgotten for
  // Find (so the walk indexes its file again) and stays out of date unless delivered so again.
  void ForgetUnindexedNewest(const std::function<bool(uint32_t id)>& indexed);

  // The identifier of the live document with exactly this descriptor, or 0.
  uint32_t Find(const std::string& descriptor) const;

  // Records that the walk delivered `descriptor`, whose document is now `id`: the one found, the
  // one just added (found from now on), or 0 when it could not be indexed (then no stored version
  // of the path is kept).
  void Delivered(const std::string& descriptor, uint32_t id);

  // The identifiers of the out-of-date documents, in identifier order; paths at or below one of
  // `unseen_folders` count as delivered unchanged.
  std::vector<uint32_t> OutOfDate(const std::vector<std::string>& unseen_folders) const;

  struct Live {
    uint32_t Id;
    std::string Descriptor;
  };

  // The live documents whose paths are at or below one of `paths` (files, or folders standing for
  // everything below them), in identifier order.
  std::vector<Live> AtOrBelow(const std::vector<std::string>& paths) const;

  // The paths delivered whose document is live (found or added), in byte order.
  std::vector<std::string> IndexedPaths() const;

  // How many live documents were read.
  size_t Count() const { return live_.size(); }

 private:
  std::vector<Live> live_;                              // in identifier order
  std::unordered_map<std::string, uint32_t> by_descriptor_;
  std::unordered_map<std::string, uint32_t> delivered_;  // path -> the document kept for it
};

}  // namespace qx
