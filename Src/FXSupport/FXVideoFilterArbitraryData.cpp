/*
 * Turns each operation on a plug-in's arbitrary parameter value into a call record and sends it to
 * the plug-in's filter module. Operations on stored bytes first have the plug-in rebuild handles
 * from them, work on those handles and give them back at the end. The module, parameter ID and
 * refcon must be set before the first operation, since every record carries the last two and
 * nothing is sent without the first. The free functions at the end create the object, flatten with
 * a success answer, and pass a record on as a filter command.
 */
#include "Src/FXSupport/FXVideoFilterArbitraryData.h"

#include "Platform/Base/Errors.h"
#include "Platform/Base/Logging.h"
#include "Platform/Core/AppStateManager.h"
#include "Src/Module/FXModuleCall.h"

#include <cstring>
#include <limits>
#include <vector>

namespace ML {

namespace {

using Handle = BE::IVideoFilterArbData::Handle;

// The flat size is a 32-bit number wherever the host hands it on; a larger one can only come from a broken
// plug-in, and allocating it would take the machine's memory.
constexpr uint64_t kMaxFlatSize = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// Serves two interfaces from one object: the public one for the host, and a private one that adds
// the setup calls and a flatten that tells success from failure. It holds no lock of its own.
class FXVideoFilterArbitraryData final : public BE::IVideoFilterArbData, public IFXVideoFilterArbitraryDataPrivate
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<BE::IVideoFilterArbData, IFXVideoFilterArbitraryDataPrivate>(this,
                                                                                                                inIID);
    }

    void Dispose(Handle inHandle) override
    {
        // No plug-in code runs while the application shuts down; its memory goes with the process.
        if (zumcore::appstatemanager::WillTerminate())
            return;
        KX_ArbitraryCall call = NewCall(KX_ArbSelector_DISPOSE);
        call.u.dispose.handle = inHandle;
        Send(call);
    }

    // The plug-in writes the new handle straight into the caller's variable. During shutdown, or
    // once the module is gone, nothing is written, so the caller should set the variable to a
    // known value beforehand.
    void Copy(Handle inSource, Handle* outDestination) override
    {
        if (zumcore::appstatemanager::WillTerminate())
            return;
        KX_ArbitraryCall call = NewCall(KX_ArbSelector_COPY);
        call.u.copy.src = inSource;
        call.u.copy.dst = outDestination;
        Send(call);
    }

    // Both inputs become temporary handles, the plug-in makes a third, and that one is flattened
    // into the result. The scopes end after the flattening, so the blended handle is still alive
    // while it is read.
    void Interpolate(const MF::BinaryData& inFirst, const MF::BinaryData& inSecond, double inT,
                     MF::BinaryData& outValue) override
    {
        const HandleScope first(*this, Unflatten(inFirst));
        const HandleScope second(*this, Unflatten(inSecond));
        // Starts as null and is filled by the plug-in through the pointer below. The scope reads
        // the handle only when it ends, so one left behind by a failed blend is disposed of too.
        HandleScope blended(*this, nullptr);
        KX_ArbitraryCall call = NewCall(KX_ArbSelector_INTERPOLATE);
        call.u.interpolate.left = first.mHandle;
        call.u.interpolate.right = second.mHandle;
        call.u.interpolate.t = inT;
        call.u.interpolate.result = &blended.mHandle;
        // A blend the plug-in reports as failed is no value, even when it left a handle behind.
        if (Send(call) == KX_Err_NONE)
            FlattenValue(blended.mHandle, outValue);
        else
            outValue = MF::BinaryData();
    }

    uint32_t Compare(const MF::BinaryData& inFirst, const MF::BinaryData& inSecond) override
    {
        const HandleScope first(*this, Unflatten(inFirst));
        const HandleScope second(*this, Unflatten(inSecond));
        // The preset value is what the caller gets when the module is gone or the plug-in writes
        // no answer, so callers must be ready for it besides the real comparison results.
        uint32_t result = KX_ARB_COMPARE_UNANSWERED;
        KX_ArbitraryCall call = NewCall(KX_ArbSelector_COMPARE);
        call.u.compare.first = first.mHandle;
        call.u.compare.second = second.mHandle;
        call.u.compare.result = &result;
        Send(call);
        return result;
    }

    // Drops the success answer: an empty value here can mean a null handle, a value without bytes
    // or a failure. FlattenArbitraryValue keeps failure apart from the other two.
    void Flatten(Handle inHandle, MF::BinaryData& outValue) override { FlattenValue(inHandle, outValue); }

    // The caller owns the returned handle and must pass it to Dispose. It stays null if the
    // plug-in sets none, and an empty value is still sent, with size 0.
    Handle Unflatten(const MF::BinaryData& inValue) override
    {
        Handle handle = nullptr;
        KX_ArbitraryCall call = NewCall(KX_ArbSelector_UNFLATTEN);
        call.u.unflatten.flat_size = inValue.GetSize();
        call.u.unflatten.flat_data = inValue.GetData();
        call.u.unflatten.handle = &handle;
        Send(call);
        return handle;
    }

    zumcore::classref::InterfaceRef<BE::IVideoFilterArbData> GetSharedFromThis() override
    {
        // Builds a counted reference from the object's weak one, so the object must itself be held
        // by shared references, as the factory function below arranges.
        return zumcore::classref::InterfaceRef<BE::IVideoFilterArbData>(GetWeakReference());
    }

    void
    SetFXFilterModule(const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& inFXFilterModule) override
    {
        if (!inFXFilterModule)
            zumcore::debug::FailContract("inFXFilterModule != 0", "ML::FXVideoFilterArbitraryData::SetFXFilterModule",
                                         "FXVideoFilterArbitraryData", 120);
        // Held weakly, so a parameter value does not keep its filter module alive.
        mModule = inFXFilterModule.GetWeakReference();
    }

