/*
 * Supplies a filter with a result known in advance: its kernel overwrites pixels instead of
 * adjusting them, so whatever ran before it leaves no trace, and two flags switch on its failures.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "platform/image/EnhancementFilters.h"

// A filter made by the tests: every channel set to `level`, with a parameter of each kind; it
// can refuse to be copied or yield no output.
class FlatFilter final : public EnhancementFilters::Filter
{
public:
    explicit FlatFilter(float level, bool copies = true, bool hasOutput = true)
        : m_level(level)
        , m_copies(copies)
        , m_hasOutput(hasOutput)
    { }
    QString name() const override { return QStringLiteral("TestFlat"); }
    QStringList inputKeys() const override
    {
        return {EnhancementFilters::inputImageKey, QStringLiteral("inputLevel"), QStringLiteral("inputTint"),
            QStringLiteral("inputCube")};
    }
    std::optional<EnhancementFilters::ParameterValue> value(const QString &key) const override
    {
        using Value = EnhancementFilters::ParameterValue;
        if (key == QStringLiteral("inputLevel"))
            return Value {Value::Kind::number, {m_level}};
        if (key == QStringLiteral("inputTint"))
            return Value {Value::Kind::color, {1, 0.5, 0, 1}};
        if (key == QStringLiteral("inputCube"))
            return Value {Value::Kind::other, {}};
        // The image key ends up here: inputKeys lists it, but it has no stored value.
        return std::nullopt;
    }
    std::unique_ptr<EnhancementFilters::Filter> copy() const override
    {
        // Both flags travel along, so a copy of a filter without output has none either.
        return m_copies ? std::make_unique<FlatFilter>(m_level, m_copies, m_hasOutput) : nullptr;
    }
    std::optional<EnhancementFilters::RowKernel> kernel() const override
    {
        if (!m_hasOutput)
            return std::nullopt;
        // The level is captured by value, so the kernel stays usable after the filter is gone. The
        // row holds three floats per pixel, hence count * 3.
        return [level = m_level](float *rgb, int count) {
            for (int i = 0; i < count * 3; ++i)
                rgb[i] = level;
        };
    }

private:
    float m_level;
    bool m_copies;
    bool m_hasOutput;
};
