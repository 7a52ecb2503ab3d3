// Globally unique identifiers of classes and interfaces, and the result codes
// that every operation of the small COM returns.
#pragma once

#include <cstdint>
#include <string>

namespace ole {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
};

bool operator==(const Guid& a, const Guid& b);
inline bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }
bool operator<(const Guid& a, const Guid& b);

// "{0A3206D0-1916-11D3-A372-000000000000}": upper-case hex in braces.
std::string ToString(const Guid& id);
// Reads that form (either letter case); false when the text is not a GUID.
bool ParseGuid(const std::string& text, Guid& out);

inline constexpr Guid kNullGuid{};

// Operation results: zero or positive succeeds, negative fails.
using Result = int32_t;

constexpr Result FailureCode(uint32_t bits) { return static_cast<Result>(bits); }
constexpr bool Succeeded(Result r) { return r >= 0; }
constexpr bool Failed(Result r) { return r < 0; }

inline constexpr Result S_OK = 0;
inline constexpr Result S_FALSE = 1;
inline constexpr Result E_NOTIMPL = FailureCode(0x80004001u);
inline constexpr Result E_NOINTERFACE = FailureCode(0x80004002u);
inline constexpr Result E_POINTER = FailureCode(0x80004003u);
inline constexpr Result E_FAIL = FailureCode(0x80004005u);
inline constexpr Result E_OUTOFMEMORY = FailureCode(0x8007000Eu);
inline constexpr Result E_INVALIDARG = FailureCode(0x80070057u);
inline constexpr Result CLASS_E_CLASSNOTAVAILABLE = FailureCode(0x80040111u);
inline constexpr Result REGDB_E_CLASSNOTREG = FailureCode(0x80040154u);
inline constexpr Result DV_E_FORMATETC = FailureCode(0x80040064u);
inline constexpr Result STG_E_FILENOTFOUND = FailureCode(0x80030002u);
inline constexpr Result STG_E_INVALIDHEADER = FailureCode(0x800300FBu);
inline constexpr Result STG_E_ACCESSDENIED = FailureCode(0x80030005u);

}  // namespace ole
