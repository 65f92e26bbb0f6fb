#pragma once

#include <QDialog>

#include "shared/scanner/ScannedDocumentPage.h"

// The page inspection sheet: one page's corrected image large, titled with its page number,
// a button that asks for the crop editor (after a markup-loss confirmation when the page has
// markup) and "完成", which closes it with the page unchanged.
class ScanPageReviewDialog final : public QDialog
{
    Q_OBJECT

public:
    ScanPageReviewDialog(const ScannedDocumentPage &page, int pageIndex, QWidget *parent = nullptr);

Q_SIGNALS:
    void cropRequested();

private:
    void cropPressed();

    ScannedDocumentPage m_page;
};
