#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class PDFMergeSplitModel;
class QLabel;
class QVBoxLayout;

// The listed PDFs: in merge mode a header with the count, "add" and "clear", and per row the
// picked name, the page count and the up, down and remove buttons; in split mode the one row.
class PDFMergeSplitFileList final : public QWidget
{
    Q_OBJECT

public:
    PDFMergeSplitFileList(PDFMergeSplitModel &model, std::function<void()> addFiles, QWidget *parent = nullptr);

    // Rebuilds the rows from the model.
    void refresh();

private:
    QWidget *row(int index, int count, bool merge);
    void refocus(QWidget *line, const QString &buttonName);

    PDFMergeSplitModel &m_model;
    QWidget *m_header = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    // The mode and the paths the rows show.
    QStringList m_shown;
};
