#pragma once
// The application's progress panel: categories of background work (one per feature), each with a row per task
// showing a fraction and two texts. Features make their rows and set their progress; the panel, standing for
// the user, may remove a row, and tells whoever registered for changes.

#include "Platform/Base/WideString.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zumappsupport::utility {

class ProgressCategory;

/// One row of the panel.
class ProgressItem
{
public:
    explicit ProgressItem(zumcore::utility::WideString inName) : mName(std::move(inName)) {}

    /// Shows inAmount of inMaximum done, with a status text and a detail text. [any thread]
    void SetProgress(float inAmount, float inMaximum, zumcore::utility::WideString inStatus,
                     zumcore::utility::WideString inDetail);

    struct State
    {
        float mAmount = 0.0f;
        float mMaximum = 1.0f;
        zumcore::utility::WideString mStatus;
        zumcore::utility::WideString mDetail;
    };
    /// A copy of what the row shows. [any thread]
    State GetState() const;
    const zumcore::utility::WideString& GetName() const { return mName; }

private:
    const zumcore::utility::WideString mName;
    mutable std::mutex mMutex;
    State mState;
};

/// A feature's group of rows.
class ProgressCategory : public std::enable_shared_from_this<ProgressCategory>
{
public:
    ProgressCategory(std::string inID, zumcore::utility::WideString inName)
        : mID(std::move(inID)), mName(std::move(inName))
    {}

    /// A new row at the end. [any thread]
    std::shared_ptr<ProgressItem> CreateProgressItem(zumcore::utility::WideString inName);
    /// Takes a row out, as the panel does when the user dismisses it; the container's second notification
    /// functions hear of it, outside every lock. A row that is not there does nothing. [any thread]
    void RemoveProgressItem(const std::shared_ptr<ProgressItem>& inItem);
    /// A snapshot of the rows, in order. [any thread]
    std::vector<std::shared_ptr<ProgressItem>> GetProgressItems() const;

    const std::string& GetID() const { return mID; }
    const zumcore::utility::WideString& GetName() const { return mName; }

private:
    const std::string mID;
    const zumcore::utility::WideString mName;
    mutable std::mutex mMutex;
    std::vector<std::shared_ptr<ProgressItem>> mItems;
};

/// Told of a change of a category: which category, and which row (empty when the category itself changed).
using CategoryChangedFxn =
    std::function<void(const std::shared_ptr<ProgressCategory>&, const std::shared_ptr<ProgressItem>&)>;

/// All categories of the panel.
class ProgressCategoryContainer
{
public:
    /// The process's panel. [any thread]
    static ProgressCategoryContainer& GetInstance();

    /// The category with that identifier, made with inName when there is none. [any thread]
    std::shared_ptr<ProgressCategory> GetOrCreateProgressCategory(const std::string& inID,
                                                                  const zumcore::utility::WideString& inName);
    /// The category, or null. [any thread]
    std::shared_ptr<ProgressCategory> FindProgressCategory(const std::string& inID) const;

    /// Registers a pair of functions: the first hears of rows added, the second of rows removed. Either may be
    /// null. They are held until removed, and called outside every lock of the panel. [any thread]
    void SetCategoryChangedNotificationFxn(std::shared_ptr<CategoryChangedFxn> inAdded,
                                           std::shared_ptr<CategoryChangedFxn> inRemoved);
    /// Unregisters the pair that holds these functions; null ones match nothing. [any thread]
    void RemoveCategoryChangedNotificationFxn(const std::shared_ptr<CategoryChangedFxn>& inAdded,
                                              const std::shared_ptr<CategoryChangedFxn>& inRemoved);

    /// Calls every registered function of that kind with the category and row. [any thread]
    void NotifyItemAdded(const std::shared_ptr<ProgressCategory>& inCategory,
                         const std::shared_ptr<ProgressItem>& inItem);
    void NotifyItemRemoved(const std::shared_ptr<ProgressCategory>& inCategory,
                           const std::shared_ptr<ProgressItem>& inItem);

private:
    struct Registration
    {
        std::shared_ptr<CategoryChangedFxn> mAdded;
        std::shared_ptr<CategoryChangedFxn> mRemoved;
    };

    mutable std::mutex mMutex;
    std::vector<std::shared_ptr<ProgressCategory>> mCategories;
    std::vector<Registration> mRegistrations;
};

} // namespace zumappsupport::utility
