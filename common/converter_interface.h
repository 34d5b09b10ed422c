// ITAbstractConv: the interface of every document converter of the converter libraries (QXConv,
// QXDocConv), and what the zone data source and the options dialog call them through.
//
// A client creates a converter by its ProgID, asks it for this interface and drives it in this
// order: Initialize once; GetInfo and SetInfo at any time; then per document optionally
// IsCorrectFormat, Open, after a successful Open one GetData, and finally Close. A converter
// serves one document at a time and is used only by the thread that made it.
//
// The interface is dual: its seven methods follow IDispatch's in the method table in the order
// below (slots 7 to 13), and Invoke reaches the same methods by the dispatch ids listed here.
// Texts are zero-terminated ANSI strings (a null pointer reads as the empty text). `Info` and
// `Data` carry addresses of in-process objects: a `TConverterInfo` (common/converter_info.h) and a
// `TRecBlock` (common/rec_block.h). What a converter hands out stays its own: the caller reads it
// in place, never frees it, and the block lives until Close, the record as long as the object.
//
// Methods never throw. An exception inside one gives 0 (int results) or DISP_E_EXCEPTION
// (HRESULT results); Invoke then also fills its EXCEPINFO (source: the converter's ProgID,
// description: what failed).
#pragma once

#include <cstdint>

#include "platform/com_types.h"

namespace qx {

class ITAbstractConv : public IDispatch {
 public:
  using Base = IDispatch;
  static constexpr IID kIid{
      0x4CBD95A8, 0x6191, 0x49D4, {0xB3, 0xC7, 0xFB, 0xC9, 0xFA, 0x10, 0x7A, 0x90}};

  // 1 when the converter takes the document of the descriptor, 0 when not.
  virtual int32_t IsCorrectFormat(const char* DataDesc) = 0;
  // Reads the document of the descriptor ("first token|DOS date number|path"): 1 when its block
  // is ready, 0 when the file cannot be read, a document is open already or the caller's
  // environment is refused.
  virtual int32_t Open(const char* DataDesc) = 0;
  // Releases the open document, if any: 1.
  virtual int32_t Close() = 0;
  // Copies the six fields of the TConverterInfo at `Info` into the converter's own record; a null
  // `Info` changes nothing. S_OK.
  virtual HRESULT SetInfo(void* Info) = 0;
  // Stores the address of the open document's TRecBlock (null when none is open) where `Data`
  // points: 1; 0 when `Data` is null. `DataDesc` is not examined.
  virtual int32_t GetData(const char* DataDesc, void** Data) = 0;
  // Stores the address of the converter's own TConverterInfo where `Info` points: S_OK;
  // E_POINTER when `Info` is null.
  virtual HRESULT GetInfo(void** Info) = 0;
  // Sets the converter's identity and keeps `ProgEnv` (lines naming the calling program and the
  // data source contract, "DataSource|<version>" on the second line) for its class: S_OK.
  virtual HRESULT Initialize(const char* ProgEnv) = 0;

 protected:
  ~ITAbstractConv() = default;
};

// Dispatch ids of the methods, for Invoke and GetIDsOfNames.
inline constexpr DISPID kDispIdIsCorrectFormat = 1;
inline constexpr DISPID kDispIdOpen = 2;
inline constexpr DISPID kDispIdClose = 3;
inline constexpr DISPID kDispIdInitialize = 4;
inline constexpr DISPID kDispIdSetInfo = 5;
inline constexpr DISPID kDispIdGetData = 7;
inline constexpr DISPID kDispIdGetInfo = 12;

}  // namespace qx
