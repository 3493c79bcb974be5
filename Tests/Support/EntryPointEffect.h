#pragma once
// A test effect opened where it was built and called at its entry point directly, with an in-data record whose
// callback block and effect reference are real: what it fills in is read as the host reads it.

#include "API/Inc/Plugin/EffectProtocol.h"
#include "Platform/System/Library.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXInData.h"

#include <gtest/gtest.h>

namespace VantrelTest {

class EntryPointEffect
{
public:
    /// Opens the library at inPath and finds its entry point.
    void Open(const char* inPath)
    {
        mLibrary = zumcore::system::Library::Open(inPath);
        ASSERT_TRUE(mLibrary.IsOpen()) << mLibrary.ErrorText();
        mEntry = reinterpret_cast<KX_EffectEntryPoint>(mLibrary.Symbol(KX_EFFECT_ENTRY_POINT_NAME));
        ASSERT_NE(mEntry, nullptr);
        mInData.GetInData()->effect_ref = mEffect.AsProgressInfo();
    }

    /// Sends the render command with the record and inProbe as the extra argument.
    KX_Err Render(void* inProbe)
    {
        return mEntry(KX_Cmd_RENDER, mInData.GetInData(), nullptr, nullptr, nullptr, inProbe);
    }

    zumcore::system::Library mLibrary;
    KX_EffectEntryPoint mEntry = nullptr;
    ML::FXEffectReference mEffect;
    ML::FXInData mInData;
};

} // namespace VantrelTest
