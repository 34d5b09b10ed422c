// Components through real libraries: the test component registered into the test hive, created
// by ProgID, called through its interface and unloaded again; and every way a registration can
// point at something that is not a usable library.
#include "platform/com_client.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/com_registry_keys.h"
#include "platform/registry.h"
#include "tests/platform/test_component/test_component.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

using test::IQxTestAdder;
using test::IQxTestCounter;

// Must be absolute: the registration tests expect this very text in InprocServer32, and a relative
// path there counts as no registration.
const std::string kComponentPath = QX_TEST_COMPONENT_PATH;
const std::string kNoEntryPointsPath = QX_TEST_NO_ENTRY_POINTS_PATH;

// RTLD_NOLOAD yields a handle only for a library that is already in the process, so asking does
// not load it. The handle still counts as a reference and is closed at once; kept open, it would
// pin the library and spoil the later unload checks.
bool IsLoaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// The test component's own answer to DllCanUnloadNow, asked while it is loaded.
HRESULT ComponentCanUnloadNow() {
  // A component that is not loaded gives E_UNEXPECTED, which matches neither S_OK nor S_FALSE, so
  // a test cannot take it for a real answer.
  void* handle = dlopen(kComponentPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return E_UNEXPECTED;
  const auto can_unload =
      reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, kDllCanUnloadNow));
  const HRESULT result = can_unload ? can_unload() : E_UNEXPECTED;
  // Closed after the call, so that the code stays mapped while it runs.
  dlclose(handle);
  return result;
}

// A class factory of the loaded test component, straight from its DllGetClassObject.
HRESULT ComponentClassObject(const CLSID& clsid, ComPtr<IClassFactory>& factory) {
  void* handle = dlopen(kComponentPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return E_UNEXPECTED;
  const auto get_class_object =
      reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, kDllGetClassObject));
  void* raw = nullptr;
  const HRESULT result = get_class_object(clsid, IClassFactory::kIid, &raw);
  // Attach takes over the reference that DllGetClassObject handed out without adding one. On
  // failure raw is null and the factory ends up empty.
  factory.Attach(static_cast<IClassFactory*>(raw));
  // With this handle gone, the factory does not pin the library through dlopen; whether it may be
  // unloaded rests on the component's own counts.
  dlclose(handle);
  return result;
}

// Each test starts with the component registered in its own hive; a failed ASSERT in SetUp skips
// the test body. TearDown runs after the body's local ComPtrs have released their objects, so the
// library can be unloaded before the next test.
class ComponentTest : public test::QuarrixTest {
 protected:
  void SetUp() override { ASSERT_EQ(RegisterServerLibrary(kComponentPath), S_OK); }
  void TearDown() override { FreeUnusedLibraries(); }

  // Asks for IDispatch first, as a caller by ProgID does, then for the adder interface. The
  // IDispatch reference ends with this function, so the caller holds exactly one, which the tests
  // of exact counts rely on. A failure returns an empty pointer, which callers assert on.
  static ComPtr<IQxTestAdder> CreateAdder() {
    ComPtr<IDispatch> dispatch;
    EXPECT_TRUE(CreateByProgID(test::kAdderProgId, dispatch.Receive()));
    ComPtr<IQxTestAdder> adder;
    if (dispatch) {
      EXPECT_EQ(dispatch.As(adder), S_OK);
    }
    return adder;
  }

  // The marker keeps an absent value apart from an empty one: the counter's class key is expected
  // to exist with the empty text.
  static std::string Read(RegRoot root, std::string_view key, std::string_view name = "") {
    std::string value;
    return RegistryReadString(root, key, name, value) == RegResult::Ok ? value : "<missing>";
  }
};