    // The refcon is a borrowed pointer, neither read nor freed here, only returned to the plug-in
    // in every call. Records made earlier keep the old pair.
    void SetParamIDAndRefcon(uint16_t inParamID, void* inRefcon) override
    {
        mParamID = inParamID;
        mRefcon = inRefcon;
    }

    // Asks the plug-in for the size first and then has it fill a buffer of that size. A null
    // handle and a size of 0 are successes with an empty value; false means that a call failed or
    // the size was refused.
    bool FlattenValue(Handle inHandle, MF::BinaryData& outValue) override
    {
        outValue = MF::BinaryData();
        if (!inHandle)
            return true;
        uint64_t size = 0;
        KX_ArbitraryCall sizeCall = NewCall(KX_ArbSelector_FLAT_SIZE);
        sizeCall.u.flat_size.handle = inHandle;
        sizeCall.u.flat_size.flat_size = &size;
        // The limit is tested before anything is allocated: 2147483647 bytes still pass, and one
        // more is refused.
        if (Send(sizeCall) != KX_Err_NONE || size > kMaxFlatSize)
            return false;
        if (size == 0)
            return true;

        // The vector starts zeroed, so bytes the plug-in leaves unwritten come out as 0 and not as
        // stray memory.
        std::vector<uint8_t> buffer(static_cast<size_t>(size));
        KX_ArbitraryCall call = NewCall(KX_ArbSelector_FLATTEN);
        call.u.flatten.handle = inHandle;
        call.u.flatten.buffer_size = size;
        call.u.flatten.buffer = buffer.data();
        if (Send(call) != KX_Err_NONE)
            return false;
        // The value is set only after the plug-in reports success, so a failed flatten leaves it
        // empty instead of half written.
        outValue = MF::BinaryData(buffer.data(), buffer.size());
        return true;
    }

private:
    /// A handle made for one operation, given back to the plug-in when the operation ends, also by an exception.
    /// A null handle is still sent: plug-ins have always seen one for an operation that made nothing.
    struct HandleScope
    {
        HandleScope(FXVideoFilterArbitraryData& inOwner, Handle inHandle) : mOwner(inOwner), mHandle(inHandle) {}
        HandleScope(const HandleScope&) = delete;
        HandleScope& operator=(const HandleScope&) = delete;
        ~HandleScope()
        {
            // An exception that left a destructor would end the program, so it is caught and
            // logged here. This matters most when the scope is already ending because of another
            // exception.
            try
            {
                mOwner.Dispose(mHandle);
            }
            catch (...)
            {
                zumcore::logging::LogException(std::current_exception(), "ML::FXVideoFilterArbitraryData::Dispose");
            }
        }

        FXVideoFilterArbitraryData& mOwner;
        Handle mHandle;
    };

    KX_ArbitraryCall NewCall(KX_ArbSelector inSelector) const
    {
        KX_ArbitraryCall call;
        // Clears the whole record including the union, so fields an operation does not set reach
        // the plug-in as zero rather than as leftovers from the stack.
        std::memset(&call, 0, sizeof(call));
        call.selector = inSelector;
        call.id = mParamID;
        call.refcon = mRefcon;
        return call;
    }

    /// The plug-in's result; KX_Err_GENERIC, calling nothing, once the module is gone.
    KX_Err Send(KX_ArbitraryCall& ioCall) const
    {
        // Taking a counted reference keeps the module alive until the call returns, even if its
        // last other owner lets go meanwhile.
        const zumcore::classref::InterfaceRef<IFXVideoFilterModule> module(mModule);
        if (!module)
            return KX_Err_GENERIC;
        return module->ArbitraryCallback(ioCall);
    }

    std::weak_ptr<zumcore::classref::UnknownBase> mModule;
    uint16_t mParamID = 0;
    void* mRefcon = nullptr;
};

} // namespace

zumcore::classref::InterfaceRef<BE::IVideoFilterArbData> CreateFXVideoFilterArbitraryData()
{
    // The new object has no module yet, so until SetFXFilterModule is called its operations reach
    // no plug-in and end in KX_Err_GENERIC.
    return zumcore::classref::MakeShared<FXVideoFilterArbitraryData>();
}

bool FlattenArbitraryValue(const zumcore::classref::InterfaceRef<BE::IVideoFilterArbData>& inArbData,
                           BE::IVideoFilterArbData::Handle inHandle, MF::BinaryData& outValue)
{
    // Another implementation of the public interface may lack the private one, and this reference
    // is then empty.
    const zumcore::classref::InterfaceRef<IFXVideoFilterArbitraryDataPrivate> checked(inArbData);
    if (checked)
        return checked->FlattenValue(inHandle, outValue);
    // The public call returns nothing, so true on this path says only that it was made, not that
    // the plug-in succeeded.
    inArbData->Flatten(inHandle, outValue);
    return true;
}

KX_Err SendArbitraryCallback(IFXCallTarget& inModule, const KX_InData& inModuleInData, KX_ArbitraryCall& ioCall,
                             bool inLockModule)
{
    // The plug-in gets a copy, so what it writes into the record's own fields does not reach the
    // module's record. The output record starts cleared and is dropped afterwards; answers come
    // back only through the call record and the returned error.
    KX_InData inData = inModuleInData;
    KX_OutData outData;
    std::memset(&outData, 0, sizeof(outData));
    return CallFXFilter(inModule, KX_Cmd_ARBITRARY_CALLBACK, &inData, &outData, nullptr, nullptr, &ioCall,
                        inLockModule);
}

} // namespace ML
