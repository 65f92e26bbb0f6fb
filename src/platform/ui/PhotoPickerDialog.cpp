#include "platform/ui/PhotoPickerDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <optional>

#include "platform/image/SharedImageProcessingContext.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/threading/BackgroundCall.h"

namespace {

constexpr int thumbnailSide = 132;
constexpr int columns = 5;

QMutex answersMutex;
QList<QStringList> &queuedAnswers()
{
    static QList<QStringList> answers;
    return answers;
}

} // namespace

PhotoPickerDialog::PhotoPickerDialog(
    const QString &libraryFolder, int limit, const Texts &texts, QWidget *parent, bool includesVideos)
    : QDialog(parent)
    , m_paths(PhotoLibrary::mediaPaths(libraryFolder, includesVideos))
    , m_limit(limit)
{
    setObjectName(QStringLiteral("photo-picker"));
    setWindowTitle(texts.title);
    setWindowModality(Qt::WindowModal);
    resize(880, 620);

    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setSpacing(8);
    for (qsizetype i = 0; i < m_paths.size(); ++i) {
        auto *item = new QToolButton(grid);
        item->setObjectName(QStringLiteral("photo-picker-item-%1").arg(i));
        item->setCheckable(true);
        item->setFixedSize(thumbnailSide + 16, thumbnailSide + 36);
        item->setIconSize(QSize(thumbnailSide, thumbnailSide));
        item->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        const QString name = QFileInfo(m_paths[i]).fileName();
        item->setText(item->fontMetrics().elidedText(name, Qt::ElideMiddle, thumbnailSide));
        item->setToolTip(name);
        item->setStyleSheet(QStringLiteral("QToolButton { border: 3px solid transparent; border-radius: 8px; }"
                                           "QToolButton:checked { border-color: #14A3A3; }"));
        connect(item, &QToolButton::toggled, this, [this, i](bool checked) { toggled(int(i), checked); });
        layout->addWidget(item, int(i) / columns, int(i) % columns);
        m_items.append(item);
        // Thumbnails decode off the GUI thread and arrive as they are ready.
        const QPointer<QToolButton> target(item);
        BackgroundCall::run(
            item,
            [path = m_paths[i]] {
                return SharedImageProcessingContext::downsampledImage(path, thumbnailSide).value_or(QImage());
            },
            [target](const QImage &image) {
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

void PhotoPickerDialog::queueAnswer(const QStringList &paths)
{
    const QMutexLocker lock(&answersMutex);
    queuedAnswers().append(paths);
}

void PhotoPickerDialog::pick(QWidget *receiver, const Request &request, Answer done)
{
    const QPointer<QWidget> guard(receiver);
    {
        const QMutexLocker lock(&answersMutex);
        if (!queuedAnswers().isEmpty()) {
            const QStringList answer = queuedAnswers().takeFirst();
            QTimer::singleShot(0, receiver, [guard, answer, done] {
                if (guard && done)
                    done(answer);
            });
            return;
        }
    }
    const QString folder = request.folder.isEmpty() ? PhotoLibrary::folder() : request.folder;
    const int limit = request.allowsMultiple ? std::numeric_limits<int>::max() : 1;
    auto *dialog = new PhotoPickerDialog(folder, limit, request.texts, receiver, request.includesVideos);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PhotoPickerDialog::picked, dialog, [guard, done](const QStringList &paths) {
        if (guard && done)
            done(paths);
    });
    connect(dialog, &QDialog::rejected, dialog, [guard, done] {
        if (guard && done)
            done({});
    });
    dialog->show();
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
