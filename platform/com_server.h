// The library side of components: what a plug-in library needs to serve its classes.
//
// A library lists its classes in a table of ComClass entries and exports the four entry points
// with QX_COMPONENT_ENTRY_POINTS(table). Each class derives from ComObject<Class, Interface...>,
// which counts references (the object deletes itself on its last Release), answers QueryInterface
// for its interfaces and their bases, and counts itself in the library's module count that
// DllCanUnloadNow reports. Interfaces derived from IDispatch get answers for the four IDispatch
// methods (no type information, no members) that a class may override to dispatch its members.
//
// The module count is per library: build the library with quarrix_component (CMake), which keeps
// the static layers it links private to it. Nothing here throws to its caller; the entry points
// turn any exception into E_OUTOFMEMORY or E_UNEXPECTED. Objects are meant for the thread that
// made them (threading model "Apartment"); reference and module counts are atomic.
#pragma once

#include <atomic>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/com_guard.h"
#include "platform/com_types.h"
#include "platform/guid.h"

namespace qx {

// The module count of the library that links this code.
void ModuleObjectCreated();
void ModuleObjectDestroyed();
// A server lock (IClassFactory::LockServer): S_OK; E_UNEXPECTED when unlocking holds no lock.
HRESULT ModuleLockServer(bool lock);
// S_OK when no object lives and no server lock is held, else S_FALSE.
HRESULT ModuleCanUnloadNow();

// Default answers of the IDispatch methods for objects without type information.
template <typename Interface>
class DispatchDefaults : public Interface {
 public:
  HRESULT GetTypeInfoCount(uint32_t* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(uint32_t, uint32_t, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(const IID&, const char* const*, uint32_t count, uint32_t,
                        DISPID* ids) override {
    if (!ids) return E_POINTER;
    for (uint32_t i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID, const IID&, uint32_t, uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                 uint32_t*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 protected:
  ~DispatchDefaults() = default;
};

namespace com_detail {

template <typename Interface>
concept HasBaseInterface = requires {
  typename Interface::Base;
};

// The pointer of `self` as the interface iid names, searched along the chain of base interfaces;
// null when the chain does not hold it.
template <typename Interface>
void* FindInterface(Interface* self, const IID& iid) {
  if (iid == Interface::kIid) return self;
  if constexpr (HasBaseInterface<Interface>) {
    return FindInterface<typename Interface::Base>(self, iid);
  } else {
    return nullptr;
  }
}

template <typename Interface>
using Implementation = std::conditional_t<std::is_base_of_v<IDispatch, Interface>,
                                          DispatchDefaults<Interface>, Interface>;

}  // namespace com_detail

// The base of a component class: Derived implements the methods of the interfaces. The first
// interface gives the object its IUnknown identity. Derived must be final (it is deleted as
// itself) and is made by CreateObject.
template <typename Derived, typename... Interfaces>
class ComObject : public com_detail::Implementation<Interfaces>... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT QueryInterface(const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    void* found = nullptr;
    ((found = found ? found : com_detail::FindInterface<Interfaces>(this, iid)), ...);
    *object = found;
    if (!found) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  uint32_t AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release() override {
    static_assert(std::is_final_v<Derived>,
                  "a component class is deleted as itself: make it final");
    const uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

 protected:
  ComObject() { ModuleObjectCreated(); }
  ~ComObject() { ModuleObjectDestroyed(); }

 private:
  std::atomic<uint32_t> references_{0};
};

// Makes a new T and queries it for iid: the object lives on only when the query succeeds.
// E_OUTOFMEMORY or E_UNEXPECTED when T's construction throws.
template <typename T>
HRESULT CreateObject(const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  return GuardHResult([&] {
    T* made = new T();
    made->AddRef();
    const HRESULT result = made->QueryInterface(iid, object);
    made->Release();
    return result;
  });
}

// The class factory of T. Aggregation is refused (CLASS_E_NOAGGREGATION).
template <typename T>
class ClassFactory final : public ComObject<ClassFactory<T>, IClassFactory> {
 public:
  // Makes a new factory (the ComClass entry's `factory`).
  static HRESULT Make(const IID& iid, void** object) {
    return CreateObject<ClassFactory>(iid, object);
  }

  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateObject<T>(iid, object);
  }
  HRESULT LockServer(int32_t lock) override { return ModuleLockServer(lock != 0); }
};

// One class that a library serves, with what its registration writes.
struct ComClass {
  CLSID clsid{};
  std::string_view prog_id{};
  std::string_view description{};      // default value of the class and ProgID keys
  std::string_view version{};          // "Version" subkey; none when empty
  std::optional<GUID> type_library{};  // "Typelib" subkey; none when absent
  HRESULT (*factory)(const IID& iid, void** object) = nullptr;  // ClassFactory<T>::Make
};

// DllGetClassObject of a class table: CLASS_E_CLASSNOTAVAILABLE for a class not in it.
HRESULT GetClassObject(std::span<const ComClass> classes, const CLSID& clsid, const IID& iid,
                       void** object);

// The absolute path of the library (or program) that holds the address, "" when none does.
std::string ModulePath(const void* address);

// Writes the registry entries of every class in one atomic edit of the classes root: the class
// key with its description, InprocServer32 (the library path, ThreadingModel "Apartment"),
// ProgID, Version and Typelib subkeys, and the ProgID key with its CLSID subkey. A class's earlier
// entries are replaced whole. SELFREG_E_CLASS when the path is not absolute, a ProgID is not
// valid, or the hive cannot be written; nothing is written then.
HRESULT RegisterInprocServer(std::span<const ComClass> classes, std::string_view library_path);
// Deletes each class key and ProgID key tree in one atomic edit; S_OK also when they were
// missing, SELFREG_E_CLASS when a ProgID is not valid or the hive cannot be written.
HRESULT UnregisterInprocServer(std::span<const ComClass> classes);

}  // namespace qx

// Marks a function as an entry point of a component library.
#define QX_COMPONENT_EXPORT extern "C" __attribute__((visibility("default")))

// Defines the four exported entry points of a library serving the classes of `class_table` (an
// array of qx::ComClass at namespace scope). Each one keeps every exception inside.
#define QX_COMPONENT_ENTRY_POINTS(class_table)                                                    \
  QX_COMPONENT_EXPORT qx::HRESULT DllGetClassObject(const qx::CLSID& clsid, const qx::IID& iid,   \
                                                    void** object) {                              \
    return qx::GuardHResult([&] { return qx::GetClassObject(class_table, clsid, iid, object); }); \
  }                                                                                               \
  QX_COMPONENT_EXPORT qx::HRESULT DllCanUnloadNow() { return qx::ModuleCanUnloadNow(); }          \
  QX_COMPONENT_EXPORT qx::HRESULT DllRegisterServer() {                                           \
    return qx::GuardHResult(                                                                      \
        [] { return qx::RegisterInprocServer(class_table, qx::ModulePath(&class_table)); });      \
  }                                                                                               \
  QX_COMPONENT_EXPORT qx::HRESULT DllUnregisterServer() {                                         \
    return qx::GuardHResult([] { return qx::UnregisterInprocServer(class_table); });              \
  }
