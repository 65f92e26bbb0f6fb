#pragma once

#include <QWidget>

#include <functional>

class PDFMergeSplitModel;
class PDFSplitPageStrip;
class QLabel;
class QLineEdit;
class QPushButton;

// The split page picker: a header counting the picked pages, the quick choices, the page
// strip and the range field with its validation line, all kept in step with the model.
class PDFSplitSelectionCard final : public QWidget
{
    Q_OBJECT

public:
    explicit PDFSplitSelectionCard(PDFMergeSplitModel &model, QWidget *parent = nullptr);

    // Reads the page count, the selection and the text from the model.
    void refresh();

    PDFSplitPageStrip *strip() const { return m_strip; }

private:
    QPushButton *quickSelectButton(const QString &objectName, const QString &key, std::function<void()> action);

    PDFMergeSplitModel &m_model;
    QLabel *m_header = nullptr;
    QPushButton *m_everyFive = nullptr;
    PDFSplitPageStrip *m_strip = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_validation = nullptr;
};
