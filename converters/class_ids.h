// The fixed identities of the converter library QXConv: its type library, its five classes and
// their ProgIDs. These values are what clients and the registry know the converters by: they are
// the same in every build and must never change. The interface's own identifier is
// ITAbstractConv::kIid (common/converter_interface.h).
#pragma once

#include "platform/guid.h"

namespace qx {

// The type library "QXConv", version 1.0.
inline constexpr GUID kQXConvLibraryId{
    0x3A68B916, 0x4059, 0x410C, {0xB0, 0xEA, 0x13, 0x4D, 0x69, 0xA2, 0x24, 0x33}};

inline constexpr CLSID kTMSWordConvClassId{
    0x1519B63A, 0x4FBE, 0x42AC, {0xA1, 0x89, 0x04, 0xB4, 0xA2, 0xDC, 0xAB, 0x80}};
inline constexpr CLSID kTHtmlConvClassId{
    0x55A75450, 0x6D0C, 0x4DA7, {0x9F, 0x0B, 0x59, 0xA8, 0xC3, 0x44, 0x13, 0xE6}};
inline constexpr CLSID kTTxtConvClassId{
    0xD4B3106C, 0xC56A, 0x455D, {0xBB, 0xB7, 0xD1, 0xAC, 0xAC, 0x7A, 0xA6, 0x6D}};
inline constexpr CLSID kTUniConvClassId{
    0xB733D441, 0x1760, 0x4A16, {0x8F, 0x8E, 0xCC, 0xF8, 0x89, 0x48, 0x5E, 0xD6}};
inline constexpr CLSID kTRTFConvClassId{
    0x56965731, 0x7DE8, 0x4F2C, {0x84, 0x0E, 0x77, 0xE3, 0x3A, 0xB1, 0x35, 0x12}};

inline constexpr const char* kTMSWordConvProgId = "QXConv.TMSWordConv";
inline constexpr const char* kTHtmlConvProgId = "QXConv.THtmlConv";
inline constexpr const char* kTTxtConvProgId = "QXConv.TTxtConv";
inline constexpr const char* kTUniConvProgId = "QXConv.TUniConv";
inline constexpr const char* kTRTFConvProgId = "QXConv.TRTFConv";

}  // namespace qx
