// Calls functions a library exports by name, known only at run time (above
// all zlib's crc32 and uncompress), and builds callback addresses that a
// library can call and that forward to a routine or to an object's method.
//
// Arguments and results are pointer-sized on this machine. Failures are
// raised as ImageError with the numbers below and the source
// "cCdeclCaller." plus the name of the raising operation.
#pragma once

#include "platform/kernel/dynlib.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <variant>

// The result of a call, typed by its return type code: 0 byte, 1 16-bit,
// 2 32-bit, 3 64-bit (the raw bits), 4 single, 5 double, 6 nothing.
using CallResult = std::variant<std::monostate, uint8_t, int16_t, int32_t, int64_t, float, double>;

namespace ReturnTypes {
constexpr int32_t Byte = 0;
constexpr int32_t Integer = 1;
constexpr int32_t Long = 2;
constexpr int32_t Currency = 3;
constexpr int32_t Single = 4;
constexpr int32_t Double = 5;
constexpr int32_t Sub = 6;
} // namespace ReturnTypes

namespace CallerErrors {
constexpr int32_t DllFailedLoad = int32_t(0x80040000);
constexpr int32_t FunctionNotFound = int32_t(0x80040001);
constexpr int32_t TooManyParametersFunc = int32_t(0x80040002);
constexpr int32_t TooManyParametersPointer = int32_t(0x80040003);
constexpr int32_t UnknownReturnType = int32_t(0x80040004);
constexpr int32_t InvalidParameterCdecl = int32_t(0x80040005);
constexpr int32_t InvalidParameterObj = int32_t(0x80040006);
constexpr int32_t OrdinalNotFound = int32_t(0x80040007);
} // namespace CallerErrors

// An object whose methods a callback can forward to. Its method table lists
// the methods in declaration order; a method gets the object, the caller's
// arguments and the place for its result.
class CallbackObject {
public:
    using Method = void (*)(CallbackObject& self, const intptr_t* args, intptr_t& result);
    virtual ~CallbackObject() = default;
    virtual std::span<const Method> MethodTable() const = 0;
};

class cCdeclCaller {
public:
    static constexpr int32_t kMaxParams = 16;
    static constexpr int32_t kCallbackSlots = 60;
    static constexpr int32_t kMaxCallbackParams = 60;

    cCdeclCaller();
    ~cCdeclCaller();
    cCdeclCaller(const cCdeclCaller&) = delete;
    cCdeclCaller& operator=(const cCdeclCaller&) = delete;

    // With FastCall the second argument register is always filled: a call
    // with one argument passes 0 as the second.
    bool FastCall() const { return fastCall_; }
    void FastCall(bool bValue) { fastCall_ = bValue; }
    // The thread's error code (errno) right after the most recent call.
    int32_t LastError() const { return lastError_; }

    // `strFunction` is an export name, or "#" and a decimal ordinal.
    CallResult CallFunc(const std::string& strDLL, int32_t ReturnType, const std::string& strFunction,
                        std::span<const intptr_t> ParamLongs);
    CallResult CallFunc(const std::string& strDLL, int32_t ReturnType, const std::string& strFunction,
                        std::initializer_list<intptr_t> ParamLongs) {
        return CallFunc(strDLL, ReturnType, strFunction,
                        std::span<const intptr_t>(ParamLongs.begin(), ParamLongs.size()));
    }
    CallResult CallPointer(int32_t ReturnType, platform::FARPROC fnAddress, std::span<const intptr_t> ParamLongs);
    CallResult CallPointer(int32_t ReturnType, platform::FARPROC fnAddress,
                           std::initializer_list<intptr_t> ParamLongs) {
        return CallPointer(ReturnType, fnAddress, std::span<const intptr_t>(ParamLongs.begin(), ParamLongs.size()));
    }

    // The address of callback slot `nIndex` (1 to 60), forwarding calls with
    // `nParams` pointer-sized arguments to the routine at `nModFuncAddr`,
    // whose result is handed back. A slot built again keeps its address.
    void* CallbackCdecl(platform::FARPROC nModFuncAddr, int32_t nParams, int32_t nIndex);
    // As CallbackCdecl, forwarding to a method of `objCallback`: the table is
    // scanned from entry `objType` to its end, and `nOrdinal` counts back
    // from the last entry (1 is the last). The caller keeps the object alive
    // while the callback may be called. `bCDECL` names the caller's stack
    // convention; this machine has one, so both values build the same slot.
    void* CallbackObj(int32_t objType, CallbackObject& objCallback, int32_t nParams, int32_t nOrdinal, bool bCDECL,
                      int32_t nIndex);

private:
    struct CallbackSlot;
    struct ParameterBlock {
        int32_t count = 0;
        std::array<intptr_t, kMaxParams> slots{};
    };

    static void FillBlock(ParameterBlock& block, std::span<const intptr_t> params);
    CallResult CallCommon(int32_t ReturnType, const ParameterBlock& block);
    void LookUpFunction(const std::string& strFunction);
    void ForgetFunction();
    CallbackSlot& PrepareSlot(int32_t nIndex, int32_t nParams, int32_t invalid, const char* operation);

    bool fastCall_ = false;
    int32_t lastError_ = 0;
    platform::HMODULE library_ = nullptr;
    std::string libraryName_;
    std::string functionName_;
    platform::FARPROC target_ = nullptr;
    std::array<std::unique_ptr<CallbackSlot>, kCallbackSlots> callbacks_;
};
