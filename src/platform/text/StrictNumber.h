#pragma once

#include <QStringView>

#include <optional>

// Numbers typed by the user, read strictly: the whole text, ASCII digits, no blanks.
// (QString::toLongLong takes " 5", and QString::toDouble takes "inf" and "nan".)
namespace StrictNumber {

// An optional sign and one or more digits, within 64 bits.
std::optional<qint64> integer(QStringView text);

// An optional sign, digits with an optional point (at least one digit), and an optional
// exponent ("e" or "E", an optional sign, digits); finite.
std::optional<double> decimal(QStringView text);

} // namespace StrictNumber
