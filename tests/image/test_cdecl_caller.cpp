/*
 * Exercises cCdeclCaller, which calls native functions either by library and export name
 * (CallFunc) or by raw pointer (CallPointer). It turns the raw result into a variant chosen by a
 * return-type code, and it builds callback thunks for plain routines and for CallbackObject method
 * tables. The small C functions below are call targets whose results show which arguments arrived
 * and in what order. Every failure is checked through ExpectError, which needs an ImageError with
 * the error number, a source of "cCdeclCaller." plus the operation, and the exact description. The
 * global `calls` is shared between tests, so a test must zero it before relying on it.
 */
#include "image/ImageError.h"
#include "image/cCdeclCaller.h"

#include "platform/kernel/dynlib.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <numeric>

namespace {

const std::string kZlib = "zlib1.dll";
const char kCheckText[] = "123456789"; // its CRC-32 is 0xCBF43926

// Every argument travels as an intptr_t, so a buffer is passed as its address turned into an
// integer.
intptr_t Address(const void* p) { return reinterpret_cast<intptr_t>(p); }
// Casts any function pointer to the FARPROC type that CallPointer and the callback builders take.
template <typename F>
platform::FARPROC Fn(F* f) {
    return reinterpret_cast<platform::FARPROC>(f);
}

// Counts runs of CountCall, so a test can prove that a target never ran.
int calls = 0;
intptr_t CountCall() { return ++calls; }
intptr_t Second(intptr_t, intptr_t b) { return b; }
intptr_t Sum16(intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8,
               intptr_t a9, intptr_t a10, intptr_t a11, intptr_t a12, intptr_t a13, intptr_t a14, intptr_t a15,
               intptr_t a16) {
    // The weights 2 on a2 and 100 on a16 make a dropped, swapped or shifted argument change the
    // sum. With arguments 1..16 the result is 1 + 4 + (3+…+15 = 117) + 1600.
    return a1 + a2 * 2 + a3 + a4 + a5 + a6 + a7 + a8 + a9 + a10 + a11 + a12 + a13 + a14 + a15 + a16 * 100;
}
intptr_t Subtract(intptr_t a, intptr_t b) { return a - b; }
intptr_t Multiply(intptr_t a, intptr_t b) { return a * b; }
intptr_t FortyTwo() { return 42; }
// As a Long result this reads -1, which shows the 32 bits are taken as signed.
uint32_t AllOnes() { return 0xFFFFFFFFu; }
// The low byte 0xF0 and the low word 0xDEF0 let the Byte and Integer return types show that they
// keep only the low bits.
intptr_t Wide() { return intptr_t(0x123456789ABCDEF0); }
float Quarter() { return 0.25f; }
double Third() { return 1.0 / 3.0; }
// Leaves ENOENT in errno, so LastError can be compared with a known code.
intptr_t SetsErrno() {
    errno = ENOENT;
    return 0;
}

// Expects `call` to raise the caller's error `number` from `operation`.
template <typename Call>
void ExpectError(Call call, int32_t number, const std::string& operation, const std::string& description) {
    try {
        call();
        // Only reached when the call returned normally. An exception of any other type escapes
        // ExpectError and fails the test that way.
        ADD_FAILURE() << "no error raised";
    } catch (const ImageError& error) {
        EXPECT_EQ(error.number(), number);
        EXPECT_EQ(error.source(), "cCdeclCaller." + operation);
        EXPECT_EQ(std::string(error.what()), description);
    }
}

class CdeclCallerTest : public ::testing::Test {
protected:
    // Clears the zlib absence flag after every test, so a library marked missing cannot leak into
    // the next test.
    void TearDown() override { platform::SetLibraryAbsentForTesting(kZlib, false); }
    // A fresh caller for each test, so its cached library and function start empty.
    cCdeclCaller caller;
};

TEST_F(CdeclCallerTest, CallsZlibExportsByNameAndKeepsTheLibraryAcrossCase) {
    const auto crc = [&](const std::string& dll, const std::string& fn) {
        // zlib's crc32 takes the starting CRC (0), the buffer address and its length.
        return caller.CallFunc(dll, ReturnTypes::Long, fn, {0, Address(kCheckText), intptr_t(std::strlen(kCheckText))});
    };
    EXPECT_EQ(std::get<int32_t>(crc(kZlib, "crc32")), int32_t(0xCBF43926));
    // Another spelling of the same library keeps it; the export name is exact.
    EXPECT_EQ(std::get<int32_t>(crc("ZLIB1.DLL", "crc32")), int32_t(0xCBF43926));
    // Export lookup is case-sensitive, and a "#2" name is not resolved as an ordinal. Both fail
    // even though the library itself loaded.
    ExpectError([&] { crc(kZlib, "CRC32"); }, CallerErrors::FunctionNotFound, "CallFunc", "Function not found");
    ExpectError([&] { crc(kZlib, "#2"); }, CallerErrors::FunctionNotFound, "CallFunc", "Function not found");
    EXPECT_EQ(caller.LastError(), 0);
}

TEST_F(CdeclCallerTest, MissingLibraryRaisesAndKeepsTheCache) {
    // A zero-length buffer gives CRC 0; this call loads zlib and caches it.
    EXPECT_EQ(std::get<int32_t>(caller.CallFunc(kZlib, ReturnTypes::Long, "crc32", {0, 0, 0})), 0);
    ExpectError(
        [&] {
            caller.CallFunc("zlib.dll", ReturnTypes::Long, "crc32", {0, 0, 0});
        },
        CallerErrors::DllFailedLoad, "CallFunc", "DLL failed load");
    // A failed load of another library leaves the cached zlib usable.
    EXPECT_EQ(std::get<int32_t>(caller.CallFunc(kZlib, ReturnTypes::Long, "crc32", {0, Address(kCheckText), 9})),
              int32_t(0xCBF43926));
}

TEST_F(CdeclCallerTest, AFailedLookUpInANewLibraryNeverReachesTheOldExport) {
    // Registers an in-process library that exports only FortyTwo.
    platform::RegisterBuiltinLibrary("callertest.dll", {{"FortyTwo", Fn(FortyTwo)}});
    caller.CallFunc(kZlib, ReturnTypes::Long, "crc32", {0, 0, 0});
    // The second attempt runs after the new library is already cached, and it must still fail
    // rather than reuse zlib's crc32.
    for (int attempt = 0; attempt < 2; ++attempt)
        ExpectError(
            [&] {
                caller.CallFunc("callertest.dll", ReturnTypes::Long, "crc32", {0, 0, 0});
            },
            CallerErrors::FunctionNotFound, "CallFunc", "Function not found");
    EXPECT_EQ(std::get<int32_t>(caller.CallFunc("callertest.dll", ReturnTypes::Long, "FortyTwo", {})), 42);
}

TEST_F(CdeclCallerTest, ArgumentCountLimits) {
    std::vector<intptr_t> args(16);
    std::iota(args.begin(), args.end(), 1);
    // Sixteen arguments is the most CallPointer accepts. Sum16 gives 1 + 4 + 117 + 1600 with
    // arguments 1..16.
    EXPECT_EQ(std::get<int32_t>(caller.CallPointer(ReturnTypes::Long, Fn(Sum16), args)), 1 + 4 + 117 + 1600);
    args.push_back(17);
    ExpectError([&] { caller.CallPointer(ReturnTypes::Long, Fn(Sum16), args); }, CallerErrors::TooManyParametersPointer,
                "CallPointer", "Too many parameters");
    // CallFunc refuses the same count under its own error number.
    ExpectError([&] { caller.CallFunc(kZlib, ReturnTypes::Long, "crc32", args); }, CallerErrors::TooManyParametersFunc,
                "CallFunc", "Too many parameters");
    // A call with no arguments.
    EXPECT_EQ(std::get<int32_t>(caller.CallPointer(ReturnTypes::Long, Fn(FortyTwo), {})), 42);
}

TEST_F(CdeclCallerTest, ReturnTypesShapeTheResult) {
    // Byte keeps the low 8 bits and Integer the low 16 bits as signed. Currency keeps all 64 bits,
    // and Sub discards the value and yields monostate.
    EXPECT_EQ(std::get<uint8_t>(caller.CallPointer(ReturnTypes::Byte, Fn(Wide), {})), 0xF0);
    EXPECT_EQ(std::get<int16_t>(caller.CallPointer(ReturnTypes::Integer, Fn(Wide), {})), int16_t(0xDEF0));
    EXPECT_EQ(std::get<int32_t>(caller.CallPointer(ReturnTypes::Long, Fn(AllOnes), {})), -1);
    EXPECT_EQ(std::get<int64_t>(caller.CallPointer(ReturnTypes::Currency, Fn(Wide), {})), int64_t(0x123456789ABCDEF0));
    EXPECT_EQ(std::get<float>(caller.CallPointer(ReturnTypes::Single, Fn(Quarter), {})), 0.25f);
    EXPECT_EQ(std::get<double>(caller.CallPointer(ReturnTypes::Double, Fn(Third), {})), 1.0 / 3.0);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(caller.CallPointer(ReturnTypes::Sub, Fn(FortyTwo), {})));
}

