/*
 * Turns a configured filter into a value that can be stored, copied and compared: a private copy
 * for later renders, plus a snapshot of its parameters that equality reads without touching the
 * filter.
 */
#include "features/enhancement/imageenhance/ImageAutomaticFilter.h"

#include "core/services/processing/ProcessingError.h"
#include "platform/image/EnhancementFilters.h"

ImageAutomaticFilter::ImageAutomaticFilter(const EnhancementFilters::Filter &filter)
    : templateLock(std::make_shared<std::mutex>())
{
    std::unique_ptr<EnhancementFilters::Filter> copy = filter.copy();
    if (!copy)
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    filterTemplate = std::move(copy);
    name = filter.name();
    for (const QString &key : filter.inputKeys()) {
        // The input image is not one of the correction's settings, so it stays out of the
        // comparison.
        if (key == EnhancementFilters::inputImageKey)
            continue;
        const std::optional<EnhancementFilters::ParameterValue> value = filter.value(key);
        if (!value)
            continue;
        using Kind = EnhancementFilters::ParameterValue::Kind;
        switch (value->kind) {
        case Kind::number:
            parameters.insert(key, Value {Value::Kind::number, value->components, {}});
            break;
        case Kind::vector:
            parameters.insert(key, Value {Value::Kind::vector, value->components, {}});
            break;
        case Kind::color:
            parameters.insert(key, Value {Value::Kind::color, value->components, {}});
            break;
        case Kind::other:
            // This kind has no numbers to compare, so a fresh UUID makes two captures unequal even
            // from the same filter, while copies of one capture stay equal.
            parameters.insert(key, Value {Value::Kind::opaque, {}, QUuid::createUuid()});
            break;
        }
    }
}
