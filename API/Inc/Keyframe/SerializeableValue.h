#pragma once
// Typed values of the project model's property and preference store, with their stored text form.

#include "API/Inc/Keyframe/ParamValueType.h"
#include "Platform/Base/Conversion.h"
#include "Platform/Base/Errors.h"

#include <cstdint>
#include <memory>
#include <string>

namespace BE {

inline constexpr int32_t kResult_SerializeableTypeMismatch = int32_t(0xF865001E);

/// Thrown when a value is assigned from one of another type.
class exSerializeableTypeMismatch : public zumcore::config::zum_exception
{
public:
    exSerializeableTypeMismatch() : zum_exception("SerializeableTypeMismatch", kResult_SerializeableTypeMismatch) {}
    ~exSerializeableTypeMismatch() override = default;
};

class SerializeableValueBase
{
public:
    virtual ~SerializeableValueBase() = default;

    /// Reads the stored text form; false, and the value unchanged, when the text is not one. [any thread]
    virtual bool FromString(const char* inText) = 0;
    /// Copies the value of inOther; throws exSerializeableTypeMismatch, changing nothing, when its type
    /// differs. [any thread]
    virtual void Assign(const SerializeableValueBase& inOther) = 0;
    /// The stored text form. [any thread]
    virtual std::string ToString() const = 0;
    virtual std::unique_ptr<SerializeableValueBase> Clone() const = 0;
    /// The version of the stored form, the same for every value type. [any thread]
    virtual int32_t GetVersion() const { return kVersion; }

    MF::ParamValueType GetValueType() const { return mValueType; }

protected:
    explicit SerializeableValueBase(MF::ParamValueType inValueType) : mValueType(inValueType) {}
    SerializeableValueBase(const SerializeableValueBase&) = default;
    SerializeableValueBase& operator=(const SerializeableValueBase&) = default;

private:
    static constexpr int32_t kVersion = 1;

    MF::ParamValueType mValueType;
};

namespace detail {

inline std::string ToStoredText(bool inValue)
{
    return inValue ? "true" : "false";
}

} // namespace detail

template <MF::ParamValueKind T>
class SerializeableValue final : public SerializeableValueBase
{
public:
    SerializeableValue() : SerializeableValueBase(MF::kParamValueTypeOf<T>) {}
    explicit SerializeableValue(const T& inValue) : SerializeableValueBase(MF::kParamValueTypeOf<T>), mValue(inValue) {}

    const T& GetValue() const { return mValue; }
    void SetValue(const T& inValue) { mValue = inValue; }

    bool FromString(const char* inText) override { return Conversion::Result(inText, mValue); }

    void Assign(const SerializeableValueBase& inOther) override
    {
        const auto* other = dynamic_cast<const SerializeableValue*>(&inOther);
        if (inOther.GetValueType() != GetValueType() || !other)
            throw exSerializeableTypeMismatch();
        mValue = other->mValue;
    }

    std::string ToString() const override { return detail::ToStoredText(mValue); }

    std::unique_ptr<SerializeableValueBase> Clone() const override
    {
        return std::make_unique<SerializeableValue>(*this);
    }

private:
    T mValue{};
};

} // namespace BE
