// Result codes of the object model (HRESULTs), with the platform's numbers:
// negative means failure. AutomationError.h maps them to the numbers that a
// script sees.
#pragma once

#include <cstdint>

namespace automation {

using HRESULT = std::int32_t;

// Reinterprets the 32-bit pattern as signed, so any code with the top bit set, such as 0x80004005,
// becomes negative and counts as a failure.
constexpr HRESULT makeHresult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }
// Success is any non-negative value, so S_FALSE (1) succeeds just as S_OK does.
constexpr bool succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool failed(HRESULT hr) { return hr < 0; }
// A platform error code as a result code (facility 7).
constexpr HRESULT hresultFromWin32(std::uint32_t code) {
  // Keeps only the low 16 bits of the platform code and puts them under the failure bit with
  // facility 7. For example, code 5 gives 0x80070005, the same value as E_ACCESSDENIED. Code 0
  // stays S_OK rather than becoming a failure.
  return code == 0 ? 0 : makeHresult(0x80070000u | (code & 0xFFFF));
}

inline constexpr HRESULT S_OK = 0;
// A success code, so callers that test with succeeded() treat it like S_OK; only a direct
// comparison tells the two apart.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = makeHresult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = makeHresult(0x80004002);
inline constexpr HRESULT E_POINTER = makeHresult(0x80004003);
inline constexpr HRESULT E_FAIL = makeHresult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = makeHresult(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = makeHresult(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = makeHresult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = makeHresult(0x80070057);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = makeHresult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = makeHresult(0x80040111);
inline constexpr HRESULT REGDB_E_READREGDB = makeHresult(0x80040150);
inline constexpr HRESULT REGDB_E_WRITEREGDB = makeHresult(0x80040151);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = makeHresult(0x80040154);
inline constexpr HRESULT SELFREG_E_TYPELIB = makeHresult(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = makeHresult(0x80040201);
inline constexpr HRESULT CO_E_CLASSSTRING = makeHresult(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = makeHresult(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = makeHresult(0x800401F9);
// These two, like E_ACCESSDENIED, E_OUTOFMEMORY and E_INVALIDARG, have the facility-7 form that
// hresultFromWin32 produces.
inline constexpr HRESULT ERROR_MOD_NOT_FOUND_HRESULT = makeHresult(0x8007007E);
inline constexpr HRESULT ERROR_PROC_NOT_FOUND_HRESULT = makeHresult(0x8007007F);

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = makeHresult(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = makeHresult(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = makeHresult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = makeHresult(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = makeHresult(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = makeHresult(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = makeHresult(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = makeHresult(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = makeHresult(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = makeHresult(0x8002000B);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = makeHresult(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = makeHresult(0x8002000F);
inline constexpr HRESULT DISP_E_DIVBYZERO = makeHresult(0x80020012);

}  // namespace automation
