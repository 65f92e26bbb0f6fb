// The similar-photo grouping fed page by page: the groups of the pages are those of all of them
// at once, and a candidate met again with another fingerprint takes its place in the groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/photolibrary/PhotoLibraryTestValues.h"
#include "shared/photolibrary/SimilarPhotoGrouping.h"

using namespace PhotoLibraryTestValues;

namespace {

// A group's identifier spells out its members in order, so comparing identifiers checks both
// membership and order.
std::vector<std::string> similarGroupingIDs(const SimilarPhotoGrouping &grouping)
{
    std::vector<std::string> out;
    for (const SimilarPhotoGroup &group : grouping.groups())
        out.push_back(group.id().toStdString());
    return out;
}

} // namespace

TEST(SimilarPhotoGrouping, PagesMakeTheGroupsOfAllAtOnceAndAReplacedCandidateMoves)
{
    // Zero and near differ in 3 bits, within the limit of 5 given below; far differs from zero in
    // 16 and from near in 19, so it joins neither.
    const auto zero = fingerprint(0);
    const auto near = fingerprint(0x7);
    const auto far = fingerprint(0xffff0000ULL);
    using Page = std::vector<PhotoLibraryCandidate>;
    const struct
    {
        // The name also steers the test: a case that repeats a candidate must begin with "met
        // again" to be left out of the comparison with a single page.
        const char *name;
        std::vector<Page> pages;
        // Members stand by date with undated ones first, hence "u-d", and a candidate without a
        // partner makes no group. In the linking case a and c are 600 seconds apart and meet only
        // through b, 300 from each. In the last case b moves over to c, which leaves a alone and
        // without a group.
        std::vector<std::string> expected;
    } cases[] = {
        {"a page joins the group of an earlier one",
            {{candidate("c", 20, near), candidate("b", 10, far)}, {candidate("a", 0, zero)}}, {"a-c"}},
        {"a later page links two groups",
            {{candidate("a", 0, zero)}, {candidate("c", 600, zero)}, {candidate("b", 300, near)}}, {"a-b-c"}},
        {"an undated page joins dated ones at any distance in time",
            {{candidate("d", 1e7, near)}, {candidate("u", std::nullopt, zero)}}, {"u-d"}},
        {"look-alikes of one page", {{candidate("b", 1, zero), candidate("a", 0, zero), candidate("x", 2, far)}},
            {"a-b"}},
        {"met again unchanged, it stays",
            {{candidate("a", 0, zero), candidate("b", 1, near)}, {candidate("b", 1, near)}}, {"a-b"}},
        {"met again with another fingerprint, it leaves",
            {{candidate("a", 0, zero), candidate("b", 1, near), candidate("c", 2, far)}, {candidate("b", 1, far)}},
            {"b-c"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both groupings get the same limits, so any difference between them could come only from
        // the paging.
        SimilarPhotoGrouping paged(5, 300);
        SimilarPhotoGrouping atOnce(5, 300);
        Page all;
        for (const Page &page : c.pages) {
            paged.add(page);
            all.insert(all.end(), page.begin(), page.end());
        }
        // Pages go in one by one, but the groups are read only after the last, when links made by
        // later pages and replaced fingerprints have taken effect.
        EXPECT_EQ(similarGroupingIDs(paged), c.expected);
        // Replacements aside, pages change nothing of the groups.
        if (std::string(c.name).rfind("met again", 0) != 0) {
            atOnce.add(all);
            EXPECT_EQ(similarGroupingIDs(atOnce), c.expected);
        }
    }
}
