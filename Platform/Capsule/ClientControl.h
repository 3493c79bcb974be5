#pragma once
// What the compositing application tells the editing application about a template's controls: for each control
// the parameter it stands for, its name and its value, each text in the languages the template carries.

#include "Platform/Base/Allocator.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/WideString.h"

#include <boost/variant.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zumcapsule {

using zumcore::utility::ImmutableString;
using zumcore::utility::WideString;

/// A text in several languages.
class UIString
{
public:
    UIString() = default;
    /// The text in every language that has no text of its own.
    explicit UIString(WideString inText) : mDefault(std::move(inText)) {}

    void SetString(const ImmutableString& inLanguage, WideString inText) { mTexts[inLanguage] = std::move(inText); }
    /// The text in the language, else the text for every language. [any thread]
    const WideString& GetString(const ImmutableString& inLanguage) const
    {
        const auto found = mTexts.find(inLanguage);
        return found == mTexts.end() ? mDefault : found->second;
    }

private:
    WideString mDefault;
    std::map<ImmutableString, WideString> mTexts;
};

using ClientControlValue = boost::variant<bool, int, double, UIString>;

class ClientControl
{
public:
    ClientControl(std::string inID, UIString inName, ClientControlValue inValue)
        : mID(std::move(inID)), mName(std::move(inName)), mValue(std::move(inValue))
    {}

    /// The identifier of the template parameter the control shows.
    const std::string& GetID() const { return mID; }
    const WideString& GetName(const ImmutableString& inLanguage) const { return mName.GetString(inLanguage); }
    const ClientControlValue& GetVal() const { return mValue; }

private:
    std::string mID;
    UIString mName;
    ClientControlValue mValue;
};

/// The controls of one template, as the link hands them over.
using ClientControls =
    std::vector<std::shared_ptr<ClientControl>, zumcore::allocator::STLAllocator<std::shared_ptr<ClientControl>>>;

} // namespace zumcapsule
