#include "shared/photoreview/PhotoReviewControllerBase.h"

#include <QPointer>

#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"

PhotoReviewControllerBase::PhotoReviewControllerBase(
    std::unique_ptr<PhotoReviewLibrary> library, SelectionSize selectionSize, QObject *parent)
    : QObject(parent)
    , m_library(std::move(library))
    , m_authorization(m_library->authorization())
    , m_selectionSize(selectionSize)
{ }

PhotoReviewControllerBase::~PhotoReviewControllerBase() = default;

void PhotoReviewControllerBase::requestAccess()
{
    QPointer<PhotoReviewControllerBase> self(this);
    m_library->requestAccess([self](Status status) {
        if (!self)
            return;
        self->m_authorization = status;
        emit self->stateChanged();
        self->accessAnswered();
    });
}

void PhotoReviewControllerBase::setError(ProcessingError error)
{
    m_error = std::move(error);
    emit stateChanged();
}

void PhotoReviewControllerBase::toggle(const QString &id)
{
    QSet<QString> next = m_selectedIDs;
    if (!next.remove(id))
        next.insert(id);
    setSelection(std::move(next));
}

void PhotoReviewControllerBase::setSelection(QSet<QString> ids)
{
    if (ids == m_selectedIDs)
        return;
    m_selectedIDs = std::move(ids);
    emit selectionChanged();
    if (m_selectionSize == SelectionSize::known) {
        emit stateChanged();
        return;
    }
    // Only the estimate of the selection asked last lands.
    const int serial = ++m_estimateSerial;
    if (m_selectedIDs.isEmpty()) {
        m_estimatedBytes = 0;
        m_isMeasuring = false;
        emit stateChanged();
        return;
    }
    m_isMeasuring = true;
    emit stateChanged();
    QPointer<PhotoReviewControllerBase> self(this);
    m_library->byteCount(m_selectedIDs, [self, serial](qint64 bytes) {
        if (!self || serial != self->m_estimateSerial)
            return;
        self->m_estimatedBytes = bytes;
        self->m_isMeasuring = false;
        emit self->stateChanged();
    });
}

void PhotoReviewControllerBase::dismissError()
{
    m_error.reset();
    emit stateChanged();
}

void PhotoReviewControllerBase::dismissBanner()
{
    m_showSafeDeleteBanner = false;
    emit stateChanged();
}

QString PhotoReviewControllerBase::deleteMessage(const QString &keys) const
{
    if (m_estimatedBytes < 1)
        return AppLocalization::string(keys + QStringLiteral(".release-space-unknown"));
    return AppLocalization::format(keys + QStringLiteral(".release-space.format"),
        {ByteCountFormatter::string(m_estimatedBytes, AppLocalization::selectedLocale())});
}

std::optional<ProcessingError> PhotoReviewControllerBase::deleteError(
    const PhotoLibraryDeleteResult &result, const std::exception_ptr &failure)
{
    // A decline or a failed move is no ProcessingError: unableToWrite.
    if (failure)
        return ProcessingError::from(failure, ProcessingError(ProcessingError::Kind::unableToWrite));
    if (result.deleted < 1 && result.changed.isEmpty())
        return ProcessingError(ProcessingError::Kind::unableToWrite);
    return std::nullopt;
}

void PhotoReviewControllerBase::finishDelete(int requested, qint64 bytes, const PhotoLibraryDeleteResult &result,
    const std::exception_ptr &failure, const std::function<void()> &remove)
{
    m_isDeleting = false;
    if (std::optional<ProcessingError> error = deleteError(result, failure)) {
        m_error = std::move(error);
    } else {
        remove();
        m_lastDeletedCount = result.deleted;
        m_lastDeletedBytes = bytes;
        if (const auto notice = PhotoLibraryActions::partialNotice(requested, result))
            m_error = ProcessingError::invalidOperation(*notice);
        else
            m_showSafeDeleteBanner = true;
        emit listChanged();
    }
    emit stateChanged();
}

#include "moc_PhotoReviewControllerBase.cpp"
