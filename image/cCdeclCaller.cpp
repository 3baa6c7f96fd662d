/*
 * Calls native functions through libffi. CallFunc loads a library by name and keeps it, with the
 * export it looked up, until a different name is asked for; CallPointer calls an address it is
 * given. Both pass up to kMaxParams pointer-sized integers through CallCommon, which chooses the
 * result type from a return-type code and narrows the result. Callback slots give out libffi
 * closure code that forwards to a routine or to an object's method. Failures raise ImageError with
 * a source naming the operation.
 */
#include "image/cCdeclCaller.h"

#include "image/ImageError.h"
#include "platform/ascii_case.h"

#include <ffi.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

using namespace platform;

namespace {

constexpr int32_t kInvalidProcedureCall = 5;
constexpr int32_t kTypeMismatch = 13;

[[noreturn]] void Raise(int32_t number, const char* operation, const std::string& description) {
    throw ImageError(number, description, std::string("cCdeclCaller.") + operation);
}

// Every argument is a signed integer of pointer width, 64 bits on a 64-bit build.
ffi_type* PointerSizedType() { return sizeof(intptr_t) == 8 ? &ffi_type_sint64 : &ffi_type_sint32; }

// The result type the call is made with: integer codes read the whole
// integer register and keep the low bits the code names.
ffi_type* ResultTypeOf(int32_t returnType) {
    switch (returnType) {
    case ReturnTypes::Single: return &ffi_type_float;
    case ReturnTypes::Double: return &ffi_type_double;
    case ReturnTypes::Sub: return &ffi_type_void;
    // Every other code reads a signed 64-bit result, which CallCommon then narrows to the code's
    // width.
    default: return &ffi_type_sint64;
    }
}

} // namespace

// One libffi closure with its own call interface; the slot's address is the closure's user data,
// and holding the slot through a unique_ptr keeps that address fixed.
struct cCdeclCaller::CallbackSlot {
    ffi_closure* closure = nullptr;
    void* code = nullptr;
    ffi_cif cif{};
    std::array<ffi_type*, kMaxCallbackParams> argTypes{};
    int32_t params = 0;
    FARPROC routine = nullptr;
    CallbackObject* object = nullptr;
    CallbackObject::Method method = nullptr;

    ~CallbackSlot() {
        if (closure) ffi_closure_free(closure);
    }

    // Copies each argument as an intptr_t, then calls the object's method, which writes its answer
    // through a reference, or calls the routine again with the closure's own cif and the copied
    // values; the answer returns through the ffi_arg result.
    static void Forward(ffi_cif* cif, void* result, void** args, void* user) {
        auto* slot = static_cast<CallbackSlot*>(user);
        std::array<intptr_t, kMaxCallbackParams> values{};
        for (int32_t i = 0; i < slot->params; ++i) values[size_t(i)] = *static_cast<intptr_t*>(args[i]);
        intptr_t answer = 0;
        if (slot->method) {
            slot->method(*slot->object, values.data(), answer);
        } else {
            std::array<void*, kMaxCallbackParams> argPointers{};
            for (int32_t i = 0; i < slot->params; ++i) argPointers[size_t(i)] = &values[size_t(i)];
            ffi_arg routineResult = 0;
            ffi_call(cif, FFI_FN(slot->routine), &routineResult, argPointers.data());
            answer = intptr_t(routineResult);
        }
        *static_cast<ffi_arg*>(result) = ffi_arg(answer);
    }
};

cCdeclCaller::cCdeclCaller() = default;

cCdeclCaller::~cCdeclCaller() {
    if (library_) FreeLibrary(library_);
}

// The reset leaves unused slots at 0; both callers check the count against kMaxParams before
// filling.
void cCdeclCaller::FillBlock(ParameterBlock& block, std::span<const intptr_t> params) {
    block = ParameterBlock();
    std::copy(params.begin(), params.end(), block.slots.begin());
    block.count = int32_t(params.size());
}

void cCdeclCaller::ForgetFunction() {
    functionName_.clear();
    target_ = nullptr;
}

