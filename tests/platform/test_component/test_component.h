// The classes of the test component library, as its clients see them.
//
// "QxTest.Adder" implements IQxTestAdder, a dispatch interface whose own method Add sits in slot 7
// and is also reachable through Invoke (dispatch id 1, name "Add"). "QxTest.Counter" implements
// IQxTestCounter, an interface without IDispatch.
#pragma once

#include <cstdint>

#include "platform/com_types.h"
#include "platform/guid.h"

namespace qx::test {

class IQxTestAdder : public IDispatch {
 public:
  using Base = IDispatch;
  static constexpr IID kIid{
      0x6A1C0D52, 0x3B7E, 0x4F21, {0x9D, 0x44, 0x1E, 0x58, 0xA0, 0x7C, 0x33, 0x01}};

  // The sum in *sum: S_OK; E_POINTER; DISP_E_EXCEPTION when the sum does not fit (the exception
  // raised inside stays inside).
  virtual HRESULT Add(int32_t a, int32_t b, int32_t* sum) = 0;

 protected:
  ~IQxTestAdder() = default;
};

class IQxTestCounter : public IUnknown {
 public:
  using Base = IUnknown;
  static constexpr IID kIid{
      0x6A1C0D52, 0x3B7E, 0x4F21, {0x9D, 0x44, 0x1E, 0x58, 0xA0, 0x7C, 0x33, 0x02}};

  // 1, 2, 3, ... per object.
  virtual int32_t Next() = 0;

 protected:
  ~IQxTestCounter() = default;
};

constexpr CLSID kAdderClassId{
    0x6A1C0D52, 0x3B7E, 0x4F21, {0x9D, 0x44, 0x1E, 0x58, 0xA0, 0x7C, 0x33, 0x11}};
constexpr CLSID kCounterClassId{
    0x6A1C0D52, 0x3B7E, 0x4F21, {0x9D, 0x44, 0x1E, 0x58, 0xA0, 0x7C, 0x33, 0x12}};
constexpr GUID kTestTypeLibraryId{
    0x6A1C0D52, 0x3B7E, 0x4F21, {0x9D, 0x44, 0x1E, 0x58, 0xA0, 0x7C, 0x33, 0x20}};
constexpr const char* kAdderProgId = "QxTest.Adder";
constexpr const char* kCounterProgId = "QxTest.Counter";
constexpr DISPID kAddDispatchId = 1;

}  // namespace qx::test
