#pragma once
// Property lists: what a plug-in file says about each effect it offers, read from the JSON file beside the
// library ("name.tarl.json" beside "name.so") without loading the library.

#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Base/WideString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ML {

/// A four-character code as a number, the first character in the most significant byte: 'eFKT' is 0x65464B54.
constexpr uint32_t FourCharCode(const char (&inCode)[5])
{
    return uint32_t(uint8_t(inCode[0])) << 24 | uint32_t(uint8_t(inCode[1])) << 16 | uint32_t(uint8_t(inCode[2])) << 8 |
           uint32_t(uint8_t(inCode[3]));
}

/// The kind of the property lists of effect plug-ins.
inline constexpr uint32_t kTaRLKind_Effect = FourCharCode("eFKT");

/// Results of the property-list queries.
enum : int32_t
{
    kTaRLResult_Success = 0,
    kTaRLResult_NoFilterInfo = int32_t(0xA0130001), ///< the list holds no filter description
    kTaRLResult_NoSuchParam = int32_t(0xA0130002),  ///< the parameter index is outside the description
    kTaRLResult_Damaged = int32_t(0xA0130003),      ///< the property lists are missing or cannot be read
};

/// The filter description of a legacy plug-in's property list. Plug-in support fills it; callers read it.
struct TaRLFilterInfo
{
    uint32_t mVersion;    ///< the list's version
    uint32_t mAPIVersion; ///< the plug-in interface version the list declares
    uint32_t mKind;       ///< the list's kind code
    uint32_t mFlags;      ///< the filter's flags word
    uint32_t mNumParams;  ///< the number of parameter descriptions
};
static_assert(sizeof(TaRLFilterInfo) == 20);

inline constexpr size_t kTaRLParamNameBytes = 32;

/// One parameter description of a legacy plug-in's property list, packed as the legacy records are.
struct [[gnu::packed]] TaRLParamDescription
{
    char mName[kTaRLParamNameBytes]; ///< zero-terminated text in the system code page, or a "$$$/" key
    uint32_t mReserved;              ///< zero
    int32_t mDataType;
    int32_t mUIType;
    double mValidMin;
    double mValidMax;
    double mSliderMin;
    double mSliderMax;
    uint32_t mFlags;
    uint32_t mOpaqueSize; ///< byte count of an opaque value
};
static_assert(sizeof(TaRLParamDescription) == 84);
static_assert(offsetof(TaRLParamDescription, mDataType) == 36);
static_assert(offsetof(TaRLParamDescription, mValidMin) == 44);
static_assert(offsetof(TaRLParamDescription, mFlags) == 76);
static_assert(offsetof(TaRLParamDescription, mOpaqueSize) == 80);

/// What a property list of a meta-plug-in library says of the one plug-in inside it that it describes.
struct TaRLMetaPlugin
{
    int32_t mType = 0;                            ///< the plug-in type, whose handler makes its module
    zumcore::utility::WideString mEntryPointName; ///< the library's export that serves the plug-in
    uint32_t mArgument = 0;                       ///< handed back to the entry with every call
};

/// One property list of a plug-in file. Its values never change once read, so every query may come from any
/// thread.
struct ITaRL : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x2c75e97a, 0x3751, 0x427d, 0x8e, 0x36, 0xab,
                                                 0xa6,       0x85,   0x76,   0x20, 0x1b};

    /// The kind code, such as kTaRLKind_Effect. [any thread]
    virtual uint32_t GetKind() const = 0;
    /// True when the list describes nothing: it names no match name. Factories skip such lists. [any thread]
    virtual bool IsEmpty() const = 0;
    /// The entry point the list names; empty when it names none. [any thread]
    virtual zumcore::utility::WideString GetEntryPointName() const = 0;
    virtual int32_t GetVersion() const = 0;
    /// The effect-API version the list declares; 0 when it declares none. [any thread]
    virtual uint32_t GetAPIVersion() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual zumcore::utility::WideString GetTitle() const = 0;
    virtual zumcore::utility::ImmutableString GetMatchName() const = 0;
    virtual zumcore::utility::WideString GetCategory() const = 0;
    /// The path of the plug-in library the list belongs to. [any thread]
    virtual zumcore::utility::WideString GetFilePath() const = 0;

    /// The data of the property with the four-character key; false, with outData untouched, when the list has
    /// none. A text value is stored as a length byte and the characters. [any thread]
    virtual bool GetProperty(uint32_t inKey, std::vector<uint8_t>& outData) const = 0;
    /// The filter description; kTaRLResult_NoFilterInfo when the list holds none. [any thread]
    virtual int32_t GetFilterInfo(TaRLFilterInfo& outInfo) const = 0;
    /// The plug-in the list describes inside a meta-plug-in library; false, with outPlugin untouched, for a list
    /// of a plain plug-in library. [any thread]
    virtual bool GetMetaPlugin(TaRLMetaPlugin& outPlugin) const = 0;
    /// The description of parameter inIndex, counted from 0. [any thread]
    virtual int32_t GetParamDescription(uint32_t inIndex, TaRLParamDescription& outDescription) const = 0;
};

} // namespace ML
