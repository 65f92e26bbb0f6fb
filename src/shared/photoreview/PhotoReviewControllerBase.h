#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "shared/photoreview/PhotoReviewLibrary.h"

// What every review screen's state shares on the GUI thread: the library and its access, the
// selection with its measured size, the deletion with its banner, and the error shown.
class PhotoReviewControllerBase : public QObject
{
    Q_OBJECT

public:
    using Status = PhotoLibraryAuthorization::Status;

    ~PhotoReviewControllerBase() override;

    PhotoReviewLibrary &library() const { return *m_library; }

    Status authorization() const { return m_authorization; }
    bool allowsReading() const { return PhotoLibraryAuthorization::allowsReading(m_authorization); }
    const QSet<QString> &selectedIDs() const { return m_selectedIDs; }
    qint64 estimatedBytes() const { return m_estimatedBytes; }
    bool isDeleting() const { return m_isDeleting; }
    // The size of the current selection is being measured.
    bool isMeasuringSelectedSize() const { return m_isMeasuring; }
    // A wait the screen shows: a deletion here, more in the screens that scan or load.
    virtual bool isBusy() const { return m_isDeleting; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    bool showSafeDeleteBanner() const { return m_showSafeDeleteBanner; }
    int lastDeletedCount() const { return m_lastDeletedCount; }
    qint64 lastDeletedBytes() const { return m_lastDeletedBytes; }

    // Asks for access and stores the answer, then `accessAnswered` follows.
    void requestAccess();

    void toggle(const QString &id);
    void setSelection(QSet<QString> ids);
    void clearSelection() { setSelection({}); }
    void dismissError();
    void dismissBanner();
    // The confirmation's message: the space the deletion frees, from the estimate.
    // `keys` names the pair of texts: "<keys>.release-space-unknown" and "<keys>.release-space.format".
    QString deleteMessage(const QString &keys = QStringLiteral("quality-review")) const;

signals:
    void listChanged();
    void selectionChanged();
    // Scan, load, deletion, counts, banner, estimate or error changed.
    void stateChanged();

protected:
    // Whether a selection's size is measured from the library (else the screen knows it).
    enum class SelectionSize { measured, known };

    PhotoReviewControllerBase(std::unique_ptr<PhotoReviewLibrary> library,
        SelectionSize selectionSize = SelectionSize::measured, QObject *parent = nullptr);

    // Runs once the access answer is stored (a screen that loads on access loads here).
    virtual void accessAnswered() { }
    void setError(ProcessingError error);
    // The error a deletion's answer carries: its failure, or nothing deleted nor changed.
    static std::optional<ProcessingError> deleteError(
        const PhotoLibraryDeleteResult &result, const std::exception_ptr &failure);
    // The deletion's answer applied to the counters, the selection and the notice; `remove`
    // takes the requested items out of the list (those left as changed too: the scan's view of
    // them no longer holds).
    void finishDelete(int requested, qint64 bytes, const PhotoLibraryDeleteResult &result,
        const std::exception_ptr &failure, const std::function<void()> &remove);

    std::unique_ptr<PhotoReviewLibrary> m_library;
    Status m_authorization;
    QSet<QString> m_selectedIDs;
    qint64 m_estimatedBytes = 0;
    bool m_isDeleting = false;
    bool m_isMeasuring = false;
    std::optional<ProcessingError> m_error;
    bool m_showSafeDeleteBanner = false;
    int m_lastDeletedCount = 0;
    qint64 m_lastDeletedBytes = 0;

private:
    SelectionSize m_selectionSize;
    int m_estimateSerial = 0;
};