void cCdeclCaller::LookUpFunction(const std::string& strFunction) {
    FARPROC address = nullptr;
    // '#' and decimal digits name an export by ordinal, as in "#12"; "#", "#12a" or "# 5" raise
    // Type mismatch.
    if (!strFunction.empty() && strFunction[0] == '#') {
        int32_t ordinal = 0;
        const char* first = strFunction.data() + 1;
        const char* last = strFunction.data() + strFunction.size();
        const auto [end, error] = std::from_chars(first, last, ordinal);
        if (error != std::errc() || end != last || first == last) {
            ForgetFunction();
            throw ImageError(kTypeMismatch, "Type mismatch");
        }
        // Ordinals outside 1..65535, such as "#0" or "#70000", leave the address null and end as
        // Function not found.
        if (ordinal >= 1 && ordinal <= 65535) address = GetProcAddressByOrdinal(library_, uint16_t(ordinal));
    } else if (strFunction.empty()) {
        ForgetFunction();
        throw ImageError(kInvalidProcedureCall, "Invalid procedure call or argument");
    } else {
        address = GetProcAddress(library_, strFunction);
    }
    if (!address) {
        // Never keep aiming at an export that may belong to a library since released.
        ForgetFunction();
        Raise(CallerErrors::FunctionNotFound, "CallFunc", "Function not found");
    }
    target_ = address;
    functionName_ = strFunction;
}

CallResult cCdeclCaller::CallFunc(const std::string& strDLL, int32_t ReturnType, const std::string& strFunction,
                                  std::span<const intptr_t> ParamLongs) {
    bool libraryIsNew = false;
    // Names compare ignoring ASCII case, so "Foo.dll" and "FOO.DLL" reuse the loaded library; the
    // new library is loaded before the old one is freed, so a failed load leaves the previous
    // library and its export in place.
    if (!library_ || !platform::EqualIgnoringAsciiCase(strDLL, libraryName_)) {
        HMODULE loaded = LoadLibraryA(strDLL);
        if (!loaded) Raise(CallerErrors::DllFailedLoad, "CallFunc", "DLL failed load");
        if (library_) FreeLibrary(library_);
        library_ = loaded;
        libraryName_ = strDLL;
        ForgetFunction();
        libraryIsNew = true;
    }
    // Looks up again after a library change, after CallPointer cleared the name, or for a
    // different name; this name comparison is case-sensitive.
    if (libraryIsNew || !target_ || strFunction != functionName_) LookUpFunction(strFunction);
    if (ParamLongs.size() > size_t(kMaxParams))
        Raise(CallerErrors::TooManyParametersFunc, "CallFunc", "Too many parameters");
    ParameterBlock block;
    FillBlock(block, ParamLongs);
    return CallCommon(ReturnType, block);
}

CallResult cCdeclCaller::CallPointer(int32_t ReturnType, FARPROC fnAddress, std::span<const intptr_t> ParamLongs) {
    if (ParamLongs.size() > size_t(kMaxParams))
        Raise(CallerErrors::TooManyParametersPointer, "CallPointer", "Too many parameters");
    ParameterBlock block;
    FillBlock(block, ParamLongs);
    // The next CallFunc looks its export up again, even under the same name.
    functionName_.clear();
    target_ = fnAddress;
    return CallCommon(ReturnType, block);
}

CallResult cCdeclCaller::CallCommon(int32_t ReturnType, const ParameterBlock& block) {
    if (ReturnType < ReturnTypes::Byte || ReturnType > ReturnTypes::Sub)
        Raise(CallerErrors::UnknownReturnType, "CallCommon", "Unknown return type");

    // Fast call fills the first two argument registers even when fewer
    // arguments are given; the block's unused slots hold 0.
    const int32_t count = fastCall_ ? std::max(block.count, 2) : block.count;
    std::array<ffi_type*, kMaxParams> types{};
    std::array<void*, kMaxParams> values{};
    for (int32_t i = 0; i < count; ++i) {
        types[size_t(i)] = PointerSizedType();
        values[size_t(i)] = const_cast<intptr_t*>(&block.slots[size_t(i)]);
    }
    ffi_cif cif;
    // A failed preparation is reported as an unknown return type.
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(count), ResultTypeOf(ReturnType), types.data()) != FFI_OK)
        Raise(CallerErrors::UnknownReturnType, "CallCommon", "Unknown return type");

    union {
        ffi_arg integer;
        float single;
        double real;
    } raw{};
    // Clearing errno first lets lastError_ reflect the called function rather than an earlier
    // error.
    errno = 0;
    ffi_call(&cif, FFI_FN(target_), &raw, values.data());
    lastError_ = errno;

    // Integer codes keep the low bits of the register: a raw 0x1FF is 255 as Byte, and 0xFFFF as
    // Integer is -1; Sub and any other code in range give an empty result.
    switch (ReturnType) {
    case ReturnTypes::Byte: return uint8_t(raw.integer);
    case ReturnTypes::Integer: return int16_t(uint16_t(raw.integer));
    case ReturnTypes::Long: return int32_t(uint32_t(raw.integer));
    case ReturnTypes::Currency: return int64_t(raw.integer);
    case ReturnTypes::Single: return raw.single;
    case ReturnTypes::Double: return raw.real;
    default: return std::monostate();
    }
}

