/*
 * Turns the JSON file beside a plug-in library into property list objects and maps the paths of
 * the two files onto each other. ReadSidecar parses the text and calls ReadList for each array
 * entry, which pulls values through typed readers into a plain Values struct and then freezes that
 * in a TaRL. The readers return nothing for an absent key and throw BadValue for a wrong one, so
 * defaults cover omissions but not mistakes. BadValue stays within this code: ReadSidecar turns it
 * into an error text, and one wrong value refuses the whole file.
 */
#include "Platform/PluginLoader/Sidecar.h"

#include "Platform/System/Files.h"

#include <boost/nowide/utf/convert.hpp>
#include <nlohmann/json.hpp>

#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>

namespace ML {

using nlohmann::json;
using zumcore::utility::ImmutableString;
using zumcore::utility::WideString;

namespace {

// Converts UTF-8 to UTF-16. The result may have fewer units than the input has bytes, and a
// character beyond U+FFFF takes two units. Malformed sequences become the replacement character
// instead of failing.
WideString Widen(std::string_view inText)
{
    const std::u16string wide =
        boost::nowide::utf::convert_string<char16_t>(inText.data(), inText.data() + inText.size());
    return WideString(wide.begin(), wide.end());
}

/// A sidecar value of the wrong type or range; the message names the key.
struct BadValue : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Names a value for an error message by the zero-based position of its list: index 0 and key kind
// give: property list 0, "kind".
std::string Where(size_t inIndex, std::string_view inKey)
{
    return "property list " + std::to_string(inIndex) + ", \"" + std::string(inKey) + "\"";
}

/// The object whose values are being read: a property list, or an object within it. Messages name a value by
/// it, and are made only when a value is wrong, since a scan reads many lists.
struct Scope
{
    size_t mList = 0;
    std::string mPath; ///< empty for the list itself, else the path of the inner object with a closing "."

    // The ML:: is needed because this member hides the free function of the same name. With list
    // 2, path "params[3]." and key "name" the message names "params[3].name" in property list 2.
    std::string Where(std::string_view inKey) const { return ML::Where(mList, mPath + std::string(inKey)); }
};

// Gives nothing when the key is absent, and throws when the value is not an integer or does not
// fit. A null or a fraction such as 1.0 counts as a wrong value, not as an absent one.
template <class Integer>
std::optional<Integer> IntegerAt(const json& inObject, std::string_view inKey, const Scope& inScope)
{
    const auto found = inObject.find(inKey);
    if (found == inObject.end())
        return std::nullopt;
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each
    // branch compares within its own 64-bit type before narrowing. For int32_t, 2147483648 fails
    // the first test; for uint32_t, -1 fails the second, whose lower bound is then 0.
    if (found->is_number_unsigned())
    {
        const uint64_t value = found->get<uint64_t>();
        if (value <= uint64_t(std::numeric_limits<Integer>::max()))
            return Integer(value);
    }
    else if (found->is_number_integer())
    {
        const int64_t value = found->get<int64_t>();
        if (value >= int64_t(std::numeric_limits<Integer>::min()) &&
            value <= int64_t(std::numeric_limits<Integer>::max()))
            return Integer(value);
    }
    throw BadValue(inScope.Where(inKey) + " must be an integer that fits " +
                   (std::numeric_limits<Integer>::is_signed ? "a signed " : "an unsigned ") +
                   std::to_string(sizeof(Integer) * 8) + "-bit value");
}

std::optional<double> NumberAt(const json& inObject, std::string_view inKey, const Scope& inScope)
{
    const auto found = inObject.find(inKey);
    if (found == inObject.end())
        return std::nullopt;
    // Integers pass too and are converted, so a limit may be written as 1 or 1.0.
    if (!found->is_number())
        throw BadValue(inScope.Where(inKey) + " must be a number");
    return found->get<double>();
}

std::optional<std::string> TextAt(const json& inObject, std::string_view inKey, const Scope& inScope)
{
    const auto found = inObject.find(inKey);
    if (found == inObject.end())
        return std::nullopt;
    if (!found->is_string())
        throw BadValue(inScope.Where(inKey) + " must be a text");
    return found->get<std::string>();
}

// Packs four printable ASCII characters into one number, the first in the highest byte: "abcd"
// becomes 0x61626364. The length is counted in bytes, and a byte outside 0x20 to 0x7e, hence any
// non-ASCII character, is refused.
std::optional<uint32_t> FourCharCodeOf(std::string_view inText)
{
    if (inText.size() != 4)
        return std::nullopt;
    uint32_t code = 0;
    for (char c : inText)
    {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            return std::nullopt;
        code = code << 8 | uint8_t(c);
    }
    return code;
}

// One property list, fixed once built: the values are moved in by the constructor and held const,
// and the getters hand out copies. A lookup that fails leaves its out parameter untouched.
class TaRL final : public ITaRL
{
public:
    struct Values
    {
        uint32_t mKind = 0;
        ImmutableString mMatchName;
        WideString mTitle;
        WideString mCategory;
        WideString mEntryPointName;
        int32_t mVersion = 0;
        uint32_t mAPIVersion = 0;
        uint32_t mFlags = 0;
        WideString mFilePath;
        std::map<uint32_t, std::vector<uint8_t>> mProperties;
        // Set when the list has "filterInfo" or "params". While it is false, both GetFilterInfo
        // and GetParamDescription answer kTaRLResult_NoFilterInfo, whatever index is asked for.
        bool mHasFilterInfo = false;
        uint32_t mFilterFlags = 0;
        std::optional<TaRLMetaPlugin> mMetaPlugin;
        std::vector<TaRLParamDescription> mParams;
    };