TEST_F(CdeclCallerTest, UnknownReturnTypeCallsNothing) {
    calls = 0;
    // Codes 7 and -1 are rejected in CallCommon. The count stays 0, so the check runs before the
    // target is called.
    for (int32_t code : {7, -1})
        ExpectError([&] { caller.CallPointer(code, Fn(CountCall), {}); }, CallerErrors::UnknownReturnType, "CallCommon",
                    "Unknown return type");
    EXPECT_EQ(calls, 0);
}

TEST_F(CdeclCallerTest, LastErrorIsTheErrorCodeTheTargetLeft) {
    caller.CallPointer(ReturnTypes::Long, Fn(SetsErrno), {});
    EXPECT_EQ(caller.LastError(), ENOENT);
    // FortyTwo never touches errno, so the zero read after it shows that the last error is not
    // carried over from the earlier call.
    caller.CallPointer(ReturnTypes::Long, Fn(FortyTwo), {});
    EXPECT_EQ(caller.LastError(), 0);
}

TEST_F(CdeclCallerTest, FastCallFillsTheSecondArgumentWithZero) {
    // With FastCall on, a missing second argument arrives as 0, while a given one passes through
    // unchanged.
    caller.FastCall(true);
    EXPECT_TRUE(caller.FastCall());
    EXPECT_EQ(std::get<int32_t>(caller.CallPointer(ReturnTypes::Long, Fn(Second), {5})), 0);
    EXPECT_EQ(std::get<int32_t>(caller.CallPointer(ReturnTypes::Long, Fn(Second), {5, 9})), 9);
}

