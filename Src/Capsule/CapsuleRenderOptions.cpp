/*
 * Rebuilds render options from JSON, either from text or from a value already parsed.
 * RenderOptionsFromText parses, steps into the wrapper object if there is one, and hands the
 * result to RenderOptionsFromJSON. That function checks the application ID, reads the version, and
 * walks a table of keys, running the reader of each key that the version allows and the object
 * holds. Everything else keeps the default of a newly built options object.
 */
#include "Src/Capsule/CapsuleRenderOptions.h"

#include "Src/Capsule/CapsuleJSONValues.h"

#include <nlohmann/json.hpp>

#include <any>
#include <array>
#include <memory>
#include <stdexcept>

namespace ML::Capsule {

namespace {

using duolan::FXRenderOptions;
using zumcore::serialization::JSONValue;
using zumcore::serialization::ObjectHasProperty;

constexpr const char* kKeyWrapped = "SerializerWrappedObject";
constexpr const char* kKeyApplicationID = "applicationID";
constexpr const char* kKeyVersion = "version";

/// Reads one key into the options.
using KeyReader = void (*)(const JSONValue& inObject, const char* inKey, FXRenderOptions& ioOptions);

// One row of the key table. Supporting a new key means adding a row with the version that
// introduced it and a reader that calls the matching setter.
struct VersionedKey
{
    const char* mKey;
    // Inclusive: a text of exactly this version has the key read.
    int32_t mFirstVersion;
    KeyReader mRead;
};

// In the order the keys are read. A reader runs only when the key is there, so a missing key keeps the
// options' default, which is the value the format gives a missing key.
// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
const std::array<VersionedKey, 12> kVersionedKeys{{
    {"renderguidelayers", 1,
     [](const JSONValue& inObject, const char* inKey, FXRenderOptions& ioOptions) {
         ioOptions.SetRenderGuideLayers(DecodeBool(inObject, inKey));
     }},
    {"flatTovarinOptions", 2,
     [](const JSONValue& inObject, const char* inKey, FXRenderOptions& ioOptions) {
         ioOptions.SetFlatTovarinOptions(DecodeByteList(inObject, inKey));
     }},
    {"tovarinQuality", 3,
     [](const JSONValue& inObject, const char* inKey, FXRenderOptions& ioOptions) {
         ioOptions.SetTovarinQuality(DecodeInt32(inObject, inKey));
     }},
    {"capsuleparamvalues", 4,
     [](const JSONValue& inObject, const char* inKey, FXRenderOptions& ioOptions) {
         // The decoded values go into a new shared object, so the options do not depend on the
         // parsed JSON staying alive.
         ioOptions.SetCapsuleParamValues(
             std::make_shared<duolan::CapsuleParamValues>(DecodeCapsuleParamValues(inObject, inKey)));
     }},
    {"fieldType", 5,
     [](const JSONValue& inObject, const char* inKey, FXRenderOptions& ioOptions) {
         ioOptions.SetFieldType(DecodeUInt32(inObject, inKey));
     }},
    {"downSampleX", 6,
     [](const JSONValue& inObject, const char* inKey, FXRenderOptions& ioOptions) {
         ioOptions.SetDownSampleX(DecodeInt32(inObject, inKey));
     }},
    {"downSampleY", 6,
     [](const JSONValue& inObject, const char* inKey, FXRenderOptions& ioOptions) {
         ioOptions.SetDownSampleY(DecodeInt32(inObject, inKey));
     }},
    {"needsToPatchSourceForDownsample", 7,
     [](const JSONValue& inObject, const char* inKey, FXRenderOptions& ioOptions) {
         ioOptions.SetNeedsToPatchSourceForDownsample(DecodeBool(inObject, inKey));
     }},
    {"useFXLib", 8,
     [](const JSONValue& inObject, const char* inKey, FXRenderOptions& ioOptions) {
         ioOptions.SetUseFXLib(DecodeBool(inObject, inKey));
     }},
    {"stretchFactor", 10,
     [](const JSONValue& inObject, const char* inKey, FXRenderOptions& ioOptions) {
         ioOptions.SetStretchFactor(DecodeDouble(inObject, inKey));
     }},
    {"stretchOffset", 10,
     [](const JSONValue& inObject, const char* inKey, FXRenderOptions& ioOptions) {
         // The tick count is read as 64 unsigned bits and then taken as signed, so a negative
         // offset survives: all bits set becomes -1.
         ioOptions.SetStretchOffset(zummediatypes::TickTime(int64_t(DecodeUInt64(inObject, inKey))));
     }},
    {"enableMenaIndic", 11,
     [](const JSONValue& inObject, const char* inKey, FXRenderOptions& ioOptions) {
         ioOptions.SetEnableMenaIndic(DecodeBool(inObject, inKey));
     }},
}};

} // namespace

FXRenderOptions RenderOptionsFromText(std::u16string_view inText)
{
    const JSONValue parsed = zumcore::serialization::JSONParse(inText);
    // Pointed at, not copied: a copy recurses into every level of the value.
    const JSONValue* value = &parsed;
    // The pointer leads into the parsed value, which must therefore outlive the read at the end of
    // this function.
    if (const JSONValue* wrapped = zumcore::serialization::GetVariantInObject(parsed, kKeyWrapped))
        value = wrapped;
    // Covers both a parse that gave null and a wrapper that holds null. It has to come before
    // RenderOptionsFromJSON, which would report null as std::bad_any_cast instead.
    if (value->is_null())
        throw std::runtime_error("JSON not well-formed");
    return RenderOptionsFromJSON(*value);
}

FXRenderOptions RenderOptionsFromJSON(const JSONValue& inValue)
{
    if (!inValue.is_object())
        throw std::bad_any_cast();
    FXRenderOptions options;
    // A missing ID, or one that is not text, is compared as empty text and does not throw.
    if (DecodeString(inValue, kKeyApplicationID) != zumcore::utility::WidenAscii(FXRenderOptions::kApplicationID))
        return options;
    // A missing version reads as 0, below every first version in the table, so no key is read and
    // the defaults remain.
    const int32_t version = DecodeInt32(inValue, kKeyVersion);
    // With version 6, both downsample keys are read but "needsToPatchSourceForDownsample", from
    // version 7, is not. Since the version is tested before the reader runs, a value of the wrong
    // type under a later key cannot throw.
    for (const VersionedKey& key : kVersionedKeys)
        if (key.mFirstVersion <= version && ObjectHasProperty(inValue, key.mKey))
            key.mRead(inValue, key.mKey, options);
    return options;
}

} // namespace ML::Capsule
