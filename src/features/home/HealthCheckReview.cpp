/*
 * Lists the model's cleanup candidates in a dialog and lets the user choose which to move to the
 * trash. The model holds the selection: a tick writes its change there, and refresh() reads it
 * back into the ticks, the count and the buttons. Rows are built once, in the constructor, from
 * the report present at that moment; later model changes alter their state but add or remove none.
 * The trash button leads through requestTrash() and a confirmation to the model, whose changed
 * signal then drives the dialog until the move ends.
 */
#include "features/home/HealthCheckReview.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/home/MacHealthCheckModel.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/DateFormatter.h"
#include "platform/ui/PromptDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/SystemColors.h"
#include "shared/components/DashboardWidgets.h"
#include "shared/integration/MacNativeIntegration.h"

namespace W = DashboardWidgets;

namespace {

// A key made of a family prefix and a data word ("health.reason." and "chosen").
QString composedKey(const QString &prefix, const QString &word)
{
    return prefix + word;
}

} // namespace

// The model is kept by reference, so it must outlive the dialog.
HealthCheckReview::HealthCheckReview(MacHealthCheckModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("health.review.sheet"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(680, 460);
    setWindowTitle(AppLocalization::string(QStringLiteral("health.review.title")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(14);
    auto *title = new QHBoxLayout;
    title->addWidget(W::text(
        AppLocalization::string(QStringLiteral("health.review.title")), 17, QFont::DemiBold, W::primary(), this));
    title->addStretch(1);
    m_close = new QPushButton(AppLocalization::string(QStringLiteral("common.close")), this);
    m_close->setObjectName(QStringLiteral("health.review.close"));
    // The call is virtual, so it reaches the override below and Close is refused during a move
    // just as Escape is.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    title->addWidget(m_close);
    layout->addLayout(title);
    layout->addWidget(W::text(
        AppLocalization::string(QStringLiteral("health.review.note")), 12, QFont::Normal, W::secondary(), this));

    auto *scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *listHost = new QWidget(scroll);
    m_list = new QVBoxLayout(listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(10);
    // The host gets its layout before it is handed to the scroll area, as QScrollArea requires for
    // the widget to show. Rows can still be added to that layout afterwards.
    scroll->setWidget(listHost);
    layout->addWidget(scroll, 1);

    // Without a report the list stays empty and the dialog still opens.
    if (m_model.fileReport()) {
        for (const HealthCleanupCandidate &candidate : m_model.fileReport()->candidates) {
            auto *row = new QFrame(listHost);
            row->setObjectName(QStringLiteral("health.review.row"));
            // The dots in the object name are escaped because a style sheet would otherwise read
            // them as class selectors. Selecting by name keeps the background and radius off the
            // labels inside the row.
            row->setStyleSheet(QStringLiteral("#health\\.review\\.row { background: #f2f2f7; border-radius: 8px; }"));
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(10, 10, 10, 10);
            rowLayout->setAlignment(Qt::AlignTop);
            auto *tick = new QCheckBox(row);
            tick->setObjectName(QStringLiteral("health.review.tick"));
            // Ties the tick to its candidate so that refresh() can look it up in the selection.
            // Despite its name, url is used here as a local file path, and that same string is the
            // key in the model's selected set.
            tick->setProperty("candidate", candidate.url);
            tick->setAccessibleName(QFileInfo(candidate.url).fileName());
            // Edits a copy of the set and hands the whole set back to the model. The path is
            // captured by value, so the handler does not depend on the report staying alive.
            connect(tick, &QCheckBox::toggled, this, [this, id = candidate.url](bool on) {
                QSet<QString> selected = m_model.selected();
                if (on)
                    selected.insert(id);
                else
                    selected.remove(id);
                m_model.setSelected(selected);
            });
            rowLayout->addWidget(tick, 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(3);
            texts->addWidget(W::text(QFileInfo(candidate.url).fileName(), 13, QFont::DemiBold, W::primary(), row));
            QLabel *path = W::text(candidate.url, 11, QFont::Normal, W::secondary(), row);
            path->setTextInteractionFlags(Qt::TextSelectableByMouse);
            texts->addWidget(path);
            // The kind's raw value completes the text key: the word "chosen" looks up
            // "health.reason.chosen".
            texts->addWidget(W::text(AppLocalization::string(composedKey(
                                         QStringLiteral("health.reason."), HealthScanScope::rawValue(candidate.kind))),
                11, QFont::Normal, W::secondary(), row));
            // Converting to local time first gives the user's own calendar day: 23:30 UTC on the
            // 4th reads as the 5th at UTC+2.
            texts->addWidget(W::text(DateFormatter::abbreviatedDate(
                                         candidate.modified.toLocalTime(), AppLocalization::currentLanguageCode()),
                10, QFont::Normal, W::secondary(), row));
            rowLayout->addLayout(texts, 1);
            rowLayout->addWidget(W::text(ByteCountFormatter::string(candidate.bytes, AppLocalization::selectedLocale()),
                                     11, QFont::Normal, W::primary(), row),
                0, Qt::AlignTop);
            auto *reveal = new QToolButton(row);
            reveal->setObjectName(QStringLiteral("health.review.reveal"));
            reveal->setAutoRaise(true);
            reveal->setIcon(SystemSymbols::tinted(QStringLiteral("folder"), 14, W::secondary(), devicePixelRatioF()));
            reveal->setToolTip(AppLocalization::string(QStringLiteral("health.finder")));
            // The button shows just an icon, so the tooltip text doubles as its name for screen
            // readers.
            reveal->setAccessibleName(reveal->toolTip());
            connect(reveal, &QToolButton::clicked, this, [url = candidate.url] {
                // install() runs before the integration is fetched, on each click. If there is
                // still none, the click does nothing.
                MacNativeIntegration::shared().install();
                if (HalvicorAPI *integration = MacNativeIntegration::shared().integration())
                    integration->revealInFinder(QUrl::fromLocalFile(url));
            });
            rowLayout->addWidget(reveal, 0, Qt::AlignTop);
            m_list->addWidget(row);
        }
    }
    // Takes up the spare height so that a short list stays at the top instead of spreading out.
    m_list->addStretch(1);

    auto *bottom = new QHBoxLayout;
    m_count = W::text(QString(), 12, QFont::Normal, W::primary(), this);
    m_count->setObjectName(QStringLiteral("health.selected"));
    bottom->addWidget(m_count);
    bottom->addStretch(1);
    m_cancel = new QPushButton(AppLocalization::string(QStringLiteral("common.cancel")), this);
    m_cancel->setObjectName(QStringLiteral("health.review.cancel"));
    // Asks the model to stop and leaves the dialog open; it closes through the changed handler
    // once cleaning() turns false.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_model.cancel(); });
    bottom->addWidget(m_cancel);
    m_trash = new QPushButton(AppLocalization::string(QStringLiteral("health.trash")), this);
    m_trash->setObjectName(QStringLiteral("health.trash"));
    // The disabled colour needs HexArgb, since name() by default writes #RRGGBB and would lose the
    // 0.4 alpha.
    m_trash->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 6px;"
                       " padding: 6px 14px; } QPushButton:disabled { background: %2; }")
            .arg(SystemColors::orange().name(), W::withAlpha(SystemColors::orange(), 0.4).name(QColor::HexArgb)));
    connect(m_trash, &QPushButton::clicked, this, &HealthCheckReview::requestTrash);
    bottom->addWidget(m_trash);
    layout->addLayout(bottom);

    // Taken from the model rather than assumed false, so a dialog created during a move also
    // closes when that move ends.
    m_wasCleaning = m_model.cleaning();
    // Closing depends on seeing cleaning() go from true to false across two signals, or from the
    // starting value above. A change that finds it false both times, such as a new selection, just
    // refreshes.
    connect(&m_model, &MacHealthCheckModel::changed, this, [this] {
        // A move that has ended closes the sheet; the card shows its result.
        if (m_wasCleaning && !m_model.cleaning()) {
            // Cleared before accept(), so a further changed signal does not close the dialog a
            // second time.
            m_wasCleaning = false;
            accept();
            return;
        }
        m_wasCleaning = m_model.cleaning();
        refresh();
    });
    refresh();
}

void HealthCheckReview::requestTrash()
{
    // Repeats the conditions that disable the trash button, because this method is public and can
    // be called without it.
    if (m_model.selected().isEmpty() || m_model.cleaning())
        return;
    PromptDialogs::Confirmation confirmation;
    confirmation.title = AppLocalization::string(QStringLiteral("health.confirm.title"));
    confirmation.message = AppLocalization::string(QStringLiteral("health.confirm.note"));
    confirmation.confirm = AppLocalization::string(QStringLiteral("health.trash"));
    confirmation.cancel = AppLocalization::string(QStringLiteral("common.cancel"));
    // The answer arrives through a callback, and the dialog may have been destroyed by then; the
    // QPointer is null in that case and nothing is moved.
    PromptDialogs::confirm(this, confirmation, [self = QPointer<HealthCheckReview>(this)](bool confirmed) {
        if (self && confirmed)
            self->m_model.moveSelectedToTrash();
    });
}

void HealthCheckReview::reject()
{
    // Skipping the base call leaves the dialog visible, and QDialog then ignores the window's
    // close event as well.
    if (m_model.cleaning())
        return;
    QDialog::reject();
}

void HealthCheckReview::refresh()
{
    const bool cleaning = m_model.cleaning();
    m_count->setText(AppLocalization::format(QStringLiteral("health.selected"), {qint64(m_model.selected().size())}));
    m_close->setEnabled(!cleaning);
    m_cancel->setVisible(cleaning);
    m_trash->setEnabled(!cleaning && !m_model.selected().isEmpty());
    // Ticks are found by object name at any depth below the dialog. Signals are blocked because
    // setChecked() would otherwise fire toggled, write the selection back to the model and could
    // re-enter this method.
    for (QCheckBox *tick : findChildren<QCheckBox *>(QStringLiteral("health.review.tick"))) {
        const QSignalBlocker quiet(tick);
        tick->setChecked(m_model.selected().contains(tick->property("candidate").toString()));
        tick->setEnabled(!cleaning);
    }
}

#include "moc_HealthCheckReview.cpp"
