#include "Platform/Capsule/CapsuleParams.h"

namespace duolan {

WideString TextEditInfo::GetPlainText() const
{
    WideString text;
    for (const TextRun& run : mRuns)
        text += run.mText;
    return text;
}

void TextEditInfo::ConvertIntoSingleTextRun(const WideString& inText)
{
    TextRun run = mRuns.empty() ? TextRun() : mRuns.front();
    run.mText = inText;
    mRuns.assign(1, run);
}

CapsuleParamValues CapsuleParams::GetParamValues() const
{
    CapsuleParamValues values;
    for (const CapsuleParam& param : mParams)
    {
        CapsuleParamValue entry;
        bool flag = false;
        WideString name;
        param.GetBasicProperties(entry.mID, name, flag);
        entry.mType = param.GetType();
        for (const auto id : {kCapsuleParamProperty_Value, kCapsuleParamProperty_RichText})
            if (const auto found = param.GetProperties().find(id); found != param.GetProperties().end())
                entry.mProperties.emplace(id, found->second);
        values.mValues.push_back(std::move(entry));
    }
    return values;
}

} // namespace duolan
