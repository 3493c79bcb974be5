/*
 * Follows rows through the progress panel, from their category to the functions that hear of
 * changes. The panel is one instance for the process; categories are found in it by key, and rows
 * belong to their category. The registered functions run inside the calls that create and remove
 * rows, so their records can be checked right after those calls. The pair is known to the panel by
 * its shared pointers, and the same pointers serve to take it off again.
 */
#include "Platform/AppSupport/ProgressPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zumappsupport::utility;
using zumcore::utility::WidenAscii;

namespace {

struct Heard
{
    std::vector<std::shared_ptr<ProgressItem>> mAdded;
    std::vector<std::shared_ptr<ProgressItem>> mRemoved;
};

} // namespace

TEST(ProgressPanel, RowsComeAndGoAndRegisteredFunctionsHearOfThem)
{
    auto& panel = ProgressCategoryContainer::GetInstance();
    auto category = panel.GetOrCreateProgressCategory("Test.Rows", WidenAscii("Rows"));
    // The key alone decides: a second request with another name returns the existing category,
    // which keeps the name it was made with.
    EXPECT_EQ(panel.GetOrCreateProgressCategory("Test.Rows", WidenAscii("Other")), category);
    EXPECT_EQ(panel.FindProgressCategory("Test.Rows"), category);
    EXPECT_EQ(panel.FindProgressCategory("Test.None"), nullptr);
    EXPECT_EQ(category->GetName(), WidenAscii("Rows"));

    Heard heard;
    auto added = std::make_shared<CategoryChangedFxn>(
        [&](const std::shared_ptr<ProgressCategory>& inCategory, const std::shared_ptr<ProgressItem>& inItem) {
            EXPECT_EQ(inCategory, category);
            heard.mAdded.push_back(inItem);
        });
    // A removal function that takes the panel's locks again, as a tracker forgetting its row does.
    auto removed = std::make_shared<CategoryChangedFxn>(
        [&](const std::shared_ptr<ProgressCategory>& inCategory, const std::shared_ptr<ProgressItem>& inItem) {
            // The row is already out of the category when this function runs: of the two rows one
            // is left.
            EXPECT_EQ(inCategory->GetProgressItems().size(), 1u);
            heard.mRemoved.push_back(inItem);
        });
    // Both functions capture this test's locals by reference, while the panel outlives the test.
    // The pair therefore has to be unregistered before the test ends.
    panel.SetCategoryChangedNotificationFxn(added, removed);

    auto first = category->CreateProgressItem(WidenAscii("first"));
    auto second = category->CreateProgressItem(WidenAscii("second"));
    EXPECT_EQ(category->GetProgressItems(), (std::vector{first, second}));
    EXPECT_EQ(heard.mAdded, (std::vector{first, second}));

    first->SetProgress(0.25f, 1.0f, WidenAscii("status"), WidenAscii("detail"));
    const ProgressItem::State state = first->GetState();
    EXPECT_EQ(state.mAmount, 0.25f);
    EXPECT_EQ(state.mMaximum, 1.0f);
    EXPECT_EQ(state.mStatus, WidenAscii("status"));
    EXPECT_EQ(state.mDetail, WidenAscii("detail"));

    category->RemoveProgressItem(first);
    category->RemoveProgressItem(first); // not there any more: nothing happens
    EXPECT_EQ(category->GetProgressItems(), (std::vector{second}));
    // Two removals of the same row gave one notification.
    EXPECT_EQ(heard.mRemoved, (std::vector{first}));

    // Unregistered by either function, the pair hears nothing more.
    panel.RemoveCategoryChangedNotificationFxn(nullptr, removed);
    // One row goes and another comes, yet the records keep their one and two entries. Naming only
    // the removal function has silenced the added function as well.
    category->RemoveProgressItem(second);
    category->CreateProgressItem(WidenAscii("third"));
    EXPECT_EQ(heard.mRemoved.size(), 1u);
    EXPECT_EQ(heard.mAdded.size(), 2u);
}
