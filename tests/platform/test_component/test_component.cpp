// A component library for the tests of the component layer: two classes served through the
// library kit, with the four entry points it defines.
#include "tests/platform/test_component/test_component.h"

#include <cstring>
#include <stdexcept>

#include "platform/com_server.h"

namespace qx::test {
namespace {

class Adder final : public ComObject<Adder, IQxTestAdder> {
 public:
  HRESULT Add(int32_t a, int32_t b, int32_t* sum) override {
    if (!sum) return E_POINTER;
    // An exception must not cross the interface, so CatchAll turns the overflow error into
    // DISP_E_EXCEPTION. The throw comes before the write, so *sum keeps its old value on failure.
    return CatchAll(DISP_E_EXCEPTION, [&] {
      int32_t result = 0;
      if (__builtin_add_overflow(a, b, &result)) throw std::overflow_error("sum out of range");
      *sum = result;
      return S_OK;
    });
  }

  HRESULT GetIDsOfNames(const IID&, const char* const* names, uint32_t count, uint32_t,
                        DISPID* ids) override {
    if (!names || !ids) return E_POINTER;
    HRESULT result = S_OK;
    for (uint32_t i = 0; i < count; ++i) {
      // Only the first name can be the method; later ones would be argument names, and none are
      // known. {"Add", "a"} gives the ids {1, DISPID_UNKNOWN} and DISP_E_UNKNOWNNAME.
      const bool known = i == 0 && names[i] && std::strcmp(names[i], "Add") == 0;
      ids[i] = known ? kAddDispatchId : DISPID_UNKNOWN;
      if (!known) result = DISP_E_UNKNOWNNAME;
    }
    return result;
  }

  HRESULT Invoke(DISPID member, const IID&, uint32_t, uint16_t, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO*, uint32_t* argument_error) override {
    if (member != kAddDispatchId) return DISP_E_MEMBERNOTFOUND;
    // A null rgvarg passes when cArgs is 0, so a call without arguments gets the more exact
    // DISP_E_BADPARAMCOUNT.
    if (!params || (params->cArgs && !params->rgvarg)) return E_POINTER;
    if (params->cArgs != 2) return DISP_E_BADPARAMCOUNT;
    for (uint32_t i = 0; i < 2; ++i) {
      if (params->rgvarg[i].vt != VT_I4) {
        if (argument_error) *argument_error = i;
        return DISP_E_TYPEMISMATCH;
      }
    }
    int32_t sum = 0;
    // DISPPARAMS holds the arguments last to first, so rgvarg[1] is a and rgvarg[0] is b.
    const HRESULT added = Add(params->rgvarg[1].lVal, params->rgvarg[0].lVal, &sum);
    // The caller may pass no result; a failed Add leaves it untouched.
    if (SUCCEEDED(added) && result) {
      result->vt = VT_I4;
      result->lVal = sum;
    }
    return added;
  }
};

class Counter final : public ComObject<Counter, IQxTestCounter> {
 public:
  int32_t Next() override { return ++count_; }

 private:
  int32_t count_ = 0;
};

// The table handed to the entry point macro below. The Counter entry names only its ids and
// factory and leaves the other fields at their defaults.
constexpr ComClass kClasses[] = {
    {.clsid = kAdderClassId,
     .prog_id = kAdderProgId,
     .description = "Test adder",
     .version = "1.0",
     .type_library = kTestTypeLibraryId,
     .factory = ClassFactory<Adder>::Make},
    {.clsid = kCounterClassId, .prog_id = kCounterProgId, .factory = ClassFactory<Counter>::Make},
};

}  // namespace
}  // namespace qx::test

QX_COMPONENT_ENTRY_POINTS(qx::test::kClasses)
