#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>

// How far a background job has come: `completed` of `total` steps (files, pages, bytes), and
// optionally a line saying what it is doing.
struct TaskProgress
{
    TaskProgress() = default;
    TaskProgress(qint64 completedSteps, qint64 totalSteps, QString statusLine = {})
        : completed(completedSteps)
        , total(totalSteps)
        , status(std::move(statusLine))
    { }

    qint64 completed = 0;
    qint64 total = 0;
    QString status;

    // Progress known only as a share of the whole, in 0...1, kept to a millionth.
    static TaskProgress ofFraction(double fraction, QString status = {})
    {
        return TaskProgress(qRound64(qBound(0.0, fraction, 1.0) * fractionSteps), fractionSteps, std::move(status));
    }

    // completed / total, kept to 0...1; 0 while the total is unknown.
    double fraction() const { return total > 0 ? qBound(0.0, double(completed) / double(total), 1.0) : 0.0; }

    bool operator==(const TaskProgress &) const = default;

private:
    static constexpr qint64 fractionSteps = 1'000'000;
};
