// TAbstractDataSource: the interface of a data source component, through which documents reach
// the index engine; and TDataSourceInfo, the information record a data source describes itself
// with. The engine and every data source library include this header (it needs no engine code).
//
// A data source is a component object (platform/com_server.h) created by ProgID. Its methods sit
// in table slots 7 to 14, after IUnknown and IDispatch, in the declaration order below; that order
// is the binary contract and cannot change. Texts are zero-terminated ANSI strings. No method
// throws: an exception inside one becomes its failure result.
//
// Calling order: `Initialize` once after creation; `GetInfo` at any time; then either `Open`,
// `Next` until kNoMoreDocuments or the stop flag, with `GetData` and `FreeData` per document, and
// `Close`; or `Open` on several zone texts in a row, one run of `Next` over all of them and one
// `Close`. `Finish` just before the last reference is released.
//
// Ownership: the schema, the information record, the converter records and the descriptor texts
// belong to the data source. Each record block handed out by `GetData` was made by the data source
// and goes back to it through `FreeData`; the caller reads it in place and copies what it keeps.
#pragma once

#include <cstdint>

#include "common/converter_info.h"
#include "platform/com_types.h"

namespace qx {

class TRecBlock;

// Called during long operations with two progress figures and a text (a document descriptor, or
// null); answers 1 to go on. The figures are 64-bit so that a running size in bytes never wraps.
using TProgressCallback = int32_t (*)(int64_t first, int64_t second, const char* text);

// `GetInfo` requests ("what").
inline constexpr int32_t kInfoConverters = 0x8000;  // bit: converter record `index` (0, 1, ...)
inline constexpr int32_t kInfoSchema = 0x4000;      // index 0: the schema, a TRecBlock
inline constexpr int32_t kInfoRecord = 0x1000;      // index 0: the TDataSourceInfo record
inline constexpr int32_t kInfoWalk = 0x2000;        // index 0: the TWalkReport record

// The result of `Next` when no document is left.
inline constexpr int32_t kNoMoreDocuments = 8;

// The information record (`GetInfo` kInfoRecord). The description fields of TConverterInfo come
// first: `Name` is the name the data source was initialised with.
struct TDataSourceInfo : TConverterInfo {
  bool Opened = false;        // opened on its zone texts and not closed yet
  int64_t DocumentCount = 0;  // documents found in the zones opened so far
  int64_t TotalSize = 0;      // their size in bytes
};

// What a data source tells of the walks of the zone texts opened since the last `Close`
// (`GetInfo` kInfoWalk), so that the engine may take a document that no walk delivered for gone.
// A data source that cannot answer is taken to have walked incompletely.
struct TWalkReport {
  // 1 when every folder below the zone folders was read whole and no walk was stopped; 0 when a
  // folder could not be read or a walk ended early: then nothing undelivered may count as gone.
  int32_t Complete = 0;
  // The zone folders that do not exist (an unmounted disk), CR LF between them, "" when none:
  // nothing below them counts as gone. Owned by the data source, valid until the next Open or Close.
  const char* MissingFolders = "";
};

class TAbstractDataSource : public IDispatch {
 public:
  using Base = IDispatch;
  static constexpr IID kIid{
      0x3F6B2C41, 0x8D17, 0x4A5E, {0xB2, 0x90, 0x51, 0xC4, 0x7E, 0x0D, 0x9A, 0x36}};

  // Slot 7. The name it is registered under, the program folder and the caller's identification
  // ("Quarrix|3.21.1"). S_OK, or a failure HRESULT.
  virtual HRESULT Initialize(const char* name, const char* program_dir, const char* caller) = 0;
  // Slot 8. Opens a zone text; the callback (may be null) hears of the documents found, and a
  // nonzero *stop_flag (may be null) ends the walk early. Not 0 when opened.
  virtual int32_t Open(const char* zone, TProgressCallback callback, const int32_t* stop_flag) = 0;
  // Slot 9. The next document's descriptor in *descriptor (valid until the next call of Next,
  // Close or Finish); kNoMoreDocuments, with *descriptor null, when none is left.
  virtual int32_t Next(const char** descriptor) = 0;
  // Slot 10. Releases a block received from GetData and sets *block to null; a pointer that
  // GetData did not hand out is left alone.
  virtual HRESULT FreeData(TRecBlock** block) = 0;
  // Slot 11. Forgets every opened zone text and document not yet taken.
  virtual HRESULT Close() = 0;
  // Slot 12. The record block of the document that the descriptor names, in *block, or null when
  // it cannot be read.
  virtual HRESULT GetData(const char* descriptor, TRecBlock** block) = 0;
  // Slot 13. Sets *out to what `what` asks for (see kInfo*): a `const TRecBlock*`, a
  // `const TDataSourceInfo*` or a `const TConverterInfo*`. Not 0 when *out was set; 0, with *out
  // null, for a request the data source cannot answer.
  virtual int32_t GetInfo(int32_t index, int32_t what, void** out) = 0;
  // Slot 14. Ends the object's work before its last reference goes.
  virtual HRESULT Finish() = 0;

 protected:
  ~TAbstractDataSource() = default;
};

}  // namespace qx
