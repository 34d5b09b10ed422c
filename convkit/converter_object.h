// The component object of a converter: ITAbstractConv served by a TAbstractConverter.
//
// ConverterObject<Converter> is the class that a converter's class factory makes: it owns one
// Converter (a TAbstractConverter) and forwards the interface methods to it through
// ConverterMethods. Every call runs under a guard: an exception inside gives 0 from the methods
// with an int result and DISP_E_EXCEPTION from those with an HRESULT, and becomes the object's
// last error (source: the converter's ProgID; description: the exception's message), which Invoke
// hands to its caller's EXCEPINFO. Invoke and GetIDsOfNames serve the seven methods by the
// dispatch ids and names of conv_interface.h: texts as VT_LPSTR, `Info` of SetInfo as VT_PTR,
// the out pointers of GetData and GetInfo as VT_BYREF | VT_PTR; int results come back as VT_I4,
// an HRESULT that fails as DISP_E_EXCEPTION with its code in EXCEPINFO.
#pragma once

#include <cstdint>

#include "convkit/abstract_converter.h"
#include "common/converter_interface.h"
#include "platform/com_server.h"

namespace qx {

// The guarded forwarding of the interface methods to one converter.
class ConverterMethods {
 public:
  explicit ConverterMethods(TAbstractConverter& converter) : converter_(converter) {}

  int32_t IsCorrectFormat(const char* DataDesc) noexcept;
  int32_t Open(const char* DataDesc) noexcept;
  int32_t Close() noexcept;
  HRESULT SetInfo(void* Info) noexcept;
  int32_t GetData(const char* DataDesc, void** Data) noexcept;
  HRESULT GetInfo(void** Info) noexcept;
  HRESULT Initialize(const char* ProgEnv) noexcept;

  HRESULT GetIDsOfNames(const char* const* names, uint32_t count, DISPID* ids) noexcept;
  HRESULT Invoke(DISPID member, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                 uint32_t* argument_error) noexcept;

  // The exception of the latest call (scode DISP_E_EXCEPTION), or an empty record (scode S_OK)
  // when it ended normally.
  const EXCEPINFO& LastError() const { return last_error_; }

 private:
  template <typename Result, typename Work>
  Result Guard(Result on_exception, Work&& work) noexcept;
  void RecordError(const char* description) noexcept;
  HRESULT InvokeMethod(DISPID member, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                       uint32_t* argument_error);

  TAbstractConverter& converter_;
  EXCEPINFO last_error_;
};

template <typename Converter>
class ConverterObject final : public ComObject<ConverterObject<Converter>, ITAbstractConv> {
 public:
  int32_t IsCorrectFormat(const char* DataDesc) override {
    return methods_.IsCorrectFormat(DataDesc);
  }
  int32_t Open(const char* DataDesc) override { return methods_.Open(DataDesc); }
  int32_t Close() override { return methods_.Close(); }
  HRESULT SetInfo(void* Info) override { return methods_.SetInfo(Info); }
  int32_t GetData(const char* DataDesc, void** Data) override {
    return methods_.GetData(DataDesc, Data);
  }
  HRESULT GetInfo(void** Info) override { return methods_.GetInfo(Info); }
  HRESULT Initialize(const char* ProgEnv) override { return methods_.Initialize(ProgEnv); }

  HRESULT GetIDsOfNames(const IID&, const char* const* names, uint32_t count, uint32_t,
                        DISPID* ids) override {
    return methods_.GetIDsOfNames(names, count, ids);
  }
  HRESULT Invoke(DISPID member, const IID&, uint32_t, uint16_t, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, uint32_t* argument_error) override {
    return methods_.Invoke(member, params, result, exception, argument_error);
  }

  const ConverterMethods& Methods() const { return methods_; }

 private:
  Converter converter_;
  ConverterMethods methods_{converter_};
};

}  // namespace qx
