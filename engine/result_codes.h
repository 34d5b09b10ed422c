// Result codes of the engine and the search interface. Engine objects keep the code of their last
// operation in `Status`, and every function that answers a code returns a ResultCode; a count or
// an identifier travels apart from it (a list, a struct or an out-parameter), so a code never
// stands for a number. The values are shown to users ("code 258") and stored nowhere, but callers
// across the program test them by value: never renumber.
//
// The type is [[nodiscard]]: a caller that has no use for a code says so with IgnoreResult and a
// comment on why.
#pragma once

#include <cstdint>

namespace qx {

enum [[nodiscard]] ResultCode : int32_t {
  QX_FAILED = 0,                   // nothing done, or failure without a more specific code
  QX_OK = 1,                       // success
  QX_FILE_ERROR = 2,               // a file cannot be opened or created (storage index, chunk)
  QX_SETTINGS_FILE_ERROR = 17,     // a settings file cannot be used
  QX_KERNEL_NOT_CONFIGURED = 128,  // kernel constructed without data source directory or registry root
  QX_UNKNOWN_FIELD = 144,          // a query term names a field the schema lacks, or has a second ":"
  QX_WORD_REJECTED = 145,          // a query word rejected by the words adapter
  QX_ALL_WORDS_REJECTED = 146,     // every query word rejected
  QX_QUERY_SYNTAX = 147,           // query syntax error
  QX_NOT_FOUND = 256,              // database or data source not found
  QX_DATABASE_EXISTS = 257,        // database exists already
  QX_DATABASE_NOT_CREATED = 258,   // database cannot be created
  QX_DATABASE_NOT_OPENED = 259,    // database cannot be opened
  QX_BUSY = 262,                   // object busy: close or delete refused
  QX_ALREADY_OPEN = 263,           // object already open
  QX_SERVER_NOT_INSTALLED = 264,   // the data server of a database is not installed
  QX_BLOCK_NOT_ADDED = 265,        // a new index block cannot be added
  QX_CHAIN_CONTINUES = 512,        // a record chain continues in another chunk
  QX_CHUNK_IO_ERROR = 513,         // a read, seek or allocation in a chunk failed
  QX_CHUNK_FULL = 514,             // chunk full
  QX_BAD_MAGIC = 516,              // file without the "HZ" magic
  QX_UNKNOWN_CHUNK = 517,          // a record chain names an unknown chunk
  QX_STORAGE_EXISTS = 518,         // storage exists already
  QX_STORAGE_INDEX_NOT_CREATED = 519,  // storage index file cannot be created
};

// Marks a code its caller has no use for (the reason stands in a comment beside the call).
constexpr void IgnoreResult(ResultCode) {}

// Title of every engine failure shown to the user.
inline constexpr const char* kEngineErrorTitle = "Quarrix Error";

}  // namespace qx
