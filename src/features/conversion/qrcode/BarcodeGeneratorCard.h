#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class PrimaryToolActionButton;
class ProcessingResultCard;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRCodeToolState;
class QVBoxLayout;

// The code tool's barcode generator: the text (ASCII only, with three samples), whether it is
// printed under the bars, the bar colour, and the run off the GUI thread whose file is recorded
// under "qr-code".
class BarcodeGeneratorCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto assetSample = "AST-2024-0815";

    BarcodeGeneratorCard(QRCodeToolState &state, QWidget *parent = nullptr);

    // Some character of the text (untrimmed) is not ASCII; a CR LF pair counts as ASCII.
    static bool containsNonASCII(const QString &text);
    // The characters of `text` beyond ASCII, each once in order of appearance, separated by
    // spaces; the first eight, then "…".
    static QString nonASCIICharacters(const QString &text);
    bool isGenerateDisabled() const;
    // Runs the barcode service and records its file; does nothing while disabled.
    void generateBarcode();

    // Null while none is shown.
    ProcessingResultCard *resultCard() const;

private:
    QWidget *sampleChip(const QString &title, const QString &sample, QWidget *parent);
    void showResult();
    void refresh();

    QRCodeToolState &m_state;
    std::optional<QString> m_shownResult;
    QLineEdit *m_field = nullptr;
    QWidget *m_warning = nullptr;
    QLabel *m_warningText = nullptr;
    QLabel *m_hint = nullptr;
    QCheckBox *m_includeText = nullptr;
    QButtonGroup *m_palettes = nullptr;
    PrimaryToolActionButton *m_button = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QPointer<ProcessingResultCard> m_resultCard;
};
