#pragma once

#include <QPointer>
#include <QVariant>

#include <functional>

#include "shared/pdf/PDFSplitPagePreviewModal.h"

class QWidget;

// The large preview a PDF page screen opens over itself for the page its model asks for: one at
// a time, known by a key of the screen's (a page number, a page item's id). A member of `screen`.
class PDFPagePreviewHost final
{
public:
    explicit PDFPagePreviewHost(QWidget *screen);
    // What the open preview tells the screen ends here.
    ~PDFPagePreviewHost();
    PDFPagePreviewHost(const PDFPagePreviewHost &) = delete;
    PDFPagePreviewHost &operator=(const PDFPagePreviewHost &) = delete;

    // Opens the preview of source page `page` (0-based) for `key` in place of any other, unless
    // it is open already; `closed` runs when it closes, and `render` asks for its page.
    void open(const QVariant &key, int page, const std::function<void()> &closed, const std::function<void()> &render);
    void close();
    // The open preview is the one of `key`.
    bool shows(const QVariant &key) const { return m_preview && m_key == key; }

    // The open preview, or nothing.
    PDFSplitPagePreviewModal *modal() const { return m_preview; }

private:
    QWidget *m_screen;
    QPointer<PDFSplitPagePreviewModal> m_preview;
    QVariant m_key;
};