TEST_F(CdeclCallerTest, CallPointerMakesTheNextCallFuncLookUpAgain) {
    caller.CallFunc(kZlib, ReturnTypes::Long, "crc32", {0, 0, 0});
    // A pointer call between two CallFunc calls must not leave the second CallFunc using FortyTwo.
    // That second call has to look crc32 up again.
    caller.CallPointer(ReturnTypes::Long, Fn(FortyTwo), {});
    EXPECT_EQ(std::get<int32_t>(caller.CallFunc(kZlib, ReturnTypes::Long, "crc32", {0, Address(kCheckText), 9})),
              int32_t(0xCBF43926));
}

TEST_F(CdeclCallerTest, CdeclCallbacksForwardToTheRoutine) {
    using Two = intptr_t (*)(intptr_t, intptr_t);
    // Builds the thunk for slot 60 with two parameters. Subtract(10, 3) = 7 shows the arguments
    // keep their order.
    void* first = caller.CallbackCdecl(Fn(Subtract), 2, 60);
    EXPECT_EQ(reinterpret_cast<Two>(first)(10, 3), 7);
    // Building the same slot again keeps its address and replaces the routine.
    void* again = caller.CallbackCdecl(Fn(Multiply), 2, 60);
    EXPECT_EQ(again, first);
    EXPECT_EQ(reinterpret_cast<Two>(again)(10, 3), 30);
    // A routine with no parameters in slot 1 also forwards its result.
    void* none = caller.CallbackCdecl(Fn(FortyTwo), 0, 1);
    EXPECT_EQ(reinterpret_cast<intptr_t (*)()>(none)(), 42);

    // Slots 0 and 61 are rejected, and so are parameter counts of 61 and -1; slots 1 and 60 and
    // counts 0 and 2 were accepted above.
    for (auto [params, index] : {std::pair{2, 0}, {2, 61}, {61, 1}, {-1, 0}})
        ExpectError([&] { caller.CallbackCdecl(Fn(Subtract), params, index); }, CallerErrors::InvalidParameterCdecl,
                    "CallbackCdecl", "Invalid parameter");
}

// A callback target whose methods are static functions receiving the object, the argument array
// and a result slot to fill. Its table's first entry is null.
class Accumulator : public CallbackObject {
public:
    std::span<const Method> MethodTable() const override { return table_; }
    intptr_t total = 0;

private:
    static void Add(CallbackObject& self, const intptr_t* args, intptr_t& result) {
        auto& me = static_cast<Accumulator&>(self);
        me.total += args[0] + args[1];
        result = me.total;
    }
    static void Reset(CallbackObject& self, const intptr_t*, intptr_t& result) {
        static_cast<Accumulator&>(self).total = 0;
        result = -1;
    }
    const std::array<Method, 3> table_ = {nullptr, Add, Reset};
};

TEST_F(CdeclCallerTest, ObjectCallbacksForwardToTheMethodCountedFromTheLast) {
    Accumulator target;
    using Two = intptr_t (*)(intptr_t, intptr_t);
    // The fourth argument counts methods back from the table's end: 2 reaches Add and 1 reaches
    // Reset. The last argument picks the thunk slot.
    auto add = reinterpret_cast<Two>(caller.CallbackObj(1, target, 2, 2, true, 5));
    auto reset = reinterpret_cast<Two>(caller.CallbackObj(1, target, 2, 1, false, 6));
    // Add keeps a running total: 2+3 gives 5, then 1+1 gives 7. Reset sets it to 0 and returns -1.
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(add(1, 1), 7);
    EXPECT_EQ(reset(0, 0), -1);
    EXPECT_EQ(target.total, 0);

    ExpectError([&] { caller.CallbackObj(1, target, 2, 1, true, 0); }, CallerErrors::InvalidParameterObj, "CallbackObj",
                "Invalid parameter");
    // Counting back 3 lands on the null first entry and reports OrdinalNotFound, while slot 0 is
    // an invalid parameter.
    ExpectError([&] { caller.CallbackObj(1, target, 2, 3, true, 1); }, CallerErrors::OrdinalNotFound, "CallbackObj",
                "Ordinal not found");
}

} // namespace
