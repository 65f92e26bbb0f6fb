#include "features/documents/imagestopdf/ImageToPDFPageList.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/services/files/DesktopImageImportService.h"
#include "platform/format/NaturalOrder.h"

QString ImageToPDFPageList::displayName(const QString &stagedPath, qsizetype index)
{
    // Staging names each copy "<position, three digits or more>-<picked name>".
    const QString name = QFileInfo(stagedPath).fileName();
    const QString prefix = QStringLiteral("%1-").arg(index + 1, 3, 10, QLatin1Char('0'));
    return name.startsWith(prefix) && name.size() > prefix.size() ? name.mid(prefix.size()) : name;
}

QList<ImageToPDFPageList::Page> ImageToPDFPageList::pages(const std::shared_ptr<DesktopImageImportSession> &session)
{
    QList<Page> pages;
    if (!session)
        return pages;
    const QStringList &urls = session->urls();
    for (qsizetype i = 0; i < urls.size(); ++i)
        pages.append(Page {urls[i], displayName(urls[i], i), QFileInfo(urls[i]).size(), session});
    return pages;
}

void ImageToPDFPageList::replace(const std::shared_ptr<DesktopImageImportSession> &session)
{
    m_pages = pages(session);
}

void ImageToPDFPageList::replace(const QStringList &paths)
{
    m_pages.clear();
    for (const QString &path : paths) {
        const QFileInfo file(path);
        m_pages.append(Page {path, file.fileName(), file.size(), nullptr});
    }
}

void ImageToPDFPageList::append(const std::shared_ptr<DesktopImageImportSession> &session)
{
    m_pages.append(pages(session));
}

void ImageToPDFPageList::sortByName()
{
    const QCollator collator = NaturalOrder::collator(AppLocalization::selectedLocale());
    std::stable_sort(m_pages.begin(), m_pages.end(), [&collator](const Page &left, const Page &right) {
        return collator.compare(left.displayName, right.displayName) < 0;
    });
}

void ImageToPDFPageList::reverse()
{
    std::reverse(m_pages.begin(), m_pages.end());
}

void ImageToPDFPageList::moveUp(qsizetype index)
{
    if (index > 0 && index < m_pages.size())
        m_pages.swapItemsAt(index, index - 1);
}

void ImageToPDFPageList::moveDown(qsizetype index)
{
    if (index >= 0 && index + 1 < m_pages.size())
        m_pages.swapItemsAt(index, index + 1);
}

void ImageToPDFPageList::remove(qsizetype index)
{
    if (index >= 0 && index < m_pages.size())
        m_pages.removeAt(index);
}

QStringList ImageToPDFPageList::paths() const
{
    QStringList paths;
    for (const Page &page : m_pages)
        paths.append(page.path);
    return paths;
}

qint64 ImageToPDFPageList::totalBytes() const
{
    qint64 total = 0;
    for (const Page &page : m_pages)
        total += page.byteCount;
    return total;
}

QList<std::shared_ptr<DesktopImageImportSession>> ImageToPDFPageList::sessions() const
{
    QList<std::shared_ptr<DesktopImageImportSession>> sessions;
    for (const Page &page : m_pages) {
        if (page.session && !sessions.contains(page.session))
            sessions.append(page.session);
    }
    return sessions;
}
