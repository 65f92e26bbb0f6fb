#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A compiled ICU regular expression whose searches stop at a deadline on the monotonic clock
// or when asked to: the check runs in ICU's find-progress and match callbacks, so it also runs
// while a pathological pattern backtracks. Offsets are UTF-16, as in QString.
class BoundedRegex final
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Outcome { done, timedOut, cancelled };

    struct Replacement
    {
        Outcome outcome = Outcome::done;
        QString text; // the result, when done
    };

    // Nothing when `pattern` does not compile. No options.
    static std::optional<BoundedRegex> compile(const QString &pattern);

    // Replaces every match in `subject` by `replacementTemplate` ("$n" names a group, "\" escapes).
    // `isCancelled` is asked as often as the deadline; a template that names a missing group
    // writes nothing for that match.
    Replacement replaceAll(const QString &subject, const QString &replacementTemplate, Clock::time_point deadline,
        const std::function<bool()> &isCancelled = {}) const;

    ~BoundedRegex();
    BoundedRegex(BoundedRegex &&) noexcept;
    BoundedRegex &operator=(BoundedRegex &&) noexcept;

private:
    struct Compiled;
    explicit BoundedRegex(std::unique_ptr<Compiled> compiled);
    std::unique_ptr<Compiled> m_compiled;
};