    explicit TaRL(Values&& inValues) : mValues(std::move(inValues)) {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ITaRL>(this, inIID);
    }

    uint32_t GetKind() const override { return mValues.mKind; }
    // The match name alone decides: a list that has a kind and a title but no match name still
    // counts as empty.
    bool IsEmpty() const override { return mValues.mMatchName.IsEmpty(); }
    WideString GetEntryPointName() const override { return mValues.mEntryPointName; }
    int32_t GetVersion() const override { return mValues.mVersion; }
    uint32_t GetAPIVersion() const override { return mValues.mAPIVersion; }
    uint32_t GetFlags() const override { return mValues.mFlags; }
    WideString GetTitle() const override { return mValues.mTitle; }
    ImmutableString GetMatchName() const override { return mValues.mMatchName; }
    WideString GetCategory() const override { return mValues.mCategory; }
    WideString GetFilePath() const override { return mValues.mFilePath; }

    bool GetProperty(uint32_t inKey, std::vector<uint8_t>& outData) const override
    {
        const auto found = mValues.mProperties.find(inKey);
        if (found == mValues.mProperties.end())
            return false;
        outData = found->second;
        return true;
    }

    int32_t GetFilterInfo(TaRLFilterInfo& outInfo) const override
    {
        if (!mValues.mHasFilterInfo)
            return kTaRLResult_NoFilterInfo;
        // The version is signed in the list and unsigned here, so -1 is reported as 4294967295.
        outInfo = TaRLFilterInfo{uint32_t(mValues.mVersion), mValues.mAPIVersion, mValues.mKind, mValues.mFilterFlags,
                                 uint32_t(mValues.mParams.size())};
        return kTaRLResult_Success;
    }

    bool GetMetaPlugin(TaRLMetaPlugin& outPlugin) const override
    {
        if (!mValues.mMetaPlugin)
            return false;
        outPlugin = *mValues.mMetaPlugin;
        return true;
    }

