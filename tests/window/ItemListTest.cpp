// The item list's filter stays right whatever happens to the rows under it.
#include <gtest/gtest.h>

#include <QStringList>

#include "window/widgets/ItemList.h"

using namespace sealwick;

namespace {

QStringList Shown(const TItemList& list)
{
    QStringList shown;
    for (int row = 0; row < list.count(); ++row) {
        EXPECT_EQ(list.RowHidden(row), list.isRowHidden(row)) << row;
        if (!list.isRowHidden(row))
            shown << list.item(row)->text();
    }
    return shown;
}

}  // namespace

TEST(ItemListTest, FilterHoldsForRowsAddedRemovedAndRefilled)
{
    TItemList list(nullptr);
    list.addItems({"alpha", "beta", "gamma"});
    list.Filter("A");
    EXPECT_EQ(Shown(list), QStringList({"alpha", "beta", "gamma"}));
    list.Filter("al");
    EXPECT_EQ(Shown(list), QStringList({"alpha"}));
    list.addItems({"delta", "palace"});  // filtered as they come
    EXPECT_EQ(Shown(list), QStringList({"alpha", "palace"}));
    delete list.takeItem(0);
    EXPECT_EQ(Shown(list), QStringList({"palace"}));
    list.insertItem(0, "Alps");
    EXPECT_EQ(Shown(list), QStringList({"Alps", "palace"}));

    // Emptied and filled again under the same filter, which is then put
    // in force once more.
    list.clear();
    list.addItems({"salt", "pepper", "ale"});
    list.Filter("al");
    EXPECT_EQ(Shown(list), QStringList({"salt", "ale"}));
    list.Filter("");
    EXPECT_EQ(Shown(list), QStringList({"salt", "pepper", "ale"}));
}
