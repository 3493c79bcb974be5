#include "Platform/AppSupport/ProgressPanel.h"

#include <algorithm>

namespace zumappsupport::utility {

void ProgressItem::SetProgress(float inAmount, float inMaximum, zumcore::utility::WideString inStatus,
                               zumcore::utility::WideString inDetail)
{
    std::lock_guard lock(mMutex);
    mState.mAmount = inAmount;
    mState.mMaximum = inMaximum;
    mState.mStatus = std::move(inStatus);
    mState.mDetail = std::move(inDetail);
}

ProgressItem::State ProgressItem::GetState() const
{
    std::lock_guard lock(mMutex);
    return mState;
}

std::shared_ptr<ProgressItem> ProgressCategory::CreateProgressItem(zumcore::utility::WideString inName)
{
    auto item = std::make_shared<ProgressItem>(std::move(inName));
    {
        std::lock_guard lock(mMutex);
        mItems.push_back(item);
    }
    ProgressCategoryContainer::GetInstance().NotifyItemAdded(shared_from_this(), item);
    return item;
}

void ProgressCategory::RemoveProgressItem(const std::shared_ptr<ProgressItem>& inItem)
{
    {
        std::lock_guard lock(mMutex);
        auto found = std::find(mItems.begin(), mItems.end(), inItem);
        if (found == mItems.end())
            return;
        mItems.erase(found);
    }
    ProgressCategoryContainer::GetInstance().NotifyItemRemoved(shared_from_this(), inItem);
}

std::vector<std::shared_ptr<ProgressItem>> ProgressCategory::GetProgressItems() const
{
    std::lock_guard lock(mMutex);
    return mItems;
}

ProgressCategoryContainer& ProgressCategoryContainer::GetInstance()
{
    // Never destroyed: trackers may still remove their rows while the process exits.
    static auto* sInstance = new ProgressCategoryContainer;
    return *sInstance;
}

std::shared_ptr<ProgressCategory>
ProgressCategoryContainer::GetOrCreateProgressCategory(const std::string& inID,
                                                       const zumcore::utility::WideString& inName)
{
    std::lock_guard lock(mMutex);
    for (const auto& category : mCategories)
        if (category->GetID() == inID)
            return category;
    mCategories.push_back(std::make_shared<ProgressCategory>(inID, inName));
    return mCategories.back();
}

std::shared_ptr<ProgressCategory> ProgressCategoryContainer::FindProgressCategory(const std::string& inID) const
{
    std::lock_guard lock(mMutex);
    for (const auto& category : mCategories)
        if (category->GetID() == inID)
            return category;
    return nullptr;
}

void ProgressCategoryContainer::SetCategoryChangedNotificationFxn(std::shared_ptr<CategoryChangedFxn> inAdded,
                                                                  std::shared_ptr<CategoryChangedFxn> inRemoved)
{
    std::lock_guard lock(mMutex);
    mRegistrations.push_back({std::move(inAdded), std::move(inRemoved)});
}

void ProgressCategoryContainer::RemoveCategoryChangedNotificationFxn(
    const std::shared_ptr<CategoryChangedFxn>& inAdded, const std::shared_ptr<CategoryChangedFxn>& inRemoved)
{
    std::lock_guard lock(mMutex);
    std::erase_if(mRegistrations, [&](const Registration& inRegistration) {
        return (inAdded && inRegistration.mAdded == inAdded) || (inRemoved && inRegistration.mRemoved == inRemoved);
    });
}

namespace {

// The functions are copied out first, so that one may register or unregister while it is being told.
template <typename Registrations, typename Member>
std::vector<std::shared_ptr<CategoryChangedFxn>> Collect(const Registrations& inRegistrations, Member inMember)
{
    std::vector<std::shared_ptr<CategoryChangedFxn>> functions;
    for (const auto& registration : inRegistrations)
        if (const auto& function = registration.*inMember; function && *function)
            functions.push_back(function);
    return functions;
}

} // namespace

void ProgressCategoryContainer::NotifyItemAdded(const std::shared_ptr<ProgressCategory>& inCategory,
                                                const std::shared_ptr<ProgressItem>& inItem)
{
    std::vector<std::shared_ptr<CategoryChangedFxn>> functions;
    {
        std::lock_guard lock(mMutex);
        functions = Collect(mRegistrations, &Registration::mAdded);
    }
    for (const auto& function : functions)
        (*function)(inCategory, inItem);
}

void ProgressCategoryContainer::NotifyItemRemoved(const std::shared_ptr<ProgressCategory>& inCategory,
                                                  const std::shared_ptr<ProgressItem>& inItem)
{
    std::vector<std::shared_ptr<CategoryChangedFxn>> functions;
    {
        std::lock_guard lock(mMutex);
        functions = Collect(mRegistrations, &Registration::mRemoved);
    }
    for (const auto& function : functions)
        (*function)(inCategory, inItem);
}

} // namespace zumappsupport::utility
