#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QStackedWidget;

// The sheet showing one page of the split input large: the page drawn at 600 x 800 points once
// it arrives, else "cannot load", titled with the 1-based page number, closed by "Done".
class PDFSplitPagePreviewModal final : public QDialog
{
    Q_OBJECT

public:
    PDFSplitPagePreviewModal(int pageIndex, QWidget *parent = nullptr);

    int pageIndex() const { return m_pageIndex; }
    QString titleText() const;
    // The drawn page; a null image shows the unavailable view.
    void setPage(const QImage &image);
    bool isUnavailable() const;

private:
    int m_pageIndex;
    QLabel *m_title = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_page = nullptr;
};
