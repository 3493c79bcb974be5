#pragma once
// Values of an arbitrary-data parameter: bytes only the plug-in understands. The project keeps them flat; the
// plug-in turns them into its own handles and back, and blends and compares them, through its arbitrary-data
// command. One object per arbitrary-data parameter.

#include "API/Inc/Plugin/EffectExtras.h"
#include "API/Inc/Plugin/EffectInData.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Project/Component.h"

#include <cstdint>
#include <memory>

namespace ML {

class IFXCallTarget;

/// What the arbitrary data asks of the effect module it belongs to. The effect module implements it.
struct IFXVideoFilterModule : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x00764d8f, 0x64e5, 0x45c2, 0xaa, 0x48, 0xcd,
                                                 0xbf,       0x9c,   0x1f,   0x46, 0x06};

    /// Sends the plug-in its arbitrary-data command with the call record; the plug-in's result, or the guard's.
    /// [any thread]
    virtual KX_Err ArbitraryCallback(KX_ArbitraryCall& ioCall) = 0;
};

/// How the module that makes an arbitrary-data object tells it whose parameter it serves. [set-up thread]
struct IFXVideoFilterArbitraryDataPrivate : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x2fd42aba, 0xd8f0, 0x43da, 0xa7, 0x41, 0x9d,
                                                 0xc0,       0x47,   0x75,   0xe8, 0x2c};

    /// Keeps a weak reference: the data never keeps its module alive. An empty reference breaks the input
    /// contract.
    virtual void
    SetFXFilterModule(const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& inFXFilterModule) = 0;
    virtual void SetParamIDAndRefcon(uint16_t inParamID, void* inRefcon) = 0;
    /// As Flatten, but says whether there is a value: false, with an empty block, when the plug-in failed or
    /// gave a size no block can have. [any thread]
    virtual bool FlattenValue(BE::IVideoFilterArbData::Handle inHandle, MF::BinaryData& outValue) = 0;
};

/// The class-ID name the arbitrary data is made under.
inline constexpr const char* kFXVideoFilterArbitraryDataClassIDName = "kFXVideoFilterArbitraryDataClassID";
inline constexpr zumcore::utility::Guid kFXVideoFilterArbitraryDataClassID{0x3af1a1a7, 0x424a, 0x4347, 0x95, 0xb5, 0x1c,
                                                                           0x25,       0xba,   0xd6,   0x9a, 0xd5};

/// A new arbitrary-data object, not yet tied to a module. [any thread]
zumcore::classref::InterfaceRef<BE::IVideoFilterArbData> CreateFXVideoFilterArbitraryData();

/// Flattens through the checked path where the object has one; other objects always give a value. [any thread]
bool FlattenArbitraryValue(const zumcore::classref::InterfaceRef<BE::IVideoFilterArbData>& inArbData,
                           BE::IVideoFilterArbData::Handle inHandle, MF::BinaryData& outValue);

/// The module's side of the arbitrary-data command: sends it on a copy of the module's in-data record, so that
/// calls from several threads never share one record. [any thread]
KX_Err SendArbitraryCallback(IFXCallTarget& inModule, const KX_InData& inModuleInData, KX_ArbitraryCall& ioCall,
                             bool inLockModule);

} // namespace ML
