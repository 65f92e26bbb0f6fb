/*
 * Compiles a pattern with ICU and replaces its matches under a time limit. A single Watch is
 * shared by the search loop and the matcher's callbacks: each asks it whether to go on, and it
 * keeps the reason for a stop. Matches are collected in full before any text is changed, so a
 * stopped search returns no half-replaced result.
 */
#include "platform/text/BoundedRegex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <QList>

struct BoundedRegex::Compiled
{
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

icu::UnicodeString unicode(const QString &text)
{
    // Copies the UTF-16 units. The explicit length keeps embedded nulls from ending the text
    // early.
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

// What the callbacks look at, and what they saw.
struct Watch
{
    BoundedRegex::Clock::time_point deadline;
    // Points at the caller's function, which may be empty; goOn() tests for that before calling
    // it.
    const std::function<bool()> *isCancelled = nullptr;
    BoundedRegex::Outcome stoppedBy = BoundedRegex::Outcome::done;

    // Cancellation is asked before the clock, so a search that is both cancelled and late reports
    // cancelled.
    bool goOn()
    {
        if (*isCancelled && (*isCancelled)()) {
            stoppedBy = BoundedRegex::Outcome::cancelled;
            return false;
        }
        if (BoundedRegex::Clock::now() > deadline) {
            stoppedBy = BoundedRegex::Outcome::timedOut;
            return false;
        }
        return true;
    }
};

UBool U_CALLCONV onMatchProgress(const void *context, int32_t)
{
    // ICU hands the context back as const, but it is the non-const Watch of replaceAll, so it may
    // be written to. Returning false makes ICU abandon the search.
    return static_cast<Watch *>(const_cast<void *>(context))->goOn();
}

UBool U_CALLCONV onFindProgress(const void *context, int64_t)
{
    return static_cast<Watch *>(const_cast<void *>(context))->goOn();
}

struct Match
{
    QList<std::pair<int, int>> groups; // start and end of group 0...n; -1 when unset
};

// The template with "$n" replaced by group n and "\x" by x; nothing when it names a
// group the pattern lacks.
std::optional<QString> expand(const QString &replacementTemplate, const QString &subject, const Match &match)
{
    QString out;
    // Entry 0 is the whole match and is not counted: three entries mean that groups 1 and 2 exist.
    const qsizetype groupCount = match.groups.size() - 1;
    for (qsizetype i = 0; i < replacementTemplate.size(); ++i) {
        const QChar ch = replacementTemplate.at(i);
        // A backslash that ends the template has nothing to escape and is copied as it stands, as
        // is a "$" without a digit after it.
        if (ch == QLatin1Char('\\') && i + 1 < replacementTemplate.size()) {
            out += replacementTemplate.at(++i);
        } else if (ch == QLatin1Char('$') && i + 1 < replacementTemplate.size()
            && replacementTemplate.at(i + 1).isDigit() && replacementTemplate.at(i + 1).unicode() < 128) {
            qsizetype group = replacementTemplate.at(++i).unicode() - '0';
            if (group > groupCount)
                return std::nullopt;
            // Further digits belong to the number while it still names a group.
            while (i + 1 < replacementTemplate.size() && replacementTemplate.at(i + 1).unicode() >= '0'
                && replacementTemplate.at(i + 1).unicode() <= '9') {
                // With 12 groups "$12" names group 12; with 3 groups it is group 1 followed by a
                // literal 2.
                const qsizetype longer = group * 10 + (replacementTemplate.at(i + 1).unicode() - '0');
                if (longer > groupCount)
                    break;
                group = longer;
                ++i;
            }
            const auto [start, end] = match.groups.at(group);
            // A group that took no part in the match has start -1 and adds nothing.
            if (start >= 0)
                out += subject.mid(start, end - start);
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

BoundedRegex::BoundedRegex(std::unique_ptr<Compiled> compiled)
    : m_compiled(std::move(compiled))
{ }

// The destructor and the moves are defaulted here, where Compiled is a complete type, because
// unique_ptr needs that to delete it.
BoundedRegex::~BoundedRegex() = default;
BoundedRegex::BoundedRegex(BoundedRegex &&) noexcept = default;
BoundedRegex &BoundedRegex::operator=(BoundedRegex &&) noexcept = default;

std::optional<BoundedRegex> BoundedRegex::compile(const QString &pattern)
{
    UParseError where {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(unicode(pattern), 0, where, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    auto holder = std::make_unique<Compiled>();
    holder->pattern = std::move(compiled);
    return BoundedRegex(std::move(holder));
}

BoundedRegex::Replacement BoundedRegex::replaceAll(const QString &subject, const QString &replacementTemplate,
    Clock::time_point deadline, const std::function<bool()> &isCancelled) const
{
    // The matcher refers to this string instead of copying it, so it must outlive the matcher.
    const icu::UnicodeString text = unicode(subject);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(text, status));
    if (U_FAILURE(status) || !matcher)
        return {Outcome::done, subject};
    Watch watch {deadline, &isCancelled};
    matcher->setMatchCallback(onMatchProgress, &watch, status);
    matcher->setFindProgressCallback(onFindProgress, &watch, status);

    QList<Match> matches;
    // Asking the watch first catches a deadline that has already passed, and covers the time
    // between matches. An aborted find sets a failure status, which also ends the loop.
    while (watch.goOn() && matcher->find(status) && U_SUCCESS(status)) {
        Match match;
        for (int32_t group = 0; group <= matcher->groupCount(); ++group) {
            UErrorCode groupStatus = U_ZERO_ERROR;
            const int32_t start = matcher->start(group, groupStatus);
            const int32_t end = matcher->end(group, groupStatus);
            match.groups.append({U_SUCCESS(groupStatus) ? start : -1, U_SUCCESS(groupStatus) ? end : -1});
        }
        matches.append(match);
    }
    if (watch.stoppedBy != Outcome::done)
        return {watch.stoppedBy, {}};

    QString result = subject;
    // Going from last to first keeps the earlier offsets valid. Replacing "a" by "xy" in "aba"
    // changes offset 2 first, giving "abxy", then offset 0, giving "xybxy"; the other way round,
    // the second match would have moved to 3.
    for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
        const auto [start, end] = match->groups.first();
        result.replace(start, end - start, expand(replacementTemplate, subject, *match).value_or(QString()));
    }
    return {Outcome::done, result};
}
