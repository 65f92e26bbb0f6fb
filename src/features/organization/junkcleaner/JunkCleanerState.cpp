/*
 * Drives the junk cleaner from scan to selection to clean and back to a new scan. Each run is
 * handed to the service with two callbacks: one stores the progress and emits progressChanged, the
 * other stores the outcome and emits changed. The selection and the expanded groups are sets of
 * ids kept apart from the scan result, so they are matched against its groups whenever bytes are
 * added up or items are gathered for a clean. A finished clean starts a scan itself, which brings
 * in a fresh result and a fresh default selection.
 */
#include "features/organization/junkcleaner/JunkCleanerState.h"

#include <QLocale>
#include <QStringList>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/localization/AppLocalization.h"
#include "core/services/files/AuthorizedFolderBookmark.h"
#include "features/organization/junkcleaner/MacJunkCleanerService.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/PercentText.h"

QString JunkCleanerState::failureReason(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return AppLocalization::string(QStringLiteral("junk.clean.failure.permission"));
    case EROFS:
        return AppLocalization::string(QStringLiteral("junk.clean.failure.read-only"));
    case EBUSY:
    case ETXTBSY:
        return AppLocalization::string(QStringLiteral("junk.clean.failure.busy"));
    case ENOENT:
        return AppLocalization::string(QStringLiteral("junk.clean.failure.gone"));
    // An unknown error, number 0, is worded as EIO, since strerror(0) would describe a success.
    default:
        // The system's own words as the detail.
        return AppLocalization::format(QStringLiteral("junk.clean.failure.other"),
            {QString::fromLocal8Bit(std::strerror(errorNumber ? errorNumber : EIO))});
    }
}

