/*
 * Builds a window-modal dialog with the file name and a Done button in a bar, a divider and the
 * PDF preview below. The constructor sets everything up, and Done closes the dialog as accepted.
 */
#include "shared/components/ResultPDFSheet.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PDFPreview.h"

ResultPDFSheet::ResultPDFSheet(const QString &path, QWidget *parent)
    : QDialog(parent)
    , m_path(path)
    , m_preview(new PDFPreview(path, PDFDisplayMode::singlePageContinuous, this))
    , m_done(new QPushButton(AppLocalization::string(QStringLiteral("recent.done")), this))
{
    setObjectName(QStringLiteral("result-pdf-sheet"));
    const QString title = QFileInfo(path).fileName();
    setWindowTitle(title);
    // Blocks input to the parent window while open, but not to unrelated windows.
    setWindowModality(Qt::WindowModal);
    setMinimumSize(600, 450);
    resize(760, 820);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 10, 12, 10);
    auto *heading = new QLabel(title, this);
    // A QLabel otherwise detects rich text, and a file name that looks like markup would be
    // rendered as such.
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(ComponentFont::headline());
    // The two stretches share the spare width, so the title is centred in the room left of the
    // button, not across the whole bar.
    bar->addStretch(1);
    bar->addWidget(heading);
    bar->addStretch(1);
    m_done->setObjectName(QStringLiteral("result-pdf-sheet-done"));
    // Lets Return close the sheet.
    m_done->setDefault(true);
    bar->addWidget(m_done);
    layout->addLayout(bar);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
    layout->addWidget(divider);
    // The only stretch factor in the column, so the preview takes the extra height when the sheet
    // grows.
    layout->addWidget(m_preview, 1);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
}

#include "moc_ResultPDFSheet.cpp"
