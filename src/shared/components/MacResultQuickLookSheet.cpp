/*
 * Fills a menu with one entry per path and hands the same list to the preview, so an index means
 * the same file in both. A choice in the menu arrives through its signal at setSelection, which
 * records the index and moves the preview. Code that calls setSelection directly takes the same
 * route, and the menu is brought into line on the way.
 */
#include "shared/components/MacResultQuickLookSheet.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/QuickLookPreview.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/ProcessingResultTexts.h"

MacResultQuickLookSheet::MacResultQuickLookSheet(const QStringList &paths, QWidget *parent)
    : QDialog(parent)
    , m_paths(paths)
{
    setObjectName(QStringLiteral("result-quicklook-sheet"));
    const QString title = AppLocalization::string(QStringLiteral("mac.result.quicklook"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(600, 450);
    resize(760, 560);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 10, 12, 10);
    m_items = new QComboBox(this);
    m_items->setObjectName(QStringLiteral("result-quicklook-items"));
    m_items->setAccessibleName(title);
    m_items->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (int i = 0; i < m_paths.size(); ++i)
        m_items->addItem(
            ProcessingResultTexts::quickLookEntry(i, int(m_paths.size()), QFileInfo(m_paths.at(i)).fileName()));
    m_done = new QPushButton(AppLocalization::string(QStringLiteral("recent.done")), this);
    m_done->setObjectName(QStringLiteral("result-quicklook-done"));
    m_done->setDefault(true);
    header->addWidget(m_items, 1);
    header->addWidget(m_done);
    layout->addLayout(header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
    layout->addWidget(divider);
    m_preview = new QuickLookPreview(PlatformTexts::quickLook(), this);
    m_preview->setPaths(m_paths);
    layout->addWidget(m_preview, 1);

    // Connected after the menu is filled: adding the first entry to an empty combo box makes it
    // current and emits this signal, which would otherwise reach setSelection during construction.
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_items, &QComboBox::currentIndexChanged, this, [this](int index) { setSelection(index); });
}

void MacResultQuickLookSheet::setSelection(int index)
{
    // Rejects -1, which a combo box reports when nothing is current, and with an empty list
    // rejects every index.
    if (index < 0 || index >= m_paths.size() || index == m_selection)
        return;
    // Stored before the menu is touched: setCurrentIndex emits the signal that calls back in here,
    // and that nested call must find the index already current and return, leaving one move of the
    // preview.
    m_selection = index;
    if (m_items->currentIndex() != index)
        m_items->setCurrentIndex(index);
    m_preview->setCurrentIndex(index);
}

#include "moc_MacResultQuickLookSheet.cpp"