JunkCleanerState::JunkCleanerState(JunkEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_service(new MacJunkCleanerService(std::move(environment)))
{ }

JunkCleanerState::~JunkCleanerState()
{
    // A scan or clean still running finishes on its own; its outcome goes nowhere.
    m_service->deleteWhenIdle();
}

QString JunkCleanerState::percentText(double fraction)
{
    // The small addend makes up for binary rounding before the floor: 0.29 * 100 comes out just
    // under 29 and would otherwise show as 28. A fraction of 0.999 still gives 99, so 100 is not
    // shown early.
    return PercentText::withSign(
        QString::number(qint64(std::floor(fraction * 100 + 1e-9))), AppLocalization::selectedLocale());
}

qint64 JunkCleanerState::selectedBytes() const
{
    qint64 total = 0;
    if (!m_scanResult)
        return total;
    // Only items of the current result count; a selected id that is not in it adds nothing.
    for (const JunkGroup &group : m_scanResult->groups) {
        for (const JunkItem &item : group.items) {
            if (m_selectedItemIDs.contains(item.id))
                total += item.size;
        }
    }
    return total;
}

bool JunkCleanerState::allExpanded() const
{
    // Comparing counts is enough only while the set holds nothing but ids of this result's groups,
    // which is why a scan clears it. A result without groups counts as not expanded.
    return m_scanResult && !m_scanResult->groups.isEmpty() && m_expandedGroupIDs.size() == m_scanResult->groups.size();
}

void JunkCleanerState::startScan()
{
    // The previous result and selection are left in place while the scan runs, and they also
    // survive a scan that fails. The error, the clean report and the expanded groups are dropped
    // at once.
    m_isScanning = true;
    m_scanProgress = 0;
    m_scanStatus.clear();
    m_error.reset();
    m_cleanReport.reset();
    m_expandedGroupIDs.clear();
    emit changed();
    m_service->scanJunk(
        m_customFolder, this,
        [this](double fraction, const QString &status) {
            m_scanProgress = fraction;
            m_scanStatus = status;
            emit progressChanged();
        },
        [this](const std::optional<JunkScanResult> &result, const std::optional<ProcessingError> &error) {
            m_isScanning = false;
            if (result) {
                m_scanResult = result;
                selectRecommendedSafe(*result);
                // Cleared again because groups of the previous result can be expanded while the
                // scan runs, and ids are category names that would match the new groups too.
                m_expandedGroupIDs.clear();
            } else {
                m_error = error.value_or(ProcessingError(ProcessingError::Kind::unreadableFile));
            }
            emit changed();
        });
}

void JunkCleanerState::chooseFullMac()
{
    m_customFolder.reset();
    startScan();
}

void JunkCleanerState::handlePickerResult(const std::optional<QString> &folder)
{
    // A cancelled dialog changes nothing: the scope, the result and the selection stay, and no
    // scan starts.
    if (!folder || folder->isEmpty())
        return;
    m_customFolder = *folder;
    AuthorizedFolderBookmark::saveBookmark(*folder);
    startScan();
}

void JunkCleanerState::executeCleaning()
{
    if (!m_scanResult)
        return;
    m_isCleaning = true;
    m_cleanProgress = 0;
    m_cleanCurrentItemName.clear();
    m_cleanFreedBytes = 0;
    m_cleanCurrentIndex = 0;
    m_cleanTotalCount = 0;
    m_error.reset();
    m_cleanReport.reset();
    // Items are gathered in the order of the result's groups, since the set of ids has no order of
    // its own.
    QList<JunkItem> items;
    for (const JunkGroup &group : m_scanResult->groups) {
        for (const JunkItem &item : group.items) {
            if (m_selectedItemIDs.contains(item.id))
                items.append(item);
        }
    }
    m_cleanTotalCount = int(items.size());
    // With nothing selected the service is not called. The flag is taken back before the signal,
    // so listeners never see a clean running, though an earlier report or error is gone.
    if (items.isEmpty()) {
        m_isCleaning = false;
        emit changed();
        return;
    }
    emit changed();
    m_service->cleanItems(
        items, true, this,
        [this](double fraction, const QString &name, qint64 freed, int index, int count) {
            m_cleanProgress = fraction;
            m_cleanCurrentItemName = name;
            m_cleanFreedBytes = freed;
            m_cleanCurrentIndex = index;
            m_cleanTotalCount = count;
            emit progressChanged();
        },
        [this](const std::optional<MacJunkCleanerService::CleanOutcome> &outcome,
            const std::optional<ProcessingError> &error) {
            m_isCleaning = false;
            // A clean without an outcome keeps the selection and starts no scan, so the user can
            // try again with the same items.
            if (!outcome) {
                m_error = error.value_or(ProcessingError(ProcessingError::Kind::unableToWrite));
                emit changed();
                return;
            }
            m_selectedItemIDs.clear();
            // startScan() resets the report, so the outcome must be stored after it. It has also
            // emitted changed without the report, hence the second signal below.
            startScan();
            m_cleanReport = *outcome;
            emit changed();
        });
}

void JunkCleanerState::selectRecommendedSafe(const JunkScanResult &result)
{
    m_selectedItemIDs.clear();
    for (const JunkGroup &group : result.groups) {
        // Only groups rated safeToClean are preselected; the user has to pick items of other
        // levels. An earlier selection is replaced.
        if (group.safetyLevel != JunkSafetyLevel::safeToClean)
            continue;
        for (const JunkItem &item : group.items)
            m_selectedItemIDs.insert(item.id);
    }
    emit changed();
}

void JunkCleanerState::selectAll(const JunkScanResult &result)
{
    m_selectedItemIDs.clear();
    for (const JunkGroup &group : result.groups) {
        for (const JunkItem &item : group.items)
            m_selectedItemIDs.insert(item.id);
    }
    emit changed();
}

void JunkCleanerState::clearSelection()
{
    m_selectedItemIDs.clear();
    emit changed();
}

void JunkCleanerState::toggleGroupSelection(const JunkGroup &group)
{
    QSet<QString> ids;
    for (const JunkItem &item : group.items)
        ids.insert(item.id);
    // A group is deselected only when all of its items are selected. With one of three selected,
    // the first call selects all three and the next one none.
    if (m_selectedItemIDs.contains(ids))
        m_selectedItemIDs.subtract(ids);
    else
        m_selectedItemIDs.unite(ids);
    emit changed();
}

void JunkCleanerState::toggleItemSelection(const QString &itemID)
{
    // remove() returns false when the id was not in the set, which is the case where it has to be
    // added.
    if (!m_selectedItemIDs.remove(itemID))
        m_selectedItemIDs.insert(itemID);
    emit changed();
}

void JunkCleanerState::toggleExpanded(const QString &groupID)
{
    if (!m_expandedGroupIDs.remove(groupID))
        m_expandedGroupIDs.insert(groupID);
    emit changed();
}

void JunkCleanerState::toggleExpandAll()
{
    if (!m_scanResult)
        return;
    // Read before the set is cleared, as it depends on it. If only some groups are open, all of
    // them open; they close only when every one was open.
    const bool allOpen = allExpanded();
    m_expandedGroupIDs.clear();
    if (!allOpen) {
        for (const JunkGroup &group : m_scanResult->groups)
            m_expandedGroupIDs.insert(group.id());
    }
    emit changed();
}

std::optional<QString> JunkCleanerState::feedbackMessage() const
{
    if (!m_cleanReport)
        return std::nullopt;
    // The text is composed on each call, so a report still on display follows a change of
    // language.
    return cleanReportText(*m_cleanReport);
}

QString JunkCleanerState::cleanReportText(const MacJunkCleanerService::CleanOutcome &outcome)
{
    const QLocale locale = AppLocalization::selectedLocale();
    const QString cleaned = ByteCountFormatter::string(outcome.cleanedBytes, locale);
    // The opening sentence depends on failedCount alone, and its plural form follows the number of
    // successes in both cases. The lists below are added independently, so a clean without
    // failures can still tell of partly removed or changed items.
    QString message = outcome.failedCount < 1
        ? AppLocalization::plural(
            QStringLiteral("junk.clean.result.success.format"), outcome.successCount, {outcome.successCount, cleaned})
        : AppLocalization::plural(QStringLiteral("junk.clean.result.partial.format"), outcome.successCount,
            {outcome.successCount, cleaned, outcome.failedCount});
    if (!outcome.failedItems.isEmpty()) {
        QStringList failures;
        for (const MacJunkCleanerService::CleanOutcome::Failure &failure : outcome.failedItems)
            failures << AppLocalization::format(QStringLiteral("junk.clean.failed-item.format"),
                {failure.item.name, failureReason(failure.errorNumber)});
        message += QLatin1Char(' ')
            + AppLocalization::format(
                QStringLiteral("junk.clean.result.failed-list.format"), {locale.createSeparatedList(failures)});
    }
    if (!outcome.partlyRemovedItems.isEmpty()) {
        QStringList partial;
        for (const MacJunkCleanerService::CleanOutcome::Partial &part : outcome.partlyRemovedItems)
            partial << AppLocalization::format(QStringLiteral("junk.clean.partly-removed-item.format"),
                {part.item.name, ByteCountFormatter::string(part.freedBytes, locale), failureReason(part.errorNumber)});
        const qint64 partialCount = outcome.partlyRemovedItems.size();
        message += QLatin1Char(' ')
            + AppLocalization::plural(QStringLiteral("junk.clean.result.partly-removed.format"), partialCount,
                {partialCount, locale.createSeparatedList(partial)});
    }
    if (!outcome.changedItems.isEmpty()) {
        QStringList names;
        for (const JunkItem &item : outcome.changedItems)
            names << item.name;
        const qint64 changedCount = outcome.changedItems.size();
        message += QLatin1Char(' ')
            + AppLocalization::plural(QStringLiteral("junk.clean.result.changed.format"), changedCount,
                {changedCount, locale.createSeparatedList(names)});
    }
    return message;
}

void JunkCleanerState::dismissFeedback()
{
    m_cleanReport.reset();
    emit changed();
}

void JunkCleanerState::dismissError()
{
    m_error.reset();
    emit changed();
}

#include "moc_JunkCleanerState.cpp"
