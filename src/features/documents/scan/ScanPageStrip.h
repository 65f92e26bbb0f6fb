#pragma once

#include <QList>
#include <QWidget>

#include "shared/scanner/ScannedDocumentPage.h"

class QHBoxLayout;
class QLabel;

// The scan screen's page strip: a card with the page count and one card per page (its image
// named "scan-page-N", a page badge, and move, rotate and delete buttons). It only reports
// what was asked; the screen changes its pages and hands them back.
class ScanPageStrip final : public QWidget
{
    Q_OBJECT

public:
    explicit ScanPageStrip(QWidget *parent = nullptr);

    void setPages(const QList<ScannedDocumentPage> &pages);

Q_SIGNALS:
    // `delta` is -1 (before) or +1 (after).
    void moveRequested(int index, int delta);
    void rotateRequested(int index);
    void deleteRequested(int index);
    void pageTapped(int index);

private:
    QWidget *pageCard(const ScannedDocumentPage &page, int index, int count);

    QLabel *m_count = nullptr;
    QHBoxLayout *m_row = nullptr;
};