    int32_t GetParamDescription(uint32_t inIndex, TaRLParamDescription& outDescription) const override
    {
        if (!mValues.mHasFilterInfo)
            return kTaRLResult_NoFilterInfo;
        if (inIndex >= mValues.mParams.size())
            return kTaRLResult_NoSuchParam;
        // Copies the record as raw bytes, so TaRLParamDescription must stay trivially copyable; a
        // string member, for example, would break this.
        std::memcpy(&outDescription, &mValues.mParams[inIndex], sizeof outDescription);
        return kTaRLResult_Success;
    }

private:
    const Values mValues;
};

TaRLParamDescription ReadParam(const json& inParam, size_t inList, size_t inIndex)
{
    const Scope scope{inList, "params[" + std::to_string(inIndex) + "]."};
    // Uses the free Where, since the scope's path ends in a "." that would be wrong when naming
    // the entry itself.
    if (!inParam.is_object())
        throw BadValue(Where(inList, "params[" + std::to_string(inIndex) + "]") + " must be an object");
    // Starts zeroed, because the copy of the name below brings no terminator of its own; the zero
    // after its last byte comes from here.
    TaRLParamDescription description{};
    const std::string name = TextAt(inParam, "name", scope).value_or("");
    // The record keeps a terminating zero within its field; a longer name would be cut, so it is refused.
    if (name.size() >= kTaRLParamNameBytes)
        throw BadValue(scope.Where("name") + " is longer than " + std::to_string(kTaRLParamNameBytes - 1) + " bytes");
    std::memcpy(description.mName, name.data(), name.size());
    description.mDataType = IntegerAt<int32_t>(inParam, "dataType", scope).value_or(0);
    description.mUIType = IntegerAt<int32_t>(inParam, "uiType", scope).value_or(0);
    description.mValidMin = NumberAt(inParam, "validMin", scope).value_or(0.0);
    description.mValidMax = NumberAt(inParam, "validMax", scope).value_or(0.0);
    description.mSliderMin = NumberAt(inParam, "sliderMin", scope).value_or(0.0);
    description.mSliderMax = NumberAt(inParam, "sliderMax", scope).value_or(0.0);
    description.mFlags = IntegerAt<uint32_t>(inParam, "flags", scope).value_or(0);
    description.mOpaqueSize = IntegerAt<uint32_t>(inParam, "opaqueSize", scope).value_or(0);
    return description;
}

// Accepts two notations. The text "Blur" becomes the five bytes 04 42 6c 75 72, while an array is
// taken as it stands, with no length byte added. An empty text therefore gives one zero byte and
// an empty array gives no data.
std::vector<uint8_t> ReadPropertyData(const json& inValue, const std::string& inWhere)
{
    std::vector<uint8_t> data;
    if (inValue.is_string())
    {
        // Texts are stored as the legacy resources store them: a length byte, then the characters.
        const std::string text = inValue.get<std::string>();
        if (text.size() > std::numeric_limits<uint8_t>::max())
            throw BadValue(inWhere + " is longer than 255 bytes");
        data.push_back(uint8_t(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return data;
    }
    if (!inValue.is_array())
        throw BadValue(inWhere + " must be a text or an array of bytes");
    for (const json& byte : inValue)
    {
        // The integer test comes first so that get is not reached for a text or a fraction. An
        // unsigned value too large for int64_t turns negative in the conversion and is refused by
        // the test against 0.
        if (!byte.is_number_integer() || byte.get<int64_t>() < 0 || byte.get<int64_t>() > 255)
            throw BadValue(inWhere + " must hold bytes from 0 to 255");
        data.push_back(uint8_t(byte.get<int64_t>()));
    }
    return data;
}

// Builds one list from its JSON object. "kind" is the one required key at this level; other absent
// keys fall back to empty texts, zeros or no entry. The object is made at the very end, so a throw
// on the way leaves nothing half built.
zumcore::classref::InterfaceRef<ITaRL> ReadList(const json& inList, size_t inIndex, const WideString& inFilePath)
{
    const auto where = [&] { return "property list " + std::to_string(inIndex); };
    if (!inList.is_object())
        throw BadValue(where() + " is not an object");
    const Scope scope{inIndex, {}};
    TaRL::Values values;
    const std::optional<std::string> kind = TextAt(inList, "kind", scope);
    if (!kind)
        throw BadValue(where() + " has no \"kind\"");
    const std::optional<uint32_t> code = FourCharCodeOf(*kind);
    if (!code)
        throw BadValue(Where(inIndex, "kind") + " must be four printable characters");
    values.mKind = *code;
    values.mMatchName = ImmutableString(TextAt(inList, "matchName", scope).value_or(""));
    values.mTitle = Widen(TextAt(inList, "title", scope).value_or(""));
    values.mCategory = Widen(TextAt(inList, "category", scope).value_or(""));
    values.mEntryPointName = Widen(TextAt(inList, "entryPoint", scope).value_or(""));
    values.mVersion = IntegerAt<int32_t>(inList, "version", scope).value_or(0);
    values.mAPIVersion = IntegerAt<uint32_t>(inList, "apiVersion", scope).value_or(0);
    values.mFlags = IntegerAt<uint32_t>(inList, "flags", scope).value_or(0);
    values.mFilePath = inFilePath;

    if (const auto properties = inList.find("properties"); properties != inList.end())
    {
        if (!properties->is_object())
            throw BadValue(Where(inIndex, "properties") + " must be an object");
        for (const auto& [key, value] : properties->items())
        {
            // Four-byte keys map one to one onto codes and the parsed object holds each key once,
            // so the assignment below does not overwrite an earlier property.
            const std::optional<uint32_t> propertyKey = FourCharCodeOf(key);
            if (!propertyKey)
                throw BadValue(Where(inIndex, "properties") + " key \"" + key + "\" is not four characters");
            values.mProperties[*propertyKey] = ReadPropertyData(value, Where(inIndex, "properties." + key));
        }
    }

    if (const auto meta = inList.find("metaPlugin"); meta != inList.end())
    {
        if (!meta->is_object())
            throw BadValue(Where(inIndex, "metaPlugin") + " must be an object");
        const Scope metaScope{inIndex, "metaPlugin."};
        TaRLMetaPlugin plugin;
        const std::optional<int32_t> type = IntegerAt<int32_t>(*meta, "type", metaScope);
        const std::optional<std::string> entry = TextAt(*meta, "entryPoint", metaScope);
        // Tests whether the type is present, not its value, so a type of 0 is accepted. An entry
        // point that is present but empty is refused like a missing one.
        if (!type || !entry || entry->empty())
            throw BadValue(Where(inIndex, "metaPlugin") + " needs a \"type\" and an \"entryPoint\"");
        plugin.mType = *type;
        plugin.mEntryPointName = Widen(*entry);
        plugin.mArgument = IntegerAt<uint32_t>(*meta, "argument", metaScope).value_or(0);
        values.mMetaPlugin = std::move(plugin);
    }

    const auto filterInfo = inList.find("filterInfo");
    const auto params = inList.find("params");
    // Either key is enough. A list with just "params": [] has filter info with zero flags and no
    // parameters, which differs from a list with neither key.
    values.mHasFilterInfo = filterInfo != inList.end() || params != inList.end();
    if (filterInfo != inList.end())
    {
        if (!filterInfo->is_object())
            throw BadValue(Where(inIndex, "filterInfo") + " must be an object");
        values.mFilterFlags = IntegerAt<uint32_t>(*filterInfo, "flags", Scope{inIndex, "filterInfo."}).value_or(0);
    }
    if (params != inList.end())
    {
        if (!params->is_array())
            throw BadValue(Where(inIndex, "params") + " must be an array");
        // Array order becomes the index that GetParamDescription takes, so entries must not be
        // skipped or sorted here.
        for (size_t i = 0; i < params->size(); ++i)
            values.mParams.push_back(ReadParam((*params)[i], inIndex, i));
    }
    return zumcore::classref::InterfaceRef<ITaRL>(zumcore::classref::MakeShared<TaRL>(std::move(values)));
}

} // namespace

std::filesystem::path SidecarPathFor(const std::filesystem::path& inLibrary)
{
    std::filesystem::path sidecar = inLibrary;
    // Removes just the last extension: "fx/Blur.1.so" becomes "fx/Blur.1", and the suffix is then
    // appended to that text, not added as a new path component.
    sidecar.replace_extension();
    sidecar += std::string(kSidecarSuffix);
    return sidecar;
}

std::filesystem::path LibraryPathFor(const std::filesystem::path& inSidecar)
{
    // By text, not by path parts: a scan asks this for every file it finds.
    std::string path = inSidecar.native();
    const size_t nameStart = path.find_last_of('/') + 1; // 0 when there is no folder
    // The name must be longer than the suffix, so a file called just ".tarl.json" keeps its whole
    // name. "fx/Blur.1.tarl.json" is cut to "fx/Blur.1"; removing an extension would take off
    // ".json" alone. A path without the suffix is not cut and simply gains the library suffix.
    if (path.size() - nameStart > kSidecarSuffix.size() && path.ends_with(kSidecarSuffix))
        path.resize(path.size() - kSidecarSuffix.size());
    path += kLibrarySuffix;
    return std::filesystem::path(std::move(path));
}

// Returns true with the lists in file order, or false with a one-line reason in outError. The
// library path is not opened here; its text is just recorded in every list.
bool ReadSidecar(const std::filesystem::path& inSidecar, const std::filesystem::path& inLibrary,
                 zumcore::classref::InterfaceRefVector<ITaRL>& outLists, std::string& outError,
                 zumcore::system::FileStatus* outStatus)
{
    const std::optional<std::string> text = zumcore::system::ReadFileContents(inSidecar, outStatus);
    if (!text)
    {
        outError = "cannot read " + inSidecar.string();
        return false;
    }
    json document;
    try
    {
        // An empty file is not valid JSON either, so it ends in the handler below.
        document = json::parse(*text);
    }
    catch (const json::exception& inError)
    {
        outError = inSidecar.filename().string() + " is not valid JSON: " + inError.what();
        return false;
    }
    // An empty array passes this test and gives success with no lists; a single object without the
    // surrounding array is refused.
    if (!document.is_array())
    {
        outError = inSidecar.filename().string() + " must hold an array of property lists";
        return false;
    }
    const std::string libraryPath = inLibrary.string();
    const WideString filePath = Widen(libraryPath);
    // Collected apart from outLists, so that a failure in a later entry leaves the caller's vector
    // as it was.
    zumcore::classref::InterfaceRefVector<ITaRL> lists;
    try
    {
        for (size_t i = 0; i < document.size(); ++i)
            lists.push_back(ReadList(document[i], i, filePath));
    }
    catch (const BadValue& inError)
    {
        outError = inSidecar.filename().string() + ": " + inError.what();
        return false;
    }
    outLists = std::move(lists);
    return true;
}

} // namespace ML
