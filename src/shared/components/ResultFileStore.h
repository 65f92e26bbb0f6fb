#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

#include "shared/components/KeyedBackgroundJobs.h"
#include "shared/components/ResultFileFacts.h"

class PdfViewDocument;

// Reads, decodes and opens result files off the GUI thread, once per file and modification
// time, for every preview of the application. Answers come on the GUI thread: at once when
// known, else from the event loop, and never to a context object that is gone.
class ResultFileStore final : public QObject
{
    Q_OBJECT

public:
    // The one store, owned by the application object.
    static ResultFileStore &shared();

    using FactsHandler = std::function<void(const ResultFileFacts &facts)>;
    using PictureHandler = std::function<void(const QImage &picture)>;
    using DocumentHandler = std::function<void(const std::shared_ptr<const PdfViewDocument> &document)>;

    // The file's facts (kind, summary, playing time).
    void facts(const QString &path, QObject *context, FactsHandler done);
    // A picture of the file that fits in `bound` pixels: an image decoded to that size, or a
    // PDF's first page drawn on white. A null picture for other kinds and unreadable files.
    void picture(const QString &path, const QSize &bound, QObject *context, PictureHandler done);
    // The PDF opened for the page views; null when it cannot be opened or has no pages.
    void pdfDocument(const QString &path, QObject *context, DocumentHandler done);

    // Whether no read, decode or opening is under way.
    bool isIdle() const;
    // How many reads, decodes and openings have been started, for diagnostics and tests.
    int startedJobCount() const;

    // The picture bound for a preview of `points` at `devicePixelRatio`, rounded up to a power
    // of two from 128 pixels on, so nearby sizes share one decode.
    static QSize pictureBound(const QSizeF &points, qreal devicePixelRatio);

private:
    explicit ResultFileStore(QObject *parent);

    // The file's identity for the caches: its path, modification time and size.
    static QString fileKey(const QString &path);

    QThreadPool m_pool;
    KeyedBackgroundJobs<ResultFileFacts> m_facts;
    KeyedBackgroundJobs<QImage> m_pictures;
    KeyedBackgroundJobs<std::shared_ptr<const PdfViewDocument>> m_documents;
};
