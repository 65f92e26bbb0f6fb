#pragma once

#include <QMap>
#include <QString>
#include <QUuid>

#include <memory>
#include <mutex>
#include <vector>

namespace EnhancementFilters {
class Filter;
}

// One captured automatic correction. Copies share the filter and its lock; equality looks only
// at the name and the parameters captured with it.
struct ImageAutomaticFilter
{
    struct Value
    {
        enum class Kind { number, vector, color, opaque };
        Kind kind = Kind::number;
        // The number, the vector's components, or red, green, blue and alpha.
        std::vector<double> components;
        // Drawn anew at each capture of an `opaque` value.
        QUuid uuid;

        bool operator==(const Value &other) const
        {
            return kind == other.kind && components == other.components && uuid == other.uuid;
        }
    };

    // Captures a configured filter: a private copy of it and a snapshot of its parameters.
    // Throws ProcessingError(unableToWrite) when the filter cannot be copied.
    explicit ImageAutomaticFilter(const EnhancementFilters::Filter &filter);

    QString name;
    QMap<QString, Value> parameters;
    // Never configured after capture; renders work on copies taken under `templateLock`.
    std::shared_ptr<const EnhancementFilters::Filter> filterTemplate;
    std::shared_ptr<std::mutex> templateLock;

    bool operator==(const ImageAutomaticFilter &other) const
    {
        return name == other.name && parameters == other.parameters;
    }
};
