/*
 * Keeps the file queue of one batch tool together with its run state and the texts shown for it.
 * prepareRun() drops what the last run left and lists the items still to do; beginRun() and
 * endRun() bracket the run, and finishRun() records the outputs before ending it. Texts are stored
 * beside the functions that make them, both keyed to the item's id, so retranslate() can build
 * them again when the language setting changes. The methods that update a single item emit no
 * signal themselves.
 */
#include "shared/mactasks/BatchTaskModel.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacSecurityScopedAccess.h"
#include "core/services/processing/RunCompletion.h"
#include "platform/format/PercentText.h"
#include "platform/settings/Settings.h"
#include "shared/mactasks/BatchFiles.h"

BatchTaskModel::BatchTaskModel(QString toolID, FileFilter filter, QObject *parent)
    : QObject(parent)
    , m_toolID(std::move(toolID))
    , m_filter(std::move(filter))
{
    // Before the window is built again in the new language, so it finds the new texts.
    connect(&Settings::standard(), &Settings::valueChanged, this, [this](const QString &key) {
        if (key == AppLocalization::languageSettingKey)
            retranslate();
    });
}

BatchTaskModel::~BatchTaskModel() = default;

QStringList BatchTaskModel::outputs() const
{
    QStringList paths;
    for (const BatchItem &item : m_queue) {
        if (item.output)
            paths.append(*item.output);
    }
    return paths;
}

bool BatchTaskModel::hasUnfinished() const
{
    return std::any_of(m_queue.cbegin(), m_queue.cend(), [](const BatchItem &item) { return !item.output; });
}

void BatchTaskModel::enqueue(const QStringList &paths)
{
    if (!m_filter)
        return;
    // Access is opened for every path before the filter looks at the files; whatever no accepted
    // path claims below is destroyed with this vector on return.
    std::vector<std::unique_ptr<MacSecurityScopedAccess>> opened;
    for (const QString &path : paths)
        opened.push_back(std::make_unique<MacSecurityScopedAccess>(path));
    QStringList queued;
    for (const BatchItem &item : std::as_const(m_queue))
        queued.append(item.path);
    const QStringList accepted = m_filter(paths, queued);
    if (accepted.isEmpty())
        return;
    for (const QString &path : accepted) {
        appendItem(path);
        for (auto &access : opened) {
            // The comparison is by exact text, so the filter has to return paths as they were
            // given. An entry already moved out is null, hence the first test.
            if (access && access->path() == path) {
                m_inputAccess.push_back(std::move(access));
                break;
            }
        }
    }
    Q_EMIT queueChanged();
}

void BatchTaskModel::appendItem(const QString &path)
{
    BatchItem item;
    item.path = path;
    item.size = std::max<qint64>(0, QFileInfo(path).size());
    m_queue.append(item);
    // Set on the queue's own element, since append() stored a copy of `item`.
    setStatus(m_queue.last(), [] { return AppLocalization::string(QStringLiteral("mac-batch.status.queued")); });
}

void BatchTaskModel::cancelRun()
{
    if (!m_isRunning)
        return;
    m_cancelRequested = true;
    for (BatchItem &item : m_queue) {
        // Only items under way change: one at 0.4 says it is cancelling, while one at 0 or 1 keeps
        // its status.
        if (item.progress > 0.0 && item.progress < 1.0)
            setStatus(item, [] { return AppLocalization::string(QStringLiteral("mac-batch.status.cancelling")); });
    }
    Q_EMIT queueChanged();
    // Taken out before it is called, so it runs once per run, and it may itself end the run
    // without destroying the function being executed.
    if (auto onCancel = std::exchange(m_onCancel, nullptr))
        onCancel();
}

void BatchTaskModel::clear()
{
    // Indices returned by prepareRun() would point past the end if the queue were emptied during a
    // run.
    if (m_isRunning)
        return;
    m_inputAccess.clear();
    setSummary({});
    m_firstOutputURL.reset();
    m_resultNotice.reset();
    m_queue.clear();
    m_itemTexts.clear();
    Q_EMIT queueChanged();
    Q_EMIT stateChanged();
}

void BatchTaskModel::setLaneCount(int count)
{
    if (count == m_laneCount)
        return;
    m_laneCount = count;
    Q_EMIT stateChanged();
}

void BatchTaskModel::setError(const std::optional<ProcessingError> &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT stateChanged();
}

void BatchTaskModel::beginRun(std::function<void()> onCancel)
{
    // Stored before runningChanged() goes out, so a receiver that cancels at once still reaches
    // the callback.
    m_onCancel = std::move(onCancel);
    setRunning(true);
}

void BatchTaskModel::endRun()
{
    m_onCancel = nullptr;
    setRunning(false);
}

QString BatchTaskModel::percentText(double fraction)
{
    // NaN and infinity count as 0; clamp() would pass NaN on, and converting that to an integer is
    // undefined.
    const double value = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    // Truncated, not rounded: 0.999 shows 99, so an item does not look finished early.
    return PercentText::withSign(QString::number(qint64(std::trunc(value * 100))), AppLocalization::selectedLocale());
}

void BatchTaskModel::setRunning(bool running)
{
    if (running == m_isRunning)
        return;
    m_isRunning = running;
    // Reset when a run starts, not when it ends, so afterwards it still tells whether the last run
    // was cancelled.
    if (running)
        m_cancelRequested = false;
    Q_EMIT runningChanged(running);
}

