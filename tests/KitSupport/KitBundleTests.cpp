#include "KitSupport/KitBundle.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace KitSupport;

TEST(KitBundle, TakesTheFirstCandidateHoldingTheBundle)
{
    const KitBundle bundle("SomeKit_Some", {"en"}, nullptr);
    QTemporaryDir first, second;
    ASSERT_TRUE(QDir(second.path()).mkdir("SomeKit_Some.bundle"));
    ASSERT_TRUE(QDir(first.path()).mkdir("SomeKit_Some.bundle"));
    // A file of the bundle's name is no bundle.
    QTemporaryDir withFile;
    QFile file(withFile.path() + "/SomeKit_Some.bundle");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));

    EXPECT_EQ(bundle.find({"", "/nonexistent", withFile.path(), second.path(), first.path()}),
              second.path() + "/SomeKit_Some.bundle");
    EXPECT_EQ(bundle.find({"/nonexistent"}), std::nullopt);
    EXPECT_EQ(bundle.candidates().first(), ":");
}

TEST(KitBundleDeathTest, StopsWhenTheBundleIsMissing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const KitBundle bundle("SomeKit_Missing", {"en"}, nullptr);
    EXPECT_DEATH(bundle.require({"/nonexistent"}), "unable to find bundle named SomeKit_Missing");
}

TEST(KitBundle, FillsArgumentsInOnePass)
{
    EXPECT_EQ(fillArguments("%2 before %1", {"a%2", "b%1"}), "b%1 before a%2");
    EXPECT_EQ(fillArguments("100% of %1, %3 stays", {"x"}), "100% of x, %3 stays");
    EXPECT_EQ(fillArguments("ends with %", {}), "ends with %");
}
