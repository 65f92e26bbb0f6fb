#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class DesktopImageImportSession;

// The pages of the images-to-PDF screen, in page order: each the staged copy of an image, the
// name the user knows it by, and the staging session that keeps the copy on disk.
class ImageToPDFPageList final
{
public:
    struct Page
    {
        QString path;
        // The name of the file the user picked; the staged copy carries a number before it.
        QString displayName;
        qint64 byteCount = 0;
        std::shared_ptr<DesktopImageImportSession> session;
    };

    // The pages of a staged session, in staging order.
    static QList<Page> pages(const std::shared_ptr<DesktopImageImportSession> &session);
    // The picked file's name behind the staged copy at `index` of a session.
    static QString displayName(const QString &stagedPath, qsizetype index);

    void replace(const std::shared_ptr<DesktopImageImportSession> &session);
    // Files read in place, known by their own names; no session keeps them.
    void replace(const QStringList &paths);
    void append(const std::shared_ptr<DesktopImageImportSession> &session);

    // Ascending by shown name, digit runs by value and letter case ignored, in the
    // application's language; equal names keep their order.
    void sortByName();
    void reverse();
    // Swaps the page with its neighbour; out-of-range moves do nothing.
    void moveUp(qsizetype index);
    void moveDown(qsizetype index);
    void remove(qsizetype index);
    void clear() { m_pages.clear(); }

    const QList<Page> &pages() const { return m_pages; }
    qsizetype count() const { return m_pages.size(); }
    bool isEmpty() const { return m_pages.isEmpty(); }
    QStringList paths() const;
    qint64 totalBytes() const;
    // Every session a page still uses, once each.
    QList<std::shared_ptr<DesktopImageImportSession>> sessions() const;

private:
    QList<Page> m_pages;
};
