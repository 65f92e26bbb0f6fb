#include "platform/ui/PhotoPickerDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

#include "platform/image/SharedImageProcessingContext.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/threading/BackgroundCall.h"

namespace {

constexpr int thumbnailSide = 132;
constexpr int columns = 5;

} // namespace

PhotoPickerDialog::PhotoPickerDialog(const QString &libraryFolder, int limit, const Texts &texts, QWidget *parent)
    : QDialog(parent)
    , m_paths(PhotoLibrary::imagePaths(libraryFolder))
    , m_limit(limit)
{
    setObjectName(QStringLiteral("photo-picker"));
    setWindowTitle(texts.title);
    setWindowModality(Qt::WindowModal);
    resize(780, 560);

    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setSpacing(8);
    for (qsizetype i = 0; i < m_paths.size(); ++i) {
        auto *item = new QToolButton(grid);
        item->setObjectName(QStringLiteral("photo-picker-item-%1").arg(i));
        item->setCheckable(true);
        item->setFixedSize(thumbnailSide + 12, thumbnailSide + 12);
        item->setIconSize(QSize(thumbnailSide, thumbnailSide));
        item->setToolTip(QFileInfo(m_paths[i]).fileName());
        item->setStyleSheet(QStringLiteral("QToolButton { border: 3px solid transparent; border-radius: 8px; }"
                                           "QToolButton:checked { border-color: #14A3A3; }"));
        connect(item, &QToolButton::toggled, this, [this, i](bool checked) { toggled(int(i), checked); });
        layout->addWidget(item, int(i) / columns, int(i) % columns);
        m_items.append(item);
        // Thumbnails decode off the GUI thread and arrive as they are ready.
        const QPointer<QToolButton> target(item);
        BackgroundCall::run(item, [path = m_paths[i]] {
            return SharedImageProcessingContext::downsampledImage(path, thumbnailSide).value_or(QImage());
        }, [target](const QImage &image) {
            if (target && !image.isNull())
                target->setIcon(QIcon(QPixmap::fromImage(image)));
        });
    }
    layout->setRowStretch(layout->rowCount(), 1);

    auto *column = new QVBoxLayout(this);
    if (m_paths.isEmpty()) {
        auto *empty = new QLabel(texts.empty, this);
        empty->setTextFormat(Qt::PlainText);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty, 1);
    } else {
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setWidget(grid);
        column->addWidget(scroll, 1);
    }
    auto *buttons = new QDialogButtonBox(this);
    m_addButton = buttons->addButton(texts.add, QDialogButtonBox::AcceptRole);
    m_addButton->setObjectName(QStringLiteral("photo-picker-add"));
    QPushButton *cancel = buttons->addButton(texts.cancel, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("photo-picker-cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const QStringList chosen = selection();
        accept();
        Q_EMIT picked(chosen);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    refreshState();
}

QStringList PhotoPickerDialog::selection() const
{
    QStringList chosen;
    for (int index : m_order)
        chosen << m_paths[index];
    return chosen;
}

PhotoPickerDialog *PhotoPickerDialog::open(const QString &libraryFolder, int limit, const Texts &texts, QWidget *parent)
{
    auto *dialog = new PhotoPickerDialog(libraryFolder, limit, texts, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

void PhotoPickerDialog::toggled(int index, bool checked)
{
    m_order.removeAll(index);
    if (checked)
        m_order.append(index);
    refreshState();
}

void PhotoPickerDialog::refreshState()
{
    const bool full = m_order.size() >= m_limit;
    for (QToolButton *item : std::as_const(m_items))
        item->setEnabled(item->isChecked() || !full);
    m_addButton->setEnabled(!m_order.isEmpty());
}
