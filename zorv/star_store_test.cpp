#include "zorv/star_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

zorv::PLANSTAR numbered(int i)
{
    zorv::PLANSTAR s;
    std::string name = "N";
    name += std::to_string(i);
    std::memcpy(s.name.data(), name.data(), name.size());
    s.nameLength = static_cast<std::uint8_t>(name.size());
    s.ra_hours = i * 0.001;
    s.dec_deg = -i * 0.002;
    s.period_days = 1 + i;
    return s;
}

// The stars 0 .. count - 1 added one at a time, or as runs of the sizes
// given (taken in turn, cycling) with a single star between runs, as a
// catalogue read in parts adds them.
void addNumbered(zorv::StarStore& store, int count, const std::vector<int>& runSizes)
{
    std::size_t next = 0;
    for (int i = 0; i < count;) {
        if (runSizes.empty() || next % 2 == 1) {
            ASSERT_TRUE(store.add(numbered(i++))) << store.error();
        } else {
            std::vector<zorv::PLANSTAR> run;
            for (int k = 0; k < runSizes[next / 2 % runSizes.size()] && i < count; ++k)
                run.push_back(numbered(i++));
            ASSERT_TRUE(store.add(std::move(run))) << store.error();
        }
        ++next;
    }
}

TEST(StarStore, TheSameStarsFromMemoryAndFromTheTemporaryFile)
{
    const int count = 10007;  // not a whole number of write blocks
    // The middle budget is passed after some runs are held, so they go to the file.
    for (const std::size_t budget : {std::size_t{1} << 30, std::size_t{1000}, 3000 * sizeof(zorv::PLANSTAR)}) {
        for (const std::vector<int>& runSizes : {std::vector<int>{}, std::vector<int>{700, 1, 0, 3, 5000, 2}}) {
            zorv::StarStore store(budget);
            addNumbered(store, count, runSizes);
            ASSERT_TRUE(store.finish()) << store.error();
            EXPECT_EQ(store.inMemory(), budget == std::size_t{1} << 30) << budget;
            ASSERT_EQ(store.size(), static_cast<std::size_t>(count));
            // Blocks within a run, across several runs and single stars, and at the end.
            for (const std::size_t first : {std::size_t{0}, std::size_t{698}, std::size_t{4095}, std::size_t{10000}}) {
                std::vector<zorv::PLANSTAR> buffer;
                std::string why;
                const std::size_t n = std::min<std::size_t>(first == 698 ? 20 : 7, count - first);
                const zorv::PLANSTAR* got = store.stars(first, n, buffer, why);
                ASSERT_NE(got, nullptr) << why;
                for (std::size_t k = 0; k < n; ++k) {
                    const zorv::PLANSTAR want = numbered(static_cast<int>(first + k));
                    EXPECT_EQ(got[k].nameText(), want.nameText()) << budget << " from " << first;
                    EXPECT_EQ(got[k].dec_deg, want.dec_deg);
                    EXPECT_EQ(got[k].period_days, want.period_days);
                }
            }
        }
    }
}

TEST(StarStore, NoTemporaryFolderIsAnErrorWithItsReason)
{
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", "/nonexistent/folder", 1);
    zorv::StarStore store(100);
    bool ok = true;
    for (int i = 0; i < 10 && ok; ++i)
        ok = store.add(numbered(i));
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_FALSE(ok);
    EXPECT_EQ(store.error(), "cannot make a temporary file for the stars: No such file or directory");
}

}  // namespace