TEST_F(ComponentTest, RegistrationWritesTheEntriesAndUnregistrationRemovesThem) {
  const std::string adder_key = ClassKeyPath(test::kAdderClassId);
  const std::string counter_key = ClassKeyPath(test::kCounterClassId);
  struct Entry {
    std::string key;
    std::string name;
    std::string value;
  };
  // The adder is declared with every optional entry, the counter with neither description nor
  // version, so both forms of registration are covered.
  const Entry entries[] = {
      {adder_key, "", "Test adder"},
      {adder_key + "\\InprocServer32", "", kComponentPath},
      {adder_key + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {adder_key + "\\ProgID", "", "QxTest.Adder"},
      {adder_key + "\\Version", "", "1.0"},
      {adder_key + "\\Typelib", "", FormatGuid(test::kTestTypeLibraryId)},
      {"QxTest.Adder", "", "Test adder"},
      {"QxTest.Adder\\CLSID", "", FormatGuid(test::kAdderClassId)},
      {counter_key, "", ""},
      {counter_key + "\\InprocServer32", "", kComponentPath},
      {counter_key + "\\ProgID", "", "QxTest.Counter"},
      {"QxTest.Counter\\CLSID", "", FormatGuid(test::kCounterClassId)},
  };
  for (const Entry& entry : entries) {
    EXPECT_EQ(Read(RegRoot::ClassesRoot, entry.key, entry.name), entry.value)
        << entry.key << " " << entry.name;
  }
  // A class without a version gets no Version key at all, not an empty one.
  EXPECT_EQ(RegistryKeyExists(RegRoot::ClassesRoot, counter_key + "\\Version"),
            RegResult::NotFound);
  // The classes root is the machine hive's SOFTWARE\Classes.
  EXPECT_EQ(Read(RegRoot::LocalMachine, "SOFTWARE\\Classes\\QxTest.Adder\\CLSID"),
            FormatGuid(test::kAdderClassId));
  EXPECT_FALSE(IsLoaded(kComponentPath));  // registering loads the library only for the call

  // A neighbour that the component does not own. Unregistration must leave it in place while it
  // removes the four keys listed below.
  ASSERT_EQ(RegistryWriteString(RegRoot::ClassesRoot, "QxTest.Other\\CLSID", "", "{keep}"),
            RegResult::Ok);
  ASSERT_EQ(UnregisterServerLibrary(kComponentPath), S_OK);
  for (const std::string& key :
       {adder_key, counter_key, std::string("QxTest.Adder"), std::string("QxTest.Counter")}) {
    EXPECT_EQ(RegistryKeyExists(RegRoot::ClassesRoot, key), RegResult::NotFound) << key;
  }
  EXPECT_EQ(Read(RegRoot::ClassesRoot, "QxTest.Other\\CLSID"), "{keep}");
  IDispatch* dispatch = nullptr;
  EXPECT_FALSE(CreateByProgID(test::kAdderProgId, &dispatch));
  EXPECT_EQ(dispatch, nullptr);
}

// The same method is reached twice, first through the typed interface and then by name and
// dispatch identifier, so both ways must agree on results and on errors.
TEST_F(ComponentTest, CreatedObjectAnswersThroughItsInterfaceAndThroughInvoke) {
  ComPtr<IQxTestAdder> adder = CreateAdder();
  ASSERT_TRUE(adder);
  int32_t sum = 0;
  EXPECT_EQ(adder->Add(2, 3, &sum), S_OK);
  EXPECT_EQ(sum, 5);
  EXPECT_EQ(adder->Add(INT_MAX, 1, &sum), DISP_E_EXCEPTION);  // thrown inside, kept inside
  EXPECT_EQ(adder->Add(1, 1, nullptr), E_POINTER);

  const char* names[] = {"Add"};
  DISPID id = 0;
  ASSERT_EQ(adder->GetIDsOfNames(IID{}, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, test::kAddDispatchId);
  VARIANT arguments[2];  // reverse order: the last argument first
  arguments[0].vt = VT_I4;
  arguments[0].lVal = 3;
  arguments[1].vt = VT_I4;
  arguments[1].lVal = 40;
  DISPPARAMS params;
  params.rgvarg = arguments;
  params.cArgs = 2;
  VARIANT result;
  ASSERT_EQ(adder->Invoke(id, IID{}, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 43);
  EXPECT_EQ(adder->Invoke(99, IID{}, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  // With a text in place of the number 40, the call must fail instead of converting it. The
  // reported position is an index into rgvarg, so the bad first argument is number 1 there. The
  // sum 43 could not show a mix-up of the order, but this index does.
  arguments[1].vt = VT_LPSTR;
  arguments[1].pszVal = "40";
  // Starts at a value that no correct answer gives, so an output left unwritten is noticed.
  uint32_t argument_error = 9;
  EXPECT_EQ(
      adder->Invoke(id, IID{}, 0, DISPATCH_METHOD, &params, &result, nullptr, &argument_error),
      DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argument_error, 1u);
  uint32_t type_infos = 9;
  EXPECT_EQ(adder->GetTypeInfoCount(&type_infos), S_OK);
  EXPECT_EQ(type_infos, 0u);
}

// Callers on the other side of a library boundary call by table slot: IUnknown 0-2, IDispatch
// 3-6, the interface's own methods from 7 (the layout of this platform's C++ ABI, where the
// table pointer leads the object and `this` is the first argument).
TEST_F(ComponentTest, InterfaceMethodsSitInTheirSlots) {
  ComPtr<IQxTestAdder> adder = CreateAdder();
  ASSERT_TRUE(adder);
  // The first word of the object is the address of its method table; reading the object as a
  // pointer to that table gives the slots.
  void* const* slots = *reinterpret_cast<void* const* const*>(adder.Get());
  using QueryInterfaceSlot = HRESULT (*)(void*, const IID&, void**);
  using CountSlot = uint32_t (*)(void*);
  using TypeInfoCountSlot = HRESULT (*)(void*, uint32_t*);
  using AddSlot = HRESULT (*)(void*, int32_t, int32_t, int32_t*);

  void* unknown = nullptr;
  ASSERT_EQ(reinterpret_cast<QueryInterfaceSlot>(slots[0])(adder.Get(), IUnknown::kIid, &unknown),
            S_OK);
  // Counts by step: CreateAdder leaves 1, QueryInterface makes 2, AddRef 3, and the two Release
  // calls bring it back to 2 and 1. The last reference belongs to the ComPtr, so none may be
  // released beyond these.
  EXPECT_EQ(reinterpret_cast<CountSlot>(slots[1])(adder.Get()), 3u);
  EXPECT_EQ(reinterpret_cast<CountSlot>(slots[2])(adder.Get()), 2u);
  EXPECT_EQ(reinterpret_cast<CountSlot>(slots[2])(unknown), 1u);
  uint32_t count = 9;
  EXPECT_EQ(reinterpret_cast<TypeInfoCountSlot>(slots[3])(adder.Get(), &count), S_OK);
  EXPECT_EQ(count, 0u);
  int32_t sum = 0;
  // Slot 7 is the first after the three of IUnknown and the four of IDispatch. A virtual method
  // added or moved in a base interface would shift it and break callers built separately.
  EXPECT_EQ(reinterpret_cast<AddSlot>(slots[7])(adder.Get(), 20, 22, &sum), S_OK);
  EXPECT_EQ(sum, 42);
}

TEST_F(ComponentTest, LibraryStaysLoadedWhileAnObjectLivesAndUnloadsAfter) {
  ComPtr<IQxTestAdder> adder = CreateAdder();
  ASSERT_TRUE(adder);
  ComPtr<IUnknown> identity;
  ComPtr<IUnknown> identity_again;
  ASSERT_EQ(adder.As(identity), S_OK);
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(adder.As(dispatch), S_OK);
  ASSERT_EQ(dispatch.As(identity_again), S_OK);
  // COM identity: asking for IUnknown through any interface of an object must give the same
  // pointer, since that is how callers tell whether two interfaces belong to one object.
  EXPECT_EQ(identity.Get(), identity_again.Get());
  // Starts as a non-null address, so the null check below proves that the failed query cleared it.
  void* none = &none;
  EXPECT_EQ(adder->QueryInterface(IQxTestCounter::kIid, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // The extra references must go before the counts below are read: with the adder alone left,
  // AddRef gives 2 and Release 1.
  identity.Reset();
  identity_again.Reset();
  dispatch.Reset();

  EXPECT_EQ(adder->AddRef(), 2u);
  EXPECT_EQ(adder->Release(), 1u);
  EXPECT_EQ(ComponentCanUnloadNow(), S_FALSE);
  FreeUnusedLibraries();
  ASSERT_TRUE(IsLoaded(kComponentPath));
  int32_t sum = 0;
  EXPECT_EQ(adder->Add(1, 2, &sum), S_OK);

  // Released by hand to see the count reach 0, which destroys the object.
  EXPECT_EQ(adder->Release(), 0u);
  // The pointer now dangles; Detach makes the ComPtr forget it, or its destructor would release a
  // destroyed object.
  static_cast<void>(adder.Detach());
  EXPECT_EQ(ComponentCanUnloadNow(), S_OK);
  FreeUnusedLibraries();
  EXPECT_FALSE(IsLoaded(kComponentPath));

  ComPtr<IQxTestAdder> again = CreateAdder();  // loads it afresh
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Add(4, 5, &sum), S_OK);
  EXPECT_EQ(sum, 9);
}

TEST_F(ComponentTest, ClassObjectsMakeNewObjectsAndHoldServerLocks) {
  void* raw = nullptr;
  ASSERT_EQ(CreateInstance(test::kCounterClassId, IQxTestCounter::kIid, &raw), S_OK);
  ComPtr<IQxTestCounter> counter;
  counter.Attach(static_cast<IQxTestCounter*>(raw));
  EXPECT_EQ(counter->Next(), 1);
  // The count belongs to the object: this one goes on to 2, while the second one below starts
  // again at 1.
  EXPECT_EQ(counter->Next(), 2);
  ComPtr<IQxTestCounter> other;
  ASSERT_EQ(CreateInstance(test::kCounterClassId, other), S_OK);
  EXPECT_NE(other.Get(), counter.Get());
  EXPECT_EQ(other->Next(), 1);
  // Both objects must be gone before the lock is tested, because a living object would keep the
  // library loaded by itself.
  other.Reset();
  counter.Reset();

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(ComponentClassObject(test::kAdderClassId, factory), S_OK);
  ASSERT_EQ(factory->LockServer(1), S_OK);
  factory.Reset();
  FreeUnusedLibraries();
  ASSERT_TRUE(IsLoaded(kComponentPath));  // the lock alone keeps it
  // The lock outlives the factory pointer it was taken through, so a newly requested factory can
  // give it back.
  ASSERT_EQ(ComponentClassObject(test::kAdderClassId, factory), S_OK);
  EXPECT_EQ(factory->LockServer(0), S_OK);
  factory.Reset();

  EXPECT_EQ(ComponentClassObject(CLSID{}, factory), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_FALSE(factory);
  FreeUnusedLibraries();
  EXPECT_FALSE(IsLoaded(kComponentPath));
}

// Registrations that lead nowhere usable: each one fails with its result and a null object, and
// no library is loaded that was not asked for.
TEST_F(ComponentTest, BrokenRegistrationsFailCleanly) {
  const std::string plain_file = env.WriteFile("plain.so", "not a shared object\n");
  const std::string missing = env.Path("missing.so");
  const std::string empty_file = env.WriteFile("empty.so", "");
  const std::string unknown_class = FormatGuid(CLSID{0x1234, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}});
  struct Case {
    const char* what;
    std::string prog_id;
    std::string clsid_text;  // written as <ProgID>\CLSID when not empty
    std::string library;     // written as the class's InprocServer32 when not empty
    // Expected from ClassIdFromProgId, the first step of creation.
    HRESULT class_id_result;
    // Expected from CreateInstance, and compared only when the first step succeeds; the S_OK in
    // rows that fail earlier is not checked.
    HRESULT create_result;
  };
  // The order matters. Rows with unknown_class share one class key, and each library written there
  // stays for the rows after it, so "class without a library" has to come before the first row
  // that names one. The last row names none because SetUp has already registered the counter's
  // library.
  const Case cases[] = {
      {"unregistered ProgID", "QxTest.Nothing", "", "", CO_E_CLASSSTRING, S_OK},
      {"empty ProgID", "", "", "", CO_E_CLASSSTRING, S_OK},
      {"ProgID reaching into CLSID", "CLSID", "", "", CO_E_CLASSSTRING, S_OK},
      {"malformed class identifier", "QxTest.Bad", "{not-a-guid}", "", CO_E_CLASSSTRING, S_OK},
      {"class without a library", "QxTest.NoLib", unknown_class, "", S_OK, REGDB_E_CLASSNOTREG},
      {"relative library path", "QxTest.Relative", unknown_class, "libqx_test_component.so", S_OK,
       REGDB_E_CLASSNOTREG},
      {"missing library", "QxTest.Missing", unknown_class, missing, S_OK, CO_E_DLLNOTFOUND},
      {"plain file", "QxTest.Plain", unknown_class, plain_file, S_OK, CO_E_DLLNOTFOUND},
      {"empty file", "QxTest.Empty", unknown_class, empty_file, S_OK, CO_E_DLLNOTFOUND},
      {"folder", "QxTest.Folder", unknown_class, env.Dir(), S_OK, CO_E_DLLNOTFOUND},
      {"library without entry points", "QxTest.NoEntry", unknown_class, kNoEntryPointsPath, S_OK,
       CO_E_ERRORINDLL},
      {"class the library does not serve", "QxTest.Foreign", unknown_class, kComponentPath, S_OK,
       CLASS_E_CLASSNOTAVAILABLE},
      {"class without IDispatch", test::kCounterProgId, FormatGuid(test::kCounterClassId), "", S_OK,
       E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.clsid_text.empty()) {
      ASSERT_EQ(RegistryWriteString(RegRoot::ClassesRoot, c.prog_id + "\\CLSID", "", c.clsid_text),
                RegResult::Ok);
    }
    CLSID clsid;
    // ParseGuid also fills clsid, which the key path below needs, so it has to run before the
    // write.
    if (!c.library.empty() && ParseGuid(c.clsid_text, clsid)) {
      ASSERT_EQ(
          RegistryWriteString(RegRoot::ClassesRoot, InprocServerKeyPath(clsid), "", c.library),
          RegResult::Ok);
    }
    IDispatch* dispatch = reinterpret_cast<IDispatch*>(&clsid);  // must come back null
    EXPECT_FALSE(CreateByProgID(c.prog_id, &dispatch));
    EXPECT_EQ(dispatch, nullptr);
    // Creation by ProgID reports only success or failure, so the two steps are repeated one at a
    // time to see which of them fails and with what result.
    ASSERT_EQ(ClassIdFromProgId(c.prog_id, clsid), c.class_id_result);
    if (SUCCEEDED(c.class_id_result)) {
      void* object = &object;
      EXPECT_EQ(CreateInstance(clsid, IDispatch::kIid, &object), c.create_result);
      EXPECT_EQ(object, nullptr);
    }
  }
  // Checked before FreeUnusedLibraries on purpose: a library found to have no entry points must be
  // let go by the failed attempt itself, not by a later clean-up.
  EXPECT_FALSE(IsLoaded(kNoEntryPointsPath));
  FreeUnusedLibraries();
  EXPECT_FALSE(IsLoaded(kComponentPath));  // nothing that was made is still alive
  // A missing output pointer is refused even for a class that is properly registered.
  EXPECT_EQ(CreateInstance(test::kAdderClassId, IDispatch::kIid, nullptr), E_POINTER);
  EXPECT_FALSE(CreateByProgID(test::kAdderProgId, nullptr));
}

TEST_F(ComponentTest, RegisteringLoadsOnlyTheNamedFile) {
  EXPECT_EQ(RegisterServerLibrary(env.Path("missing.so")), CO_E_DLLNOTFOUND);
  EXPECT_EQ(RegisterServerLibrary(kNoEntryPointsPath), CO_E_ERRORINDLL);
  EXPECT_EQ(UnregisterServerLibrary(kNoEntryPointsPath), CO_E_ERRORINDLL);
  // Neither failed call may leave the library loaded behind it.
  EXPECT_FALSE(IsLoaded(kNoEntryPointsPath));
  // A bare name is a file in the current folder, never a library from the search path.
  EXPECT_EQ(RegisterServerLibrary("libm.so.6"), CO_E_DLLNOTFOUND);
}

}  // namespace
}  // namespace qx
