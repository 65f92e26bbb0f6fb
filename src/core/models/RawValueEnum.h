/*
 * Maps enumerators to names and back by using the enumerator's number as an index into one array,
 * so the enumeration must count up from 0 without gaps and the names must follow its order.
 */
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// Enumerations whose raw values are their case names, in declaration order.
template <typename Enum, std::size_t Count> class RawValueEnum final
{
public:
    constexpr explicit RawValueEnum(std::array<const char *, Count> names)
        : m_names(names)
    { }

    QString rawValue(Enum value) const { return QString::fromLatin1(m_names.at(std::size_t(value))); }

    // Exact, case-sensitive match.
    std::optional<Enum> fromRawValue(const QString &text) const
    {
        for (std::size_t i = 0; i < Count; ++i)
            if (text == QLatin1String(m_names[i]))
                return Enum(i);
        return std::nullopt;
    }

    QList<Enum> allCases() const
    {
        QList<Enum> cases;
        for (std::size_t i = 0; i < Count; ++i)
            cases.append(Enum(i));
        return cases;
    }

private:
    // Only pointers are kept, so the names must outlive this object, as string literals do.
    std::array<const char *, Count> m_names;
};
