#pragma once

#include <QDialog>

class PDFPreview;
class QPushButton;

// The result card's full PDF sheet: the pages of one file, titled by its name, with Done.
class ResultPDFSheet final : public QDialog
{
    Q_OBJECT

public:
    explicit ResultPDFSheet(const QString &path, QWidget *parent = nullptr);

    const QString &path() const { return m_path; }
    PDFPreview *preview() const { return m_preview; }
    // Object name "result-pdf-sheet-done".
    QPushButton *doneButton() const { return m_done; }

private:
    QString m_path;
    PDFPreview *m_preview;
    QPushButton *m_done;
};
