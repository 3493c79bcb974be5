/*
 * Implements the compound action and the two helpers that hand an action to an executor. Added
 * actions collect in a list under a mutex; Do and Undo work on a copy of that list, forwards and
 * backwards. Compound actions come either from the class factory, where this code registers them
 * as the library loads, or straight from CreateCompoundAction. The helpers differ in whether they
 * pass an undo step name, which decides if the edit can be undone.
 */
#include "Platform/Project/Action.h"

#include "Platform/Base/Errors.h"
#include "Platform/Core/ClassFactory.h"

#include <mutex>
#include <vector>

namespace BE {

namespace {

using zumcore::classref::InterfaceRef;

class CompoundAction final : public ICompoundAction, public IAction
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ICompoundAction, IAction>(this, inIID);
    }

    void AddAction(InterfaceRef<IAction> inAction) override
    {
        if (!inAction)
            return;
        std::lock_guard lock(mMutex);
        mActions.push_back(std::move(inAction));
    }

    bool IsEmpty() const override
    {
        std::lock_guard lock(mMutex);
        // A compound action holding only empty compound actions counts as empty; a single plain
        // action makes it non-empty. Nested mutexes are taken while this one is held, so a
        // compound action must not contain itself, even indirectly.
        for (const auto& action : mActions)
        {
            auto* nested = zumcore::classref::QueryInterfacePointer<ICompoundAction>(action);
            if (!nested || !nested->IsEmpty())
                return false;
        }
        return true;
    }

    // All or nothing: when one action throws, those before it are undone.
    void Do() override
    {
        // Running from a copy keeps the mutex free while actions execute, so they may call back
        // into this object. An action added meanwhile is not part of this run.
        const auto actions = Snapshot();
        size_t done = 0;
        try
        {
            for (; done < actions.size(); ++done)
                actions[done]->Do();
        }
        catch (...)
        {
            // If the third action throws, done is 2, so the second and then the first are undone.
            // The third is left alone, since a Do that throws must itself leave the project as
            // before.
            while (done > 0)
                actions[--done]->Undo();
            throw;
        }
    }

    void Undo() override
    {
        const auto actions = Snapshot();
        for (auto it = actions.rbegin(); it != actions.rend(); ++it)
            (*it)->Undo();
    }

private:
    std::vector<InterfaceRef<IAction>> Snapshot() const
    {
        std::lock_guard lock(mMutex);
        return mActions;
    }

    mutable std::mutex mMutex;
    std::vector<InterfaceRef<IAction>> mActions;
};

// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
[[maybe_unused]] const bool sRegistered = [] {
    // The variable exists only so that its initialiser registers the class during loading.
    zumcore::classref::ClassFactory::RegisterClass(
        kCompoundActionClassID, kCompoundActionClassIDName, "BE::CompoundAction",
        [](InterfaceRef<zumcore::classref::UnknownBase>& ioObject) {
            ioObject = InterfaceRef<zumcore::classref::UnknownBase>(zumcore::classref::MakeShared<CompoundAction>());
        });
    return true;
}();

} // namespace

InterfaceRef<ICompoundAction> CreateCompoundAction()
{
    return InterfaceRef<ICompoundAction>(zumcore::classref::MakeShared<CompoundAction>());
}

void ExecuteAction(const InterfaceRef<IExecutor>& inExecutor, InterfaceRef<IAction> inAction,
                   zumcore::utility::WideString inKey, zumcore::utility::WideString inDisplayName,
                   const UpgradeValidator& inValidator)
{
    ZUM_CONTRACT(inExecutor);
    // The step lives on this stack frame, so an executor that keeps the names must copy them
    // before it returns.
    const UndoStepName step{std::move(inKey), std::move(inDisplayName)};
    inExecutor->ExecuteAction(std::move(inAction), &step, inValidator, true);
}

void ExecuteActionWithoutUndo(const InterfaceRef<IExecutor>& inExecutor, InterfaceRef<IAction> inAction, bool inNotify,
                              const UpgradeValidator& inValidator)
{
    ZUM_CONTRACT(inExecutor);
    inExecutor->ExecuteAction(std::move(inAction), nullptr, inValidator, inNotify);
}

} // namespace BE
