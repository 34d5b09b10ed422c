/*
 * Serves a converter's methods to callers, either directly or by dispatch id, and turns exceptions
 * into return values. A direct call goes through Guard, which resets the shared last_error_, runs
 * the converter and records whatever was thrown. Invoke checks its arguments through Arguments,
 * calls the same public methods and then reads last_error_ to choose between a result and
 * DISP_E_EXCEPTION. No other guarded call may therefore come between the forwarded call and that
 * check.
 */
#include "convkit/converter_object.h"

#include <exception>
#include <string_view>

#include "common/converter_info.h"
#include "common/rec_block.h"
#include "platform/codepage.h"
#include "platform/com_guard.h"

namespace qx {
namespace {

struct MethodName {
  std::string_view name;
  DISPID id;
};

constexpr MethodName kMethodNames[] = {
    {"IsCorrectFormat", kDispIdIsCorrectFormat},
    {"Open", kDispIdOpen},
    {"Close", kDispIdClose},
    {"Initialize", kDispIdInitialize},
    {"SetInfo", kDispIdSetInfo},
    {"GetData", kDispIdGetData},
    {"GetInfo", kDispIdGetInfo},
};

// A string_view must not be built from a null pointer, so null becomes an empty view; the
// converter cannot tell a null text from an empty one.
std::string_view Text(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

// The arguments of one Invoke call, checked by kind; rgvarg holds them last first.
class Arguments {
 public:
  Arguments(DISPPARAMS* params, uint32_t* argument_error)
      : params_(params), argument_error_(argument_error) {}

  // DISP_E_BADPARAMCOUNT unless exactly `count` arguments are there (E_POINTER without them).
  HRESULT Expect(uint32_t count) const {
    // Null params count as zero arguments, which Close accepts and the other methods refuse with
    // DISP_E_BADPARAMCOUNT.
    const uint32_t given = params_ ? params_->cArgs : 0;
    if (given != count) return DISP_E_BADPARAMCOUNT;
    if (count > 0 && !params_->rgvarg) return E_POINTER;
    return S_OK;
  }
  // The argument at `position` (0 first) as a text, a pointer or an out pointer; false (with
  // the argument error set) when it is of another kind.
  bool Text(uint32_t position, const char*& out) const {
    const VARIANT* argument = At(position, VT_LPSTR);
    if (argument) out = argument->pszVal;
    return argument != nullptr;
  }
  bool Pointer(uint32_t position, void*& out) const {
    const VARIANT* argument = At(position, VT_PTR);
    if (argument) out = argument->byref;
    return argument != nullptr;
  }
  bool OutPointer(uint32_t position, void**& out) const {
    const VARIANT* argument = At(position, VT_BYREF | VT_PTR);
    if (argument) out = static_cast<void**>(argument->byref);
    return argument != nullptr;
  }

 private:
  // Does no bounds check, so Expect must have succeeded first. With two arguments, position 0 is
  // rgvarg[1] and position 1 is rgvarg[0]. The kind must match exactly, as nothing is converted,
  // and a mismatch reports the index in rgvarg, not the position.
  const VARIANT* At(uint32_t position, VARTYPE kind) const {
    const uint32_t index = params_->cArgs - 1 - position;
    if (params_->rgvarg[index].vt == kind) return &params_->rgvarg[index];
    if (argument_error_) *argument_error_ = index;
    return nullptr;
  }

  DISPPARAMS* params_;
  uint32_t* argument_error_;
};

}  // namespace

template <typename Result, typename Work>
Result ConverterMethods::Guard(Result on_exception, Work&& work) noexcept {
  // The record is emptied before the work runs, so that S_OK afterwards means this call threw
  // nothing; InvokeMethod relies on that.
  last_error_.scode = S_OK;
  last_error_.source.clear();
  last_error_.description.clear();
  try {
    return work();
  } catch (const std::exception& error) {
    RecordError(error.what());
  } catch (...) {
    RecordError("unknown exception");
  }
  return on_exception;
}

void ConverterMethods::RecordError(const char* description) noexcept {
  // The code is set before the strings because copying them can throw; even then the record still
  // shows a failure.
  last_error_.scode = DISP_E_EXCEPTION;
  try {
    last_error_.source = converter_.Identity().ProgId;
    last_error_.description = description;
  } catch (...) {
    // Out of memory while recording: the code alone must do.
  }
}

int32_t ConverterMethods::IsCorrectFormat(const char* DataDesc) noexcept {
  return Guard(0, [&] { return converter_.IsCorrectFormat(Text(DataDesc)); });
}

int32_t ConverterMethods::Open(const char* DataDesc) noexcept {
  return Guard(0, [&] { return converter_.Open(Text(DataDesc)); });
}

int32_t ConverterMethods::Close() noexcept {
  return Guard(0, [&] { return converter_.Close(); });
}

HRESULT ConverterMethods::SetInfo(void* Info) noexcept {
  return Guard(DISP_E_EXCEPTION,
               [&] { return converter_.SetInfo(static_cast<const TConverterInfo*>(Info)); });
}

int32_t ConverterMethods::GetData(const char* DataDesc, void** Data) noexcept {
  return Guard(0, [&] {
    // The converter fills a typed local, as a void** cannot be passed as a TRecBlock**. A null
    // Data is passed on as null, and after a normal return *Data holds null unless the converter
    // set a block.
    TRecBlock* block = nullptr;
    const int32_t result = converter_.GetData(Text(DataDesc), Data ? &block : nullptr);
    if (Data) *Data = block;
    return result;
  });
}

HRESULT ConverterMethods::GetInfo(void** Info) noexcept {
  return Guard(DISP_E_EXCEPTION, [&] {
    TConverterInfo* info = nullptr;
    const HRESULT result = converter_.GetInfo(Info ? &info : nullptr);
    if (Info) *Info = info;
    return result;
  });
}

HRESULT ConverterMethods::Initialize(const char* ProgEnv) noexcept {
  return Guard(DISP_E_EXCEPTION, [&] { return converter_.Initialize(Text(ProgEnv)); });
}

HRESULT ConverterMethods::GetIDsOfNames(const char* const* names, uint32_t count,
                                        DISPID* ids) noexcept {
  // A count of 0 is accepted even with null arrays and gives S_OK.
  if (count > 0 && (!names || !ids)) return E_POINTER;
  HRESULT result = S_OK;
  for (uint32_t i = 0; i < count; ++i) {
    // Presetting the id marks whatever finds no match. For the names "Open" and "DataDesc", ids[0]
    // becomes kDispIdOpen, ids[1] stays DISPID_UNKNOWN and the result is DISP_E_UNKNOWNNAME.
    ids[i] = DISPID_UNKNOWN;
    // Only the member name (the first) is known; the methods' parameters have no names here.
    if (i == 0 && names[0]) {
      for (const MethodName& method : kMethodNames) {
        if (AnsiSameText(method.name, names[0])) ids[0] = method.id;
      }
    }
    if (ids[i] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
  }
  return result;
}

HRESULT ConverterMethods::Invoke(DISPID member, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO* exception, uint32_t* argument_error) noexcept {
  // This outer guard covers the work done outside Guard, such as fetching the ProgId and copying
  // the error record.
  return GuardHResult(
      [&] { return InvokeMethod(member, params, result, exception, argument_error); });
}

HRESULT ConverterMethods::InvokeMethod(DISPID member, DISPPARAMS* params, VARIANT* result,
                                       EXCEPINFO* exception, uint32_t* argument_error) {
  const Arguments arguments(params, argument_error);
  const char* text = nullptr;
  void* pointer = nullptr;
  void** out = nullptr;
  HRESULT checked = S_OK;
  bool has_int_result = true;
  int32_t int_result = 0;
  HRESULT call_result = S_OK;

  switch (member) {
    case kDispIdIsCorrectFormat:
    case kDispIdOpen:
      // Count and kinds are checked before the forwarded call, so a rejected Invoke returns
      // without reaching the converter or changing last_error_.
      if (FAILED(checked = arguments.Expect(1))) return checked;
      if (!arguments.Text(0, text)) return DISP_E_TYPEMISMATCH;
      int_result = member == kDispIdOpen ? Open(text) : IsCorrectFormat(text);
      break;
    case kDispIdClose:
      if (FAILED(checked = arguments.Expect(0))) return checked;
      int_result = Close();
      break;
    case kDispIdGetData:
      if (FAILED(checked = arguments.Expect(2))) return checked;
      // The text is checked first: when both arguments are of the wrong kind, the reported index
      // is 1, the slot of position 0.
      if (!arguments.Text(0, text) || !arguments.OutPointer(1, out)) return DISP_E_TYPEMISMATCH;
      int_result = GetData(text, out);
      break;
    case kDispIdSetInfo:
      if (FAILED(checked = arguments.Expect(1))) return checked;
      if (!arguments.Pointer(0, pointer)) return DISP_E_TYPEMISMATCH;
      has_int_result = false;
      call_result = SetInfo(pointer);
      break;
    case kDispIdGetInfo:
      if (FAILED(checked = arguments.Expect(1))) return checked;
      if (!arguments.OutPointer(0, out)) return DISP_E_TYPEMISMATCH;
      has_int_result = false;
      call_result = GetInfo(out);
      break;
    case kDispIdInitialize:
      if (FAILED(checked = arguments.Expect(1))) return checked;
      if (!arguments.Text(0, text)) return DISP_E_TYPEMISMATCH;
      has_int_result = false;
      call_result = Initialize(text);
      break;
    default: return DISP_E_MEMBERNOTFOUND;
  }

  // Guard records only exceptions, so an HRESULT that fails without one is recorded here, with the
  // description left empty. A recorded exception keeps its own code and text. For the int methods
  // call_result stays S_OK, so a plain 0 from them is a result and not an error.
  if (last_error_.scode == S_OK && FAILED(call_result)) {
    last_error_.scode = call_result;
    last_error_.source = converter_.Identity().ProgId;
  }
  if (last_error_.scode != S_OK) {
    if (exception) *exception = last_error_;
    return DISP_E_EXCEPTION;
  }
  // The caller may pass no result. The HRESULT methods give VT_EMPTY, since their success is
  // already told by the S_OK below.
  if (result) {
    result->vt = has_int_result ? VT_I4 : VT_EMPTY;
    result->lVal = int_result;
  }
  return S_OK;
}

}  // namespace qx
