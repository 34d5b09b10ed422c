// TAbstractDataServer: the interface through which a database opens, creates, closes, feeds and
// queries its word index. `TqxDataServer` (engine/qx_data_server.h) is its implementation.
//
// The operations are virtual in this order (the slot order of the interface); each does nothing
// here. Results:
//   Open (database folder, mode)  1 opened; 0, or the failed Create's result, on failure
//   Create ()                     `Status`
//   Close ()                      1 closed, 0 refused (busy)
//   AddDocument (block, id)       1 indexed; 0 refused
//   Search (query field, list)    1 with the hits appended to the list (also when there are none),
//                                 145 when the word is rejected
//   Commit ()                     1 when everything indexed so far is on disk, 0 when a write failed
//   UncommittedBytes ()           bytes of index changes that the next Commit writes
// Open mode bits are shared with storage: kOpenCreate makes the index anew, kOpenIndex opens it for
// indexing, kOpenNewBlocks (with kOpenIndex) starts new blocks as the chunk file grows, kOpenSearch
// opens it for searching. Codes are those of engine/result_codes.h, kept in `Status`.
#pragma once

#include <cstdint>
#include <string>

#include "common/id_list.h"
#include "common/rec_block.h"
#include "engine/data_server_info.h"
#include "engine/result_codes.h"

namespace qx {

inline constexpr int32_t kOpenCreate = 0x01;
inline constexpr int32_t kOpenIndex = 0x04;
inline constexpr int32_t kOpenNewBlocks = 0x08;
inline constexpr int32_t kOpenSearch = 0x10;

class TAbstractDataServer : public TDataServerInfo {
 public:
  virtual ResultCode Open(const std::string& database_dir, int32_t mode) { return QX_FAILED; }
  virtual ResultCode Create() { return QX_FAILED; }
  virtual ResultCode Close() { return QX_FAILED; }
  virtual ResultCode AddDocument(const TRecBlock& block, int32_t id) { return QX_FAILED; }
  virtual ResultCode Search(const TRecString& field, TIDList& list) { return QX_FAILED; }
  virtual ResultCode Commit() { return QX_OK; }
  virtual int64_t UncommittedBytes() const { return 0; }
  virtual ~TAbstractDataServer() = default;
};

}  // namespace qx
