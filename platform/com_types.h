// The binary contract between component libraries and their clients: result codes, the three base
// interfaces, the dispatch argument types and the library entry points.
//
// Interfaces are abstract classes whose virtual methods are called by table slot from the other
// side of a library boundary, so their layout is part of the contract: IUnknown holds slots 0-2,
// IDispatch slots 3-6, and an interface's own methods follow from slot 7 in declaration order.
// Interfaces therefore have no virtual destructor (it would take slots); their destructors are
// protected and non-virtual, and an object deletes itself on its last Release.
//
// Every interface names its identifier as `kIid` and its base interface as `Base` (IUnknown has
// none), so that QueryInterface can answer for the whole chain. Interface methods never throw:
// an exception inside one becomes its result code. Texts passed through these interfaces are
// zero-terminated ANSI strings.
#pragma once

#include <cstdint>
#include <string>

#include "platform/guid.h"

namespace qx {

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;                                          // success
constexpr HRESULT S_FALSE = 1;                                       // success with the answer "no"
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);      // method not implemented
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);  // interface not supported
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);      // a required pointer is null
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);         // unspecified failure
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);   // unexpected failure
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);  // out of memory
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);   // an argument is invalid
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);  // no such dispatch id
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);    // argument type wrong
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);     // no such member name
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009);  // the method failed inside
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);   // wrong argument count
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);  // cannot aggregate
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);  // not in library
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);  // class not registered
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201);   // registration not written
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3);  // ProgID not registered
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);  // library does not load
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9);   // entry point missing

constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }
constexpr bool FAILED(HRESULT result) { return result < 0; }

class IUnknown {
 public:
  static constexpr IID kIid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  // Stores the object's pointer for the interface where `object` points, with one reference
  // added: S_OK; E_NOINTERFACE (null stored) when the object does not implement it; E_POINTER.
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  // Both return the new reference count; the object is destroyed when Release reaches 0.
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
 public:
  using Base = IUnknown;
  static constexpr IID kIid{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  // Makes a new object and queries it for `iid`. `outer` is the controlling object when the new
  // one is to be aggregated (CLASS_E_NOAGGREGATION when the class cannot be).
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
  // A lock (nonzero) keeps the library loaded without any object; 0 gives one lock back.
  virtual HRESULT LockServer(int32_t lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// Dispatch arguments. Only the kinds that the components of this program pass are defined.
using DISPID = int32_t;
constexpr DISPID DISPID_UNKNOWN = -1;

using VARTYPE = uint16_t;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;          // lVal
constexpr VARTYPE VT_PTR = 26;        // pointer: untyped address of an in-process structure
constexpr VARTYPE VT_LPSTR = 30;      // pszVal: zero-terminated ANSI string
constexpr VARTYPE VT_BYREF = 0x4000;  // flag: byref points at a value of the kind (out argument)

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  union {
    int32_t lVal;
    const char* pszVal;
    void* byref;
  };
  VARIANT() : lVal(0) {}
};

// Arguments of Invoke, in reverse order: rgvarg[0] is the last argument.
struct DISPPARAMS {
  VARIANT* rgvarg = nullptr;
  DISPID* rgdispidNamedArgs = nullptr;
  uint32_t cArgs = 0;
  uint32_t cNamedArgs = 0;
};

// What a method that failed inside (DISP_E_EXCEPTION) tells its caller.
struct EXCEPINFO {
  HRESULT scode = S_OK;
  std::string source;
  std::string description;
};

constexpr uint16_t DISPATCH_METHOD = 1;  // Invoke flags: call a method

// Type information is not used on this platform; the type exists only so that the slot keeps
// its signature. GetTypeInfo answers without one.
class ITypeInfo;

class IDispatch : public IUnknown {
 public:
  using Base = IUnknown;
  static constexpr IID kIid{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
  virtual HRESULT GetTypeInfo(uint32_t index, uint32_t locale, ITypeInfo** info) = 0;
  // Looks up the dispatch ids of member names; DISP_E_UNKNOWNNAME (ids DISPID_UNKNOWN) when a
  // name is not known.
  virtual HRESULT GetIDsOfNames(const IID& reserved, const char* const* names, uint32_t count,
                                uint32_t locale, DISPID* ids) = 0;
  // Calls the member `member` with the arguments; result, exception and argument error may be
  // null. DISP_E_MEMBERNOTFOUND for an unknown id.
  virtual HRESULT Invoke(DISPID member, const IID& reserved, uint32_t locale, uint16_t flags,
                         DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                         uint32_t* argument_error) = 0;

 protected:
  ~IDispatch() = default;
};

inline constexpr const IID& IID_IUnknown = IUnknown::kIid;
inline constexpr const IID& IID_IClassFactory = IClassFactory::kIid;
inline constexpr const IID& IID_IDispatch = IDispatch::kIid;

// The entry points every component library exports with C linkage, under these names.
using DllGetClassObjectFunction = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();    // S_OK when nothing keeps it loaded
using DllRegisterServerFunction = HRESULT (*)();  // also DllUnregisterServer
constexpr const char* kDllGetClassObject = "DllGetClassObject";
constexpr const char* kDllCanUnloadNow = "DllCanUnloadNow";
constexpr const char* kDllRegisterServer = "DllRegisterServer";
constexpr const char* kDllUnregisterServer = "DllUnregisterServer";

}  // namespace qx
