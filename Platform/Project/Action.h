#pragma once
// Edits of the project. An editor makes an action and changes nothing; an executor runs it, under the project's
// upgrade lock, as a named undo step or without one. A compound action is an action made of actions, and nests.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/WideString.h"

namespace BE {

struct IAction : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x48e91ba2, 0xc22a, 0x4696, 0xbc, 0x69, 0xb1,
                                                 0xe0,       0xd1,   0x45,   0x64, 0xba};

    /// Applies the change to the project, also again after Undo. Executors call it under the upgrade lock;
    /// when it throws, the project is as before. [main thread]
    virtual void Do() = 0;
    /// Puts back what the last Do changed; does nothing before Do. [main thread]
    virtual void Undo() = 0;
};

struct ICompoundAction : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xd4ee8c89, 0xa5b4, 0x4765, 0x93, 0x8b, 0x5a,
                                                 0xa2,       0x7b,   0x7a,   0x23, 0xb2};

    /// Appends an action; Do runs the actions in order and Undo in reverse. An empty reference is ignored.
    /// [any thread, before the compound action runs]
    virtual void AddAction(zumcore::classref::InterfaceRef<IAction> inAction) = 0;
    /// Whether no action has been added, also none nested inside an added compound action. [any thread]
    virtual bool IsEmpty() const = 0;
};

/// The class of compound actions, for the class factory. Its objects answer ICompoundAction and IAction.
inline constexpr zumcore::utility::Guid kCompoundActionClassID{0x80efd34d, 0xab08, 0x4513, 0x95, 0x5d, 0x00,
                                                               0x65,       0x18,   0x91,   0x44, 0xe9};
inline constexpr const char* kCompoundActionClassIDName = "kCompoundActionClassID";

/// A new, empty compound action (the same as the class factory makes). [any thread]
zumcore::classref::InterfaceRef<ICompoundAction> CreateCompoundAction();

/// Stands for the upgrade lock in signatures of edit operations. Executors take the lock themselves, so a
/// default-made validator is always enough.
struct UpgradeValidator
{};

/// How an executed action appears in the undo history.
struct UndoStepName
{
    zumcore::utility::WideString mKey;         ///< stable identifier, such as "VTR.AutoReframeTracker.EditKeyframes"
    zumcore::utility::WideString mDisplayName; ///< the localised text shown to the user
};

/// Runs edits on a part of a project: sequences, master clips, component parameters and media answer it.
struct IExecutor : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xec17fe2f, 0x5fa5, 0x4ffb, 0x81, 0x99, 0xac,
                                                 0xe0,       0x81,   0x2b,   0x07, 0x7e};

    /// Runs inAction at once under the upgrade lock. With inUndoStep it becomes one undo step of the project;
    /// without, it cannot be undone and the redo steps are dropped. inNotify tells the project that it changed.
    /// An empty action does nothing; what the action throws passes through and nothing is recorded.
    /// [main thread]
    virtual void ExecuteAction(zumcore::classref::InterfaceRef<IAction> inAction, const UndoStepName* inUndoStep,
                               const UpgradeValidator& inValidator, bool inNotify) = 0;
};

/// Runs an action as one named, undoable step. An empty executor breaks the input contract. [main thread]
void ExecuteAction(const zumcore::classref::InterfaceRef<IExecutor>& inExecutor,
                   zumcore::classref::InterfaceRef<IAction> inAction, zumcore::utility::WideString inKey,
                   zumcore::utility::WideString inDisplayName, const UpgradeValidator& inValidator = {});

/// Runs an action that will not be undone. An empty executor breaks the input contract. [main thread]
void ExecuteActionWithoutUndo(const zumcore::classref::InterfaceRef<IExecutor>& inExecutor,
                              zumcore::classref::InterfaceRef<IAction> inAction, bool inNotify,
                              const UpgradeValidator& inValidator = {});

} // namespace BE
