/*
 * Checks PDFPageRangeParser::parse with a table of texts and page counts. Each ParseCase carries
 * either the ranges expected back or nothing, and that choice sends the single test body down its
 * accepting or its refusing branch. The two instantiations at the end feed the table to that body,
 * so a new case needs only a new entry there.
 */
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

#include "core/services/pdf/PDFPageRangeParser.h"
#include "core/services/processing/ProcessingError.h"

namespace {

struct ParseCase
{
    // Must end in a null character, because QString::fromUtf16 is called without a length.
    const char16_t *text;
    int pageCount;
    // Nothing when the text must be refused.
    std::optional<QList<PDFPageRange>> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase. A failing case then shows as "1-3" of 10 instead of raw bytes.
void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << '"' << QString::fromUtf16(c.text).toStdString() << "\" of " << c.pageCount;
}

const std::nullopt_t refused = std::nullopt;

class PDFPageRangeParserTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(PDFPageRangeParserTest, ParsesOrRefuses)
{
    const ParseCase &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    if (c.expected) {
        QList<PDFPageRange> ranges;
        ASSERT_NO_THROW(ranges = PDFPageRangeParser::parse(text, c.pageCount));
        // Stops the test on a size mismatch, so the loop below can't index past the end of either
        // list.
        ASSERT_EQ(ranges.size(), c.expected->size());
        for (qsizetype i = 0; i < ranges.size(); ++i) {
            EXPECT_EQ(ranges[i].first, (*c.expected)[i].first) << i;
            EXPECT_EQ(ranges[i].last, (*c.expected)[i].last) << i;
        }
    } else {
        try {
            PDFPageRangeParser::parse(text, c.pageCount);
            // FAIL returns from the test after recording the failure. An exception of another type
            // isn't caught here, and GoogleTest reports it as a failure too.
            FAIL() << "accepted";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::invalidPageRange);
        }
    }
}

using R = QList<PDFPageRange>;

// Ranges come back in the order written, with duplicates and overlaps kept: "5,1-2" gives {5,5}
// then {1,2}. Value matters rather than digit count, so 7 behind a long run of zeros still passes.
INSTANTIATE_TEST_SUITE_P(Accepted, PDFPageRangeParserTest,
    ::testing::Values(ParseCase {u"3", 10, R {{3, 3}}}, ParseCase {u"1-3", 10, R {{1, 3}}},
        ParseCase {u"3-3", 10, R {{3, 3}}}, ParseCase {u"1 - 3 , 5", 10, R {{1, 3}, {5, 5}}},
        ParseCase {u"\t1\t-\n3\n,\r\n5 ", 10, R {{1, 3}, {5, 5}}}, ParseCase {u"\u30001-3\u3000", 10, R {{1, 3}}},
        ParseCase {u"5,1-2", 10, R {{5, 5}, {1, 2}}}, ParseCase {u"1,1", 10, R {{1, 1}, {1, 1}}},
        ParseCase {u"1-4,3-6", 10, R {{1, 4}, {3, 6}}}, ParseCase {u"+2", 10, R {{2, 2}}},
        ParseCase {u"+2-+4", 10, R {{2, 4}}}, ParseCase {u"03", 10, R {{3, 3}}}, ParseCase {u"10", 10, R {{10, 10}}},
        ParseCase {u"1-10", 10, R {{1, 10}}}, ParseCase {u"8-10,1-3", 10, R {{8, 10}, {1, 3}}},
        ParseCase {u"1", 1, R {{1, 1}}}, ParseCase {u"0000000000000000000000007", 10, R {{7, 7}}}));

// Bounds are 1 to pageCount, so with 10 pages both "0" and "11" fail, and a count of 0 or -5
// refuses even "1". 9223372036854775807 is the largest signed 64-bit value and the entry before it
// is one more, covering both sides of overflow.
INSTANTIATE_TEST_SUITE_P(Refused, PDFPageRangeParserTest,
    ::testing::Values(ParseCase {u"", 10, refused}, ParseCase {u"   ", 10, refused}, ParseCase {u"1,,2", 10, refused},
        ParseCase {u"1,", 10, refused}, ParseCase {u",1", 10, refused}, ParseCase {u"0", 10, refused},
        ParseCase {u"0-2", 10, refused}, ParseCase {u"11", 10, refused}, ParseCase {u"1-11", 10, refused},
        ParseCase {u"5-3", 10, refused}, ParseCase {u"2-", 10, refused}, ParseCase {u"-2", 10, refused},
        ParseCase {u"1-2-3", 10, refused}, ParseCase {u"1--3", 10, refused}, ParseCase {u"1 2", 10, refused},
        ParseCase {u"1.5", 10, refused}, ParseCase {u"1.0", 10, refused}, ParseCase {u"abc", 10, refused},
        ParseCase {u"1\u20133", 10, refused}, ParseCase {u"1\u20143", 10, refused}, ParseCase {u"1~3", 10, refused},
        ParseCase {u"1..3", 10, refused}, ParseCase {u"1\uFF0C2", 10, refused}, ParseCase {u"1;2", 10, refused},
        ParseCase {u"\uFF13", 10, refused}, ParseCase {u"\uFF11-\uFF13", 10, refused},
        ParseCase {u"12345678901234567890", 10, refused}, ParseCase {u"99999999999999999999", 10, refused},
        ParseCase {u"9223372036854775808", 10, refused}, ParseCase {u"9223372036854775807", 10, refused},
        ParseCase {u"++2", 10, refused}, ParseCase {u"+", 10, refused}, ParseCase {u"-", 10, refused},
        ParseCase {u"+-2", 10, refused}, ParseCase {u"\u0663", 10, refused}, ParseCase {u"1", 0, refused},
        ParseCase {u"1-3", 0, refused}, ParseCase {u"", 0, refused}, ParseCase {u"1", -5, refused}));

} // namespace
