/*
 * Holds one blood-pressure row as a plain value that converts to and from JSON. Equality compares
 * all fields, the id and creation time included, so two rows with the same readings can still
 * differ.
 */
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/models/BPArm.h"
#include "core/models/BPPosture.h"
#include "core/models/BPSession.h"
#include "core/models/BPSource.h"

// The older blood-pressure row: the legacy file's content and the statistics' input.
struct BloodPressureReading
{
    QUuid id;
    QDateTime measuredAt;
    qint64 systolic = 0;
    qint64 diastolic = 0;
    std::optional<qint64> pulse;
    BPSession session = BPSession::other;
    std::optional<BPArm> arm;
    std::optional<BPPosture> posture;
    // Unset and false are different states: false is written to the JSON, unset is not.
    std::optional<bool> medicationTaken;
    std::optional<QString> note;
    BPSource source = BPSource::manual;
    QDateTime createdAt;

    QJsonObject toJson() const;
    // Throws HealthJsonError.
    static BloodPressureReading fromJson(const QJsonValue &json, const QString &path);

    bool operator==(const BloodPressureReading &) const = default;
};
