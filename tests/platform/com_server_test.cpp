// The library kit on its own, inside the test program: objects, factories, guards, ComPtr and the
// registration entries. The same code inside a real library is exercised by com_client_test.
#include "platform/com_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>

#include "platform/com_ptr.h"
#include "platform/com_registry_keys.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

namespace qx {
namespace {

// With ISecond it gives one object two separate branches that both end in IUnknown, one of them by
// way of IDispatch. The identity test needs that shape.
class IFirst : public IDispatch {
 public:
  using Base = IDispatch;
  static constexpr IID kIid{
      0x0B7D3C11, 0x7E52, 0x4A0C, {0x86, 0x1F, 0x52, 0x3D, 0x90, 0x11, 0x00, 0x01}};
  virtual int32_t Value() = 0;

 protected:
  // Protected and not virtual: callers cannot delete through the interface and must use Release,
  // and the destructor takes no slot in the method table.
  ~IFirst() = default;
};

class ISecond : public IUnknown {
 public:
  using Base = IUnknown;
  static constexpr IID kIid{
      0x0B7D3C11, 0x7E52, 0x4A0C, {0x86, 0x1F, 0x52, 0x3D, 0x90, 0x11, 0x00, 0x02}};
  virtual int32_t Twice() = 0;

 protected:
  ~ISecond() = default;
};

// Twice calls Value, so a 42 read through ISecond shows that the call reached the whole object,
// not just one branch of it.
class Both final : public ComObject<Both, IFirst, ISecond> {
 public:
  int32_t Value() override { return 21; }
  int32_t Twice() override { return 2 * Value(); }
};

// Its constructor fails, which lets the creation test check that no exception leaves CreateObject
// and that nothing stays counted.
class Throwing final : public ComObject<Throwing, ISecond> {
 public:
  Throwing() { throw std::runtime_error("cannot be made"); }
  int32_t Twice() override { return 0; }
};

constexpr CLSID kBothClassId{
    0x0B7D3C11, 0x7E52, 0x4A0C, {0x86, 0x1F, 0x52, 0x3D, 0x90, 0x11, 0x00, 0x10}};
// Absent from kClasses, so it serves as the class nobody offers; one registration test also
// borrows it as a type library identifier.
constexpr CLSID kOtherClassId{
    0x0B7D3C11, 0x7E52, 0x4A0C, {0x86, 0x1F, 0x52, 0x3D, 0x90, 0x11, 0x00, 0x11}};

template <typename Interface>
ComPtr<Interface> Make() {
  ComPtr<Interface> made;
  void* raw = nullptr;
  EXPECT_EQ(CreateObject<Both>(Interface::kIid, &raw), S_OK);
  // The cast from void* is correct only because the same Interface supplied the identifier above.
  // Attach takes the reference as it is, so the result holds a count of 1.
  made.Attach(static_cast<Interface*>(raw));
  return made;
}

TEST(ComObjectTest, AnswersForEveryInterfaceAndItsBasesWithOneIdentity) {
  ComPtr<IFirst> first = Make<IFirst>();
  ASSERT_TRUE(first);
  ComPtr<ISecond> second;
  ASSERT_EQ(first.As(second), S_OK);
  EXPECT_EQ(second->Twice(), 42);

  ComPtr<IUnknown> from_first;
  ComPtr<IUnknown> from_second;
  ASSERT_EQ(first.As(from_first), S_OK);
  ASSERT_EQ(second.As(from_second), S_OK);
  // The two branches have different IUnknown bases at different addresses; the object must choose
  // one of them whichever interface is asked.
  EXPECT_EQ(from_first.Get(), from_second.Get());
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(second.As(dispatch), S_OK);
  // ISecond does not derive from IDispatch, so the query has to cross to the other branch. IFirst
  // extends IDispatch by single inheritance, so both pointers hold the same address.
  EXPECT_EQ(static_cast<void*>(dispatch.Get()), static_cast<void*>(first.Get()));

  ComPtr<IClassFactory> factory;
  EXPECT_EQ(first.As(factory), E_NOINTERFACE);
  EXPECT_FALSE(factory);
  void* stale = &factory;
  EXPECT_EQ(first->QueryInterface(IClassFactory::kIid, &stale), E_NOINTERFACE);
  EXPECT_EQ(stale, nullptr);
  EXPECT_EQ(first->QueryInterface(IFirst::kIid, nullptr), E_POINTER);
}

TEST(ComObjectTest, CountsReferencesAndLivesInTheModuleCount) {
  // The module count is shared by the whole test program, so an object leaked by an earlier test
  // shows up here rather than as a puzzling failure below.
  ASSERT_EQ(ModuleCanUnloadNow(), S_OK);
  {
    ComPtr<IFirst> first = Make<IFirst>();
    EXPECT_EQ(first->AddRef(), 2u);
    EXPECT_EQ(first->Release(), 1u);
    // Copying raises the count to 2, so the next AddRef gives 3 and Release returns to 2. Moving
    // transfers the reference and empties the source, so the same pair gives 3 and 2 again.
    ComPtr<IFirst> copy = first;
    EXPECT_EQ(first->AddRef(), 3u);
    EXPECT_EQ(first->Release(), 2u);
    ComPtr<IFirst> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(first->AddRef(), 3u);
    EXPECT_EQ(first->Release(), 2u);
    EXPECT_EQ(ModuleCanUnloadNow(), S_FALSE);
  }
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);
}

TEST(ComObjectTest, DispatchDefaultsAnswerWithoutTypeInformation) {
  ComPtr<IFirst> first = Make<IFirst>();
  uint32_t count = 7;
  EXPECT_EQ(first->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  const char* names[] = {"Value"};
  DISPID id = 5;
  // A failed lookup must still overwrite the identifier, so that a caller that ignores the result
  // does not go on to invoke a stale one.
  EXPECT_EQ(first->GetIDsOfNames(IID{}, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);
  DISPPARAMS none;
  EXPECT_EQ(first->Invoke(1, IID{}, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
}

TEST(ComObjectTest, CreationFailuresLeaveNothingBehind) {
  void* object = &object;
  EXPECT_EQ(CreateObject<Both>(IClassFactory::kIid, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  object = &object;
  EXPECT_EQ(CreateObject<Throwing>(ISecond::kIid, &object), E_UNEXPECTED);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(CreateObject<Both>(IFirst::kIid, nullptr), E_POINTER);
  // Covers all the attempts above: an object left over from the refused interface, or a count kept
  // for the failed constructor, would give S_FALSE here.
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);
}

TEST(ComGuardTest, TurnsExceptionsIntoResults) {
  EXPECT_EQ(GuardHResult([] { return S_FALSE; }), S_FALSE);
  // The return type is spelled out because a lambda that only throws would be deduced as void.
  // Lack of memory keeps a result of its own; other exceptions, even a thrown int, become
  // E_UNEXPECTED.
  EXPECT_EQ(GuardHResult([]() -> HRESULT { throw std::bad_alloc(); }), E_OUTOFMEMORY);
  EXPECT_EQ(GuardHResult([]() -> HRESULT { throw std::runtime_error("x"); }), E_UNEXPECTED);
  EXPECT_EQ(GuardHResult([]() -> HRESULT { throw 3; }), E_UNEXPECTED);
  // The first argument is the value returned when the call throws; otherwise the call's own value
  // passes through.
  EXPECT_EQ(CatchAll(0, [] { return 1; }), 1);
  EXPECT_EQ(CatchAll(0, []() -> int { throw std::logic_error("x"); }), 0);
}

HRESULT MakeBothFactory(const IID& iid, void** object) {
  return ClassFactory<Both>::Make(iid, object);
}

// Leaves out version and type library, so registering it over a fuller entry shows whether the old
// keys disappear.
const ComClass kClasses[] = {
    {.clsid = kBothClassId, .prog_id = "QxKit.Both", .factory = MakeBothFactory},
};

TEST(ClassFactoryTest, MakesNewObjectsRefusesAggregationAndHoldsLocks) {
  ComPtr<IClassFactory> factory;
  void* raw = nullptr;
  ASSERT_EQ(GetClassObject(kClasses, kBothClassId, IClassFactory::kIid, &raw), S_OK);
  factory.Attach(static_cast<IClassFactory*>(raw));

  void* one = nullptr;
  void* two = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IFirst::kIid, &one), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IFirst::kIid, &two), S_OK);
  // Both objects are alive at this point, so different addresses prove that they are separate
  // objects and not one reused.
  EXPECT_NE(one, two);
  static_cast<IFirst*>(one)->Release();
  static_cast<IFirst*>(two)->Release();

  // Any IUnknown will do as the outer object, since the request is refused; the factory itself is
  // at hand.
  ComPtr<IUnknown> outer;
  ASSERT_EQ(factory.As(outer), S_OK);
  void* aggregated = &aggregated;
  EXPECT_EQ(factory->CreateInstance(outer.Get(), IUnknown::kIid, &aggregated),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(aggregated, nullptr);
  // This reference would keep the factory alive and hide whether the lock works on its own.
  outer.Reset();

  EXPECT_EQ(factory->LockServer(1), S_OK);
  factory.Reset();
  EXPECT_EQ(ModuleCanUnloadNow(), S_FALSE);  // the lock alone keeps the module
  ASSERT_EQ(GetClassObject(kClasses, kBothClassId, IClassFactory::kIid, &raw), S_OK);
  factory.Attach(static_cast<IClassFactory*>(raw));
  EXPECT_EQ(factory->LockServer(0), S_OK);
  // One lock was taken and one given back; a further unlock is refused instead of taking the count
  // below zero.
  EXPECT_EQ(factory->LockServer(0), E_UNEXPECTED);
  factory.Reset();
  EXPECT_EQ(ModuleCanUnloadNow(), S_OK);

  raw = &raw;
  EXPECT_EQ(GetClassObject(kClasses, kOtherClassId, IClassFactory::kIid, &raw),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(raw, nullptr);
}

TEST(ComProgIdTest, AcceptsOnlyNamesOfOneKey) {
  for (const char* name : {"QXConv.TTxtConv", "DS_QX", "a-b.1"}) {
    EXPECT_TRUE(IsValidProgId(name)) << name;
  }
  // CLSID is refused in both spellings because the class entries live under that key, and a
  // backslash because it would turn the name into a path of several keys.
  for (const char* name : {"", "CLSID", "clsid", "A\\B", "A B", "A\nB", "\\"}) {
    EXPECT_FALSE(IsValidProgId(name)) << name;
  }
  // The longest accepted name has 255 characters.
  EXPECT_TRUE(IsValidProgId(std::string(255, 'A')));
  EXPECT_FALSE(IsValidProgId(std::string(256, 'A')));
}

class RegistrationTest : public test::QuarrixTest {
 protected:
  static std::string Read(std::string_view key, std::string_view name = "") {
    std::string value;
    return RegistryReadString(RegRoot::ClassesRoot, key, name, value) == RegResult::Ok
               ? value
               : "<missing>";
  }
  // Every result other than Ok reads as absent, a failed read included.
  static bool Exists(std::string_view key) {
    return RegistryKeyExists(RegRoot::ClassesRoot, key) == RegResult::Ok;
  }
};

TEST_F(RegistrationTest, RegisteringAgainReplacesTheClassEntriesWhole) {
  const ComClass versioned[] = {{.clsid = kBothClassId,
                                 .prog_id = "QxKit.Both",
                                 .version = "1.0",
                                 .type_library = kOtherClassId,
                                 .factory = MakeBothFactory}};
  // The path is recorded as text; no library has to exist there.
  ASSERT_EQ(RegisterInprocServer(versioned, "/opt/old.so"), S_OK);
  const std::string class_key = ClassKeyPath(kBothClassId);
  EXPECT_EQ(Read(class_key + "\\Version"), "1.0");
  EXPECT_EQ(Read(class_key + "\\Typelib"), FormatGuid(kOtherClassId));

  ASSERT_EQ(RegisterInprocServer(kClasses, "/opt/new.so"), S_OK);
  EXPECT_EQ(Read(InprocServerKeyPath(kBothClassId)), "/opt/new.so");
  EXPECT_FALSE(Exists(class_key + "\\Version"));
  EXPECT_FALSE(Exists(class_key + "\\Typelib"));
  EXPECT_EQ(Read("QxKit.Both\\CLSID"), FormatGuid(kBothClassId));
}

TEST_F(RegistrationTest, RefusedRegistrationsWriteNothing) {
  // Puts known content into the machine hive first, so the comparisons with this snapshot have
  // something to lose.
  ASSERT_EQ(RegistryWriteString(RegRoot::LocalMachine, "SOFTWARE\\Keep", "", "me"), RegResult::Ok);
  const std::string before = test::TestEnvironment::ReadFile(env.MachineHive());
  const ComClass bad_prog_id[] = {{.clsid = kOtherClassId, .prog_id = "CLSID"}};
  // The good class stands first: had it been written before the second was found bad, the hive
  // would differ. The whole list therefore has to be checked before the first write.
  const ComClass both[] = {kClasses[0], bad_prog_id[0]};

  EXPECT_EQ(RegisterInprocServer(kClasses, "relative/lib.so"), SELFREG_E_CLASS);
  EXPECT_EQ(RegisterInprocServer(kClasses, ""), SELFREG_E_CLASS);
  EXPECT_EQ(RegisterInprocServer(both, "/opt/lib.so"), SELFREG_E_CLASS);
  EXPECT_EQ(UnregisterInprocServer(bad_prog_id), SELFREG_E_CLASS);
  EXPECT_EQ(test::TestEnvironment::ReadFile(env.MachineHive()), before);

  // With the hive file read-only, valid requests fail at the write itself, and the old content
  // must survive that too.
  ASSERT_EQ(chmod(env.MachineHive().c_str(), 0444), 0);
  EXPECT_EQ(RegisterInprocServer(kClasses, "/opt/lib.so"), SELFREG_E_CLASS);
  EXPECT_EQ(UnregisterInprocServer(kClasses), SELFREG_E_CLASS);
  EXPECT_EQ(test::TestEnvironment::ReadFile(env.MachineHive()), before);
}

TEST(ModulePathTest, IsEmptyForAnAddressThatNoModuleHolds) { EXPECT_EQ(ModulePath(nullptr), ""); }

}  // namespace
}  // namespace qx
