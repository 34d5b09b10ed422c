// Exceptions inside a converter stay inside its component object: each method answers with its
// failure result, records the error, and Invoke reports it through EXCEPINFO.
#include "convkit/converter_object.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "platform/com_ptr.h"

namespace qx {
namespace {

constexpr TConverterIdentity kFaultyIdentity{.ProgId = "QXTest.Faulty",
                                             .Name = "Faulty",
                                             .Title = "",
                                             .Extensions = "",
                                             .Version = "1",
                                             .Flags = 0,
                                             .DataSourceEntry = ""};
// Every FaultyConverter is constructed with this one object, which outlives the single tests.
ClassEnvironment faulty_environment;
// Lives outside the class because CreateObject takes no constructor arguments; a test switches the
// behaviour of an existing converter through it.
bool reading_fails = true;

class FaultyConverter final : public TAbstractConverter {
 public:
  FaultyConverter() : TAbstractConverter(kFaultyIdentity, faulty_environment) {}

  int32_t IsCorrectFormat(std::string_view) override {
    throw std::runtime_error("format test failed");
  }
  // An exception of another type than runtime_error; its description is whatever the standard
  // library's what() returns.
  HRESULT SetInfo(const TConverterInfo*) override { throw std::bad_alloc(); }

 protected:
  // Reached through Open, so a throw here interrupts an Open that is already under way.
  bool ReadDocument(const std::string&) override {
    if (reading_fails) throw std::runtime_error("cannot read");
    return true;
  }
};

using FaultyObject = ConverterObject<FaultyConverter>;

class ConverterObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset for each test, since one of them leaves the flag false.
    reading_fails = true;
    void* raw = nullptr;
    // A fatal assertion, so a failed creation never gets as far as attaching a null pointer, and
    // the test body is skipped.
    ASSERT_EQ(CreateObject<FaultyObject>(ITAbstractConv::kIid, &raw), S_OK);
    converter_.Attach(static_cast<ITAbstractConv*>(raw));
  }
  const EXCEPINFO& LastError() const {
    // The downcast holds only because SetUp creates converter_ as a FaultyObject; any other class
    // behind the pointer would make it undefined behaviour.
    return static_cast<FaultyObject*>(converter_.Get())->Methods().LastError();
  }

  ComPtr<ITAbstractConv> converter_;
};

TEST_F(ConverterObjectTest, ExceptionsBecomeFailureResultsAndTheLastError) {
  EXPECT_EQ(converter_->IsCorrectFormat("a|1|/x"), 0);
  EXPECT_EQ(LastError().scode, DISP_E_EXCEPTION);
  EXPECT_EQ(LastError().source, "QXTest.Faulty");
  EXPECT_EQ(LastError().description, "format test failed");

  TConverterInfo info;
  // Methods returning HRESULT answer with the error code itself, while those returning int32_t,
  // such as IsCorrectFormat above, answer 0.
  EXPECT_EQ(converter_->SetInfo(&info), DISP_E_EXCEPTION);
  EXPECT_EQ(LastError().description, "std::bad_alloc");

  EXPECT_EQ(converter_->Close(), 1);  // a call that ends normally clears the error
  EXPECT_EQ(LastError().scode, S_OK);
  EXPECT_EQ(LastError().description, "");
}

TEST_F(ConverterObjectTest, AnExceptionInsideOpenLeavesNoDocumentOpen) {
  EXPECT_EQ(converter_->Open("a|1|/x"), 0);
  EXPECT_EQ(LastError().description, "cannot read");
  reading_fails = false;
  // The same converter must accept this Open: had the failed one left a document open, it would be
  // refused with 0.
  EXPECT_EQ(converter_->Open("a|1|/x"), 1);
  void* data = nullptr;
  EXPECT_EQ(converter_->GetData("", &data), 1);
  EXPECT_NE(data, nullptr);
}

TEST_F(ConverterObjectTest, InvokeReportsTheExceptionThroughExcepinfo) {
  VARIANT argument;
  argument.vt = VT_LPSTR;
  argument.pszVal = "a|1|/x";
  DISPPARAMS params;
  params.rgvarg = &argument;
  params.cArgs = 1;
  VARIANT result;
  EXCEPINFO exception;
  // Called directly, this method turns the exception into 0, which looks like a plain "no";
  // through Invoke the caller can tell the two apart.
  EXPECT_EQ(converter_->Invoke(kDispIdIsCorrectFormat, IID{}, 0, DISPATCH_METHOD, &params, &result,
                               &exception, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, DISP_E_EXCEPTION);
  EXPECT_EQ(exception.source, "QXTest.Faulty");
  EXPECT_EQ(exception.description, "format test failed");
}

}  // namespace
}  // namespace qx
