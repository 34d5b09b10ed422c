// TAbstractConverter: the base of every converter, with the steps of Open that they all share.
//
// A converter turns one document, named by a descriptor ("first token|DOS date number|path"), into
// a record block. The component object (convkit/converter_object.h) owns one converter and
// forwards the seven interface methods to the operations below, catching every exception. The
// block and the information record belong to the converter: callers get their addresses and read
// them in place; the block lives until Close (or the next Open replaces it), the record as long
// as the converter.
//
// The shared Open: (1) when the converter names a data source entry, the class's Environment must
// pass CheckEnvironment against it, else 0 and nothing changes; (2) an open document refuses a
// further Open with 0; (3) ParseDescriptor; (4) ReadDocument, whose failure returns 0 with no
// block; (5) a new block with "DATE", "NAME", "DD", "SD" and AddOpenFields; 1. An exception
// inside Open leaves no document open, so the converter never refuses the next Open.
//
// Each converter class supplies its identity, its format test and its reading, and overrides the
// operations whose behaviour is its own. Environment is one text per converter class, shared by
// all its objects (convkit/class_environment.h): set by the most recent Initialize of any of them,
// empty when the library loads. Objects of one class may live on different threads; each object
// is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/converter_info.h"
#include "common/rec_block.h"
#include "convkit/class_environment.h"
#include "platform/com_types.h"

namespace qx {

// The constants of a converter class, copied into its information record by Initialize.
struct TConverterIdentity {
  std::string_view ProgId;
  std::string_view Name;
  std::string_view Title;
  std::string_view Extensions;  // upper-case extensions with their dot, separated by "|"
  std::string_view Version;
  int32_t Flags = 0;
  // The data source contract the converter accepts, for example "DataSource|1.0.0.1"; empty when
  // its Open does not check the environment.
  std::string_view DataSourceEntry;
};

class TAbstractConverter {
 public:
  TAbstractConverter(const TAbstractConverter&) = delete;
  TAbstractConverter& operator=(const TAbstractConverter&) = delete;
  virtual ~TAbstractConverter() = default;

  // 1 when the converter takes the document of the descriptor, 0 when not.
  virtual int32_t IsCorrectFormat(std::string_view DataDesc) = 0;
  // Releases the block and what the converter kept of the document, clears Opened: 1.
  virtual int32_t Close();
  // The shared steps above: 1 or 0.
  virtual int32_t Open(std::string_view DataDesc);
  // Copies the six fields of `Info` into ConvInfo; null changes nothing. S_OK.
  virtual HRESULT SetInfo(const TConverterInfo* Info);
  // Stores the address of ConvInfo where `Info` points: S_OK; E_POINTER for a null `Info`.
  virtual HRESULT GetInfo(TConverterInfo** Info);
  // Appends AddDataFields to an open document's block and takes the originals of its folded
  // characters out of its fields (common/field_originals.h), then stores the block's address
  // (null with no block) where `Data` points: 1; 0 for a null `Data`.
  virtual int32_t GetData(std::string_view DataDesc, TRecBlock** Data);
  // Sets ConvInfo to the identity and the class's Environment to `ProgEnv`: S_OK.
  virtual HRESULT Initialize(std::string_view ProgEnv);

  const TConverterIdentity& Identity() const { return identity_; }

  TConverterInfo ConvInfo;           // empty until Initialize
  bool Opened = false;               // a document is open
  std::unique_ptr<TRecBlock> Block;  // the open document's fields, null when none

 protected:
  // `class_environment` is the converter class's Environment, which outlives every object.
  TAbstractConverter(const TConverterIdentity& identity, ClassEnvironment& class_environment);

  // Reads the document at the path into the converter's own members; false when the file cannot
  // be opened or read.
  virtual bool ReadDocument(const std::string& path) = 0;
  // Fields Open adds after "DATE", "NAME", "DD" and "SD".
  virtual void AddOpenFields(TRecBlock& block) {}
  // Fields each GetData call appends to an open document's block.
  virtual void AddDataFields(TRecBlock& block) {}
  // Forgets what ReadDocument kept.
  virtual void ReleaseDocument() {}

  // The path of the descriptor's extension with its dot, upper-cased ("" when it has none).
  static std::string UpperExtension(std::string_view DataDesc);
  // Appends a "TXT" field holding the text.
  static void AddTextField(TRecBlock& block, std::string text);

 private:
  const TConverterIdentity& identity_;
  ClassEnvironment& environment_;
};

}  // namespace qx
