#include "features/organization/startupitems/StartupItemsState.h"

#include <algorithm>
#include <exception>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/organization/startupitems/MacStartupItemsService.h"
#include "features/organization/startupitems/StartupItemsError.h"
#include "platform/files/FileOperationError.h"
#include "platform/threading/BackgroundCall.h"

StartupItemsState::Backend StartupItemsState::Backend::forService(MacStartupItemsService &service)
{
    Backend backend;
    MacStartupItemsService *target = &service;
    backend.scan = [target](
                       QObject *context, const CancellationToken &token, std::function<void(QList<StartupItem>)> done) {
        BackgroundCall::start<ProcessingError>(
            context, token,
            [target, token] {
                token.throwIfCancelled();
                return target->scanStartupItems();
            },
            [done = std::move(done)](const ProcessingOutcome<QList<StartupItem>> &items) { done(items.valueOr({})); });
    };
    backend.toggle = [target](QObject *context, const StartupItem &item, bool enable,
                         std::function<void(ToggleOutcome)> done) {
        BackgroundCall::start<ProcessingError>(
            context, CancellationToken(),
            [target, item, enable]() {
                // The switch's failure is the service's own text with the system's words as its
                // detail; a failed move says the change could not be saved, the reason as the detail.
                auto toggle = [&] {
                    try {
                        return target->toggleItem(item, enable);
                    } catch (const StartupItemsError &error) {
                        throw ProcessingError::localized(error.key()).withDetail(error.systemDetail());
                    } catch (const FileOperationError &) {
                        throw ProcessingError::from(
                            std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
                    }
                };
                ToggleOutcome outcome {BackgroundCall::outcomeOf<ProcessingError>(toggle)};
                try {
                    outcome.stored = target->storedItem(item);
                } catch (const std::exception &) {
                    // Unknown: the item keeps what the answer says.
                }
                return outcome;
            },
            [done = std::move(done)](const ProcessingOutcome<ToggleOutcome> &call) {
                done(call.hasValue() ? call.value()
                                     : ToggleOutcome {ProcessingOutcome<MacStartupItemsService::ToggleResult>::failed(
                                         *processingFailure(call))});
            });
    };
    return backend;
}

StartupItemsState::StartupItemsState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{ }

StartupItemsState::~StartupItemsState()
{
    leave();
}

QList<StartupItemsState::StartupItemFilter> StartupItemsState::allFilters()
{
    return {StartupItemFilter::all, StartupItemFilter::userOnly, StartupItemFilter::systemOnly};
}

QString StartupItemsState::filterRawValue(StartupItemFilter filter)
{
    switch (filter) {
    case StartupItemFilter::all:
        return QStringLiteral("all");
    case StartupItemFilter::userOnly:
        return QStringLiteral("userOnly");
    case StartupItemFilter::systemOnly:
        return QStringLiteral("systemOnly");
    }
    return {};
}

QString StartupItemsState::filterTitleKey(StartupItemFilter filter)
{
    switch (filter) {
    case StartupItemFilter::all:
        return QStringLiteral("startup-items.filter-all");
    case StartupItemFilter::userOnly:
        return QStringLiteral("startup-items.filter-user-only");
    case StartupItemFilter::systemOnly:
        return QStringLiteral("startup-items.filter-system-only");
    }
    return {};
}

QList<StartupItem> StartupItemsState::filteredItems(
    const QList<StartupItem> &items, StartupItemFilter filter, const QString &searchText)
{
    const QString search = searchText.trimmed();
    QList<StartupItem> kept;
    for (const StartupItem &item : items) {
        if (filter == StartupItemFilter::userOnly && item.type != StartupItemType::userAgent)
            continue;
        if (filter == StartupItemFilter::systemOnly && item.type == StartupItemType::userAgent)
            continue;
        if (!search.isEmpty() && !item.displayName.contains(search, Qt::CaseInsensitive)
            && !item.label.contains(search, Qt::CaseInsensitive))
            continue;
        kept << item;
    }
    return kept;
}

QList<StartupItem> StartupItemsState::filteredItems() const
{
    return filteredItems(m_items, m_selectedFilter, m_searchText);
}

int StartupItemsState::enabledCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const StartupItem &item) { return item.isEnabled; }));
}

