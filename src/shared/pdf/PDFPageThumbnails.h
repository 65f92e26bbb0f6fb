#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "platform/image/BoundedImageCache.h"

class PDFScreenWorkspace;

// The small pictures of one PDF's pages for a PDF screen, drawn on the workspace's render worker
// for the pages its view shows (and a margin), within a byte budget: pages long out of view give
// their room to the pages shown. One run at a time; a run's pictures arrive together when it
// ends. GUI thread only.
class PDFPageThumbnails final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 defaultBudgetBytes = qint64(64) << 20;
    // Pages drawn when a file is taken, before a view says which it shows.
    static constexpr int firstPages = 40;

    // `points`: the box each page is fitted into. `beforeRun` runs on the render worker before a
    // run draws its first page.
    PDFPageThumbnails(PDFScreenWorkspace &workspace, QSizeF points, std::function<void()> beforeRun,
        qint64 budgetBytes = defaultBudgetBytes, QObject *parent = nullptr);

    // Starts over with the `pageCount` pages of `path` (none when empty) and draws the first ones.
    void reset(const QString &path, int pageCount);
    // The picture of 0-based page `index`; null when there is none (yet).
    QImage image(int index) const { return m_cache.peek(index); }
    // Page `index` is too large to draw: it has no picture, and is not drawn again.
    bool isTooLarge(int index) const { return m_tooLarge.contains(index); }
    int count() const { return m_cache.count(); }
    qint64 bytes() const { return m_cache.bytes(); }
    qint64 budgetBytes() const { return m_cache.budgetBytes(); }
    // The pages a view shows, the most wanted first: those without a picture are drawn next, as
    // many as the budget holds; a run drawing pages no longer wanted stops after its page.
    void show(const QList<int> &pages);

    // Rows `first` to `last` of `count` as a view shows them, then as many again after and
    // before them, nearest first; empty when `first` is negative.
    static QList<int> around(int first, int last, int count);

Q_SIGNALS:
    // A run ended; `kept` is false when the file changed meanwhile.
    void finished(bool kept);

private:
    void start(const QList<int> &pages);
    struct Drawn;
    void ended(quint64 generation, const Drawn &drawn);

    PDFScreenWorkspace &m_workspace;
    QSizeF m_points;
    std::function<void()> m_beforeRun;
    BoundedImageCache<int> m_cache;
    QString m_path;
    int m_pageCount = 0;
    quint64 m_generation = 0;
    bool m_running = false;
    QList<int> m_pending;
    QSet<int> m_tooLarge;
    std::shared_ptr<std::atomic<bool>> m_superseded;
};
