#pragma once

#include <QWidget>

#include <memory>

class PdfPagesView;
class PdfViewDocument;
class QLabel;

// How a PDF view lays out its pages.
enum class PDFDisplayMode { singlePage, singlePageContinuous, twoUp, twoUpContinuous };

// The pages of one PDF file scaled to the view's width with gaps between pages, drawn off the
// GUI thread, those in view first; a page that cannot be drawn is named in its place. The file
// is opened off the GUI thread; a file that cannot be opened (damaged, or locked with a
// password) shows a short notice instead of pages.
class PDFPreview final : public QWidget
{
    Q_OBJECT

public:
    PDFPreview(const QString &path, PDFDisplayMode displayMode, QWidget *parent = nullptr);
    ~PDFPreview() override;

    const QString &path() const { return m_path; }
    // Opens another file; the same file keeps its document.
    void setPath(const QString &path);
    PDFDisplayMode displayMode() const { return m_mode; }
    // Changes the layout of the document already shown, without opening it again.
    void setDisplayMode(PDFDisplayMode mode);

    PdfPagesView *view() const { return m_view; }
    // Shown in place of the pages when the file cannot be opened.
    QLabel *unavailableNotice() const { return m_unavailable; }
    // The document shown, or null while it opens or when it cannot be opened.
    const PdfViewDocument *document() const { return m_document.get(); }

    // The layouts the page view has: two-up modes show one column of pages, continuous or not.
    static bool isContinuous(PDFDisplayMode mode);

private:
    void open();

    QString m_path;
    PDFDisplayMode m_mode;
    PdfPagesView *m_view = nullptr;
    QLabel *m_unavailable = nullptr;
    std::shared_ptr<const PdfViewDocument> m_document;
};
