/*
 * Keeps at most one preview dialog over the screen, cutting its signals before it is replaced or
 * the host goes.
 */
#include "shared/pdf/PDFPagePreviewHost.h"

#include <QWidget>

PDFPagePreviewHost::PDFPagePreviewHost(QWidget *screen)
    : m_screen(screen)
{ }

PDFPagePreviewHost::~PDFPagePreviewHost()
{
    if (m_preview)
        m_preview->disconnect(m_screen);
}

void PDFPagePreviewHost::open(
    const QVariant &key, int page, const std::function<void()> &closed, const std::function<void()> &render)
{
    if (shows(key))
        return;
    if (m_preview) {
        // Disconnected before close(), or the old dialog's `finished` would run its `closed`
        // callback in the middle of opening the new one.
        m_preview->disconnect(m_screen);
        m_preview->close();
    }
    m_key = key;
    m_preview = new PDFSplitPagePreviewModal(page, m_screen);
    m_preview->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(m_preview, &QDialog::finished, m_screen, closed);
    m_preview->open();
    render();
}

void PDFPagePreviewHost::close()
{
    if (m_preview)
        m_preview->close();
}
