// The fixed identities of the converter library QXDocConv: its type library, its classes and
// their ProgIDs. These values are what clients and the registry know the converters by: they are
// the same in every build and must never change. The classes implement ITAbstractConv
// (common/converter_interface.h), as those of QXConv do.
#pragma once

#include "platform/guid.h"

namespace qx {

// The type library "QXDocConv", version 1.0.
inline constexpr GUID kQXDocConvLibraryId{
    0x56DF8A7F, 0x4F2F, 0x42D5, {0xAD, 0x0F, 0xFA, 0x8D, 0x3D, 0x23, 0x75, 0x82}};

inline constexpr CLSID kTPdfConvClassId{
    0x955955AC, 0xF488, 0x4D54, {0x9E, 0x7E, 0x61, 0xE7, 0x65, 0x8E, 0xCC, 0x06}};
inline constexpr CLSID kTOoxmlConvClassId{
    0xD7EFE33E, 0xCB30, 0x46F0, {0x9C, 0x09, 0xFF, 0xCE, 0x67, 0x04, 0x18, 0x05}};
inline constexpr CLSID kTOdfConvClassId{
    0x6712BBCA, 0x279E, 0x4FB9, {0x96, 0x87, 0x65, 0xD5, 0x84, 0x6B, 0x0D, 0x64}};
inline constexpr CLSID kTEpubConvClassId{
    0x64283E14, 0xB0FE, 0x4522, {0x80, 0x1D, 0xC1, 0xBF, 0xC3, 0x39, 0xAD, 0x9B}};
inline constexpr CLSID kTXlsConvClassId{
    0x52543331, 0x8742, 0x4B5E, {0x91, 0x46, 0xDE, 0xB9, 0x02, 0x77, 0xEC, 0x44}};

inline constexpr const char* kTPdfConvProgId = "QXDocConv.TPdfConv";
inline constexpr const char* kTOoxmlConvProgId = "QXDocConv.TOoxmlConv";
inline constexpr const char* kTOdfConvProgId = "QXDocConv.TOdfConv";
inline constexpr const char* kTEpubConvProgId = "QXDocConv.TEpubConv";
inline constexpr const char* kTXlsConvProgId = "QXDocConv.TXlsConv";

}  // namespace qx