QList<qsizetype> BatchTaskModel::requeueUnfinished()
{
    QList<qsizetype> indices;
    for (qsizetype index = 0; index < m_queue.size(); ++index) {
        BatchItem &item = m_queue[index];
        // An output marks an item as done. With outputs on items 0 and 2 of four, the result is 1
        // and 3, so failed and cancelled files are tried again.
        if (item.output)
            continue;
        item.progress = 0;
        setStatus(item, [] { return AppLocalization::string(QStringLiteral("mac-batch.status.queued")); });
        indices.append(index);
    }
    return indices;
}

QList<qsizetype> BatchTaskModel::prepareRun()
{
    setSummary({});
    // Cleared directly, not through setError(), so no stateChanged() is emitted here.
    m_error.reset();
    m_resultNotice.reset();
    m_firstOutputURL.reset();
    return requeueUnfinished();
}

qsizetype BatchTaskModel::indexOf(const QString &path) const
{
    // Both sides are cleaned, so "/a/../b/x.png" finds an item queued as "/b/x.png".
    const QString wanted = BatchFiles::standardizedPath(path);
    for (qsizetype index = 0; index < m_queue.size(); ++index) {
        if (BatchFiles::standardizedPath(m_queue.at(index).path) == wanted)
            return index;
    }
    return -1;
}

qsizetype BatchTaskModel::indexOf(const QUuid &id) const
{
    for (qsizetype index = 0; index < m_queue.size(); ++index) {
        if (m_queue.at(index).id == id)
            return index;
    }
    return -1;
}

void BatchTaskModel::showProgress(qsizetype index, double fraction)
{
    // `index` must lie within the queue; the caller has to sort out the -1 of a failed indexOf()
    // first.
    m_queue[index].progress = fraction;
    setStatus(m_queue[index], fixed(percentText(fraction)));
}

void BatchTaskModel::markSucceeded(BatchItem &item, const QString &output, TextMaker status, TextMaker savedText)
{
    item.output = output;
    item.progress = 1;
    setStatus(item, std::move(status));
    setSavedText(item, std::move(savedText));
}

void BatchTaskModel::markUnfinished(
    BatchItem &item, bool cancelled, const std::optional<QString> &error, const std::optional<ProcessingError> &failure)
{
    item.progress = 0;
    // The order matters: a cancellation hides any error, and a `failure` is preferred to the plain
    // `error` text because it can be described again in another language.
    if (cancelled)
        setStatus(item, [] { return AppLocalization::string(QStringLiteral("mac-tasks.cancelled")); });
    else if (failure)
        setStatus(item, [failure = *failure] { return failure.errorDescription(); });
    else if (error)
        setStatus(item, fixed(*error));
    else
        setStatus(item, [] { return AppLocalization::string(QStringLiteral("mac-batch.status.failed")); });
}

void BatchTaskModel::setStatus(BatchItem &item, TextMaker make)
{
    // Called before it is moved away, and unchecked, so `make` must not be empty here, unlike in
    // setSavedText() and setSummary(), where an empty one clears the text.
    item.status = make();
    m_itemTexts[item.id].status = std::move(make);
}

void BatchTaskModel::setSavedText(BatchItem &item, TextMaker make)
{
    item.savedText = make ? std::optional<QString>(make()) : std::nullopt;
    m_itemTexts[item.id].saved = std::move(make);
}

void BatchTaskModel::setSummary(TextMaker make)
{
    m_summaryText = make ? std::optional<QString>(make()) : std::nullopt;
    m_summaryMaker = std::move(make);
}

// Wraps a finished string as a maker; retranslate() then gives back the same text, whatever the
// language.
BatchTaskModel::TextMaker BatchTaskModel::fixed(const QString &text)
{
    return [text] { return text; };
}

void BatchTaskModel::retranslate()
{
    for (BatchItem &item : m_queue) {
        const auto texts = m_itemTexts.constFind(item.id);
        if (texts == m_itemTexts.constEnd())
            continue;
        if (texts->status)
            item.status = texts->status();
        item.savedText = texts->saved ? std::optional<QString>(texts->saved()) : std::nullopt;
    }
    if (m_summaryMaker)
        m_summaryText = m_summaryMaker();
    Q_EMIT queueChanged();
    Q_EMIT stateChanged();
}

void BatchTaskModel::recordOutputs(const QStringList &outputs)
{
    if (!m_modelContext)
        return;
    // The outputs stay in the queue; the notice beside them says the history missed them.
    m_resultNotice = RunCompletion::complete(m_modelContext, outputs, m_toolID, RefusedRecordPolicy::keepAndSay).error;
}

void BatchTaskModel::finishRun(const QStringList &outputs)
{
    if (!outputs.isEmpty()) {
        if (!m_firstOutputURL)
            m_firstOutputURL = outputs.first();
        recordOutputs(outputs);
    }
    // Both signals go out while the run still counts as running. runningChanged(false) comes last,
    // so its receivers find the outputs and the notice in place.
    Q_EMIT queueChanged();
    Q_EMIT stateChanged();
    endRun();
}

#include "moc_BatchTaskModel.cpp"