// Indices count from 1 and a negative count is an Overflow. The closure is allocated once per slot
// and reused; each preparation clears routine, object and method before the caller sets one of
// them.
cCdeclCaller::CallbackSlot& cCdeclCaller::PrepareSlot(int32_t nIndex, int32_t nParams, int32_t invalid,
                                                      const char* operation) {
    if (nIndex < 1 || nIndex > kCallbackSlots || nParams > kMaxCallbackParams)
        Raise(invalid, operation, "Invalid parameter");
    if (nParams < 0) throw ImageError(ImageError::Overflow, "Overflow");

    std::unique_ptr<CallbackSlot>& holder = callbacks_[size_t(nIndex - 1)];
    if (!holder) {
        auto slot = std::make_unique<CallbackSlot>();
        slot->closure = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &slot->code));
        if (!slot->closure) Raise(invalid, operation, "Out of memory");
        holder = std::move(slot);
    }
    CallbackSlot& slot = *holder;
    slot.params = nParams;
    slot.routine = nullptr;
    slot.object = nullptr;
    slot.method = nullptr;
    for (int32_t i = 0; i < nParams; ++i) slot.argTypes[size_t(i)] = PointerSizedType();
    // Forward receives the slot as user data, and the slot's code address is what the callers hand
    // out.
    if (ffi_prep_cif(&slot.cif, FFI_DEFAULT_ABI, unsigned(nParams), PointerSizedType(), slot.argTypes.data()) !=
            FFI_OK ||
        ffi_prep_closure_loc(slot.closure, &slot.cif, &CallbackSlot::Forward, &slot, slot.code) != FFI_OK)
        Raise(invalid, operation, "Invalid parameter");
    return slot;
}

void* cCdeclCaller::CallbackCdecl(FARPROC nModFuncAddr, int32_t nParams, int32_t nIndex) {
    CallbackSlot& slot = PrepareSlot(nIndex, nParams, CallerErrors::InvalidParameterCdecl, "CallbackCdecl");
    slot.routine = nModFuncAddr;
    return slot.code;
}

void* cCdeclCaller::CallbackObj(int32_t objType, CallbackObject& objCallback, int32_t nParams, int32_t nOrdinal,
                                bool /*bCDECL*/, int32_t nIndex) {
    constexpr size_t kScanLimit = 511;
    const std::span<const CallbackObject::Method> table = objCallback.MethodTable();
    if (nIndex < 1 || nIndex > kCallbackSlots || nParams > kMaxCallbackParams)
        Raise(CallerErrors::InvalidParameterObj, "CallbackObj", "Invalid parameter");
    // The scan ends at the first empty entry or at the table's end.
    const size_t first = objType < 0 ? table.size() : size_t(objType);
    size_t end = first;
    while (end < table.size() && table[end] && end - first < kScanLimit) ++end;
    // Ordinals count back from the end of the run of non-empty entries: with entries 3, 4 and 5
    // filled and first = 3, end is 6, so ordinal 1 picks entry 5 and ordinal 3 picks entry 3.
    if (end - first >= kScanLimit || first >= table.size() || nOrdinal < 1 || size_t(nOrdinal) > end - first)
        Raise(CallerErrors::OrdinalNotFound, "CallbackObj", "Ordinal not found");

    CallbackSlot& slot = PrepareSlot(nIndex, nParams, CallerErrors::InvalidParameterObj, "CallbackObj");
    // The object is kept by address, and Forward calls its method through that pointer whenever
    // the slot's code runs.
    slot.object = &objCallback;
    slot.method = table[end - size_t(nOrdinal)];
    return slot.code;
}
