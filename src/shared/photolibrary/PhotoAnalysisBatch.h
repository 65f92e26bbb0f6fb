#pragma once

#include <QSet>
#include <QString>

#include <vector>

// The result of one scan page.
template <typename Value> struct PhotoAnalysisBatch
{
    // What the page produced, newest first unless an operation says otherwise.
    std::vector<Value> values;
    // How many assets of the page were examined; the caller advances by this number.
    int attemptedCount = 0;
    // Examined assets whose analysis image was not produced.
    QSet<QString> unreadableIDs;
};