void StartupItemsState::appear()
{
    if (m_hasAppeared && !m_scanCutShort)
        return;
    m_hasAppeared = true;
    loadItems();
}

void StartupItemsState::leave()
{
    if (!m_scan || m_scan->isCancelled())
        return;
    m_scan->cancel();
    m_scanCutShort = true;
}

void StartupItemsState::loadItems(std::function<void()> finished)
{
    const quint64 generation = ++m_loadGeneration;
    const CancellationToken token;
    m_scan = token;
    m_scanCutShort = false;
    m_isLoading = true;
    emit changed();
    m_backend.scan(
        this, token, [this, generation, token, finished = std::move(finished)](const QList<StartupItem> &items) {
            // Only the newest load decides: an older one that ends later would bring back stale paths.
            if (generation == m_loadGeneration && !token.isCancelled()) {
                m_items = items;
                m_isLoading = false;
                m_scan.reset();
                emit changed();
            }
            if (finished)
                finished();
        });
}

void StartupItemsState::toggleItem(const StartupItem &item, bool enable)
{
    m_backend.toggle(this, item, enable,
        [this, item, enable](const ToggleOutcome &outcome) { finishToggle(item, enable, outcome); });
}

void StartupItemsState::finishToggle(const StartupItem &item, bool enable, const ToggleOutcome &outcome)
{
    const MacStartupItemsService::ToggleResult *answer = outcome.answer.hasValue() ? &outcome.answer.value() : nullptr;
    for (StartupItem &entry : m_items) {
        if (entry.id != item.id)
            continue;
        if (outcome.stored)
            entry = *outcome.stored;
        else if (answer)
            entry = StartupItem(item.label, item.displayName, answer->fileURL, item.programPath, item.type, enable,
                item.isAppleProtected);
        break;
    }
    // A switch the files do not show is no success, whatever the answer said.
    const bool held = answer && (!outcome.stored || outcome.stored->isEnabled == enable);
    m_toggleError.reset();
    if (!held) {
        const std::optional<ProcessingError> failure = answer ? std::nullopt : processingFailure(outcome.answer);
        // Words of the code that failed, if any, stay the detail.
        m_toggleError = ProcessingError::around(QStringLiteral("startup-items.feedback-failed"),
            failure.value_or(ProcessingError::localized(QStringLiteral("startup-items.error-not-switched"))));
        m_toggleFeedback.reset();
    } else if (answer->runFailure) {
        // Why in the interface language; systemctl's own words only as the detail line.
        const QString why = MacStartupItemsService::withSystemDetail(
            QStringLiteral("startup-items.run-refused"), *answer->runFailure);
        const qsizetype lineEnd = why.indexOf(QLatin1Char('\n'));
        m_toggleFeedback
            = AppLocalization::format(enable ? QStringLiteral("startup-items.feedback-enabled-not-started")
                                             : QStringLiteral("startup-items.feedback-disabled-still-running"),
                  {item.displayName, why.left(lineEnd)})
            + (lineEnd < 0 ? QString() : why.mid(lineEnd));
    } else {
        m_toggleFeedback = AppLocalization::format(enable ? QStringLiteral("startup-items.feedback-enabled")
                                                          : QStringLiteral("startup-items.feedback-disabled"),
            {item.displayName});
    }
    emit changed();
}

std::optional<QString> StartupItemsState::toggleFeedback() const
{
    if (m_toggleError)
        return m_toggleError->descriptionWithDetail();
    return m_toggleFeedback;
}

void StartupItemsState::setFilter(StartupItemFilter filter)
{
    m_selectedFilter = filter;
    emit changed();
}

void StartupItemsState::setSearchText(const QString &text)
{
    m_searchText = text;
    emit changed();
}

#include "moc_StartupItemsState.cpp"
