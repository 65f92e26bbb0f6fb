/*
 * Shows the history's matching records in a dialog and hands the chosen ones to a callback before
 * closing. The records in m_items and the ticks in m_selectedPaths are the state; the list is
 * drawn from them by rebuild(), which throws the old content widget away and builds a new one. The
 * constructor draws the empty state and queues reload(), which fills m_items. A row click goes to
 * activate(), which either finishes at once or flips a tick, and importSelection() finishes a
 * multiple selection.
 */
#include "shared/components/RecentFilesImportSheet.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/DateFormatter.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"

RecentFilesImportSheet::RecentFilesImportSheet(ProcessingHistoryStore &history, const QSet<QString> &allowedExtensions,
    bool allowsMultipleSelection, ImportAction onImport, QWidget *parent)
    : QDialog(parent)
    , m_history(history)
    , m_allowedExtensions(allowedExtensions)
    , m_allowsMultipleSelection(allowsMultipleSelection)
    , m_onImport(std::move(onImport))
{
    setObjectName(QStringLiteral("recent-files-import-sheet"));
    setWindowTitle(AppLocalization::string(QStringLiteral("tool.import-from-recent")));
    setWindowModality(Qt::WindowModal);
    resize(460, 520);
    setAutoFillBackground(true);
    QPalette canvas = palette();
    canvas.setColor(QPalette::Window, AppTheme::canvas());
    setPalette(canvas);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(14, 10, 14, 10);
    const QString cancelText = AppLocalization::string(QStringLiteral("common.cancel"));
    auto *cancel = new QPushButton(cancelText, this);
    cancel->setObjectName(QStringLiteral("import-sheet-cancel"));
    cancel->setAccessibleName(cancelText);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(cancel);
    bar->addStretch(1);
    auto *title = new QLabel(windowTitle(), this);
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    bar->addWidget(title);
    bar->addStretch(1);
    // The confirm button exists only in multiple-selection mode. Otherwise m_confirm stays null,
    // which is why rebuild() tests it before use.
    if (m_allowsMultipleSelection) {
        m_confirm = new QPushButton(this);
        m_confirm->setObjectName(QStringLiteral("import-sheet-confirm"));
        connect(m_confirm, &QPushButton::clicked, this, &RecentFilesImportSheet::importSelection);
        bar->addWidget(m_confirm);
    }
    outer->addLayout(bar);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    // The stretch factor gives the body the height the bar leaves over. m_body stays for the life
    // of the sheet, while the widget inside it is swapped by rebuild().
    outer->addLayout(m_body, 1);
    rebuild(); // the empty state until the first reload
    // The history is read from the event loop, after the constructor has returned. With the sheet
    // as context object, the call is dropped if the sheet is destroyed first.
    QTimer::singleShot(0, this, &RecentFilesImportSheet::reload);
}

QList<ProcessedItem> RecentFilesImportSheet::filtered(
    const QList<ProcessedItem> &items, const QSet<QString> &allowedExtensions)
{
    QList<ProcessedItem> list;
    for (const ProcessedItem &item : items) {
        // suffix() is the part after the last dot, so "scan.tar.GZ" is looked up as "gz". The
        // allowed set must therefore hold lower-case extensions without a dot. A name without a
        // dot is looked up as an empty string.
        if (allowedExtensions.contains(QFileInfo(item.filePath).suffix().toLower()))
            list.append(item);
    }
    return list;
}

void RecentFilesImportSheet::reload()
{
    // Pruning comes before the list is read, so records it removes are not shown. If it throws,
    // the sheet goes on with the history as it stands.
    try {
        m_history.removeUnavailableItems();
    } catch (const std::exception &) { }
    try {
        m_items = m_history.items();
    } catch (const std::exception &) {
        // A history that cannot be read is shown as an empty one, with the rescan button to try
        // again.
        m_items.clear();
    }
    rebuild();
}

// In single mode the callback gets a list of one record and runs before the dialog is accepted. In
// multiple mode a click only changes the tick and the sheet stays open.
void RecentFilesImportSheet::activate(const ProcessedItem &item)
{
    if (m_allowsMultipleSelection) {
        toggleSelection(item);
        return;
    }
    if (m_onImport)
        m_onImport({item});
    accept();
}

void RecentFilesImportSheet::toggleSelection(const ProcessedItem &item)
{
    // remove() returns false when the path was not in the set, so one call both tests for a tick
    // and clears it. Ticks are kept by path, so they outlast the row widgets and the record
    // objects.
    if (!m_selectedPaths.remove(item.filePath))
        m_selectedPaths.insert(item.filePath);
    rebuild();
}

void RecentFilesImportSheet::importSelection()
{
    QList<ProcessedItem> chosen;
    // Walking the shown list instead of the set gives the records in list order, not in the order
    // they were ticked, and passes over ticked paths that are no longer listed.
    for (const ProcessedItem &item : filteredItems()) {
        if (m_selectedPaths.contains(item.filePath))
            chosen.append(item);
    }
    // With nothing to hand over, the callback is not run and the sheet stays open.
    if (chosen.isEmpty())
        return;
    if (m_onImport)
        m_onImport(chosen);
    accept();
}

void RecentFilesImportSheet::rebuild()
{
    // On the first call there is no old content. Later the old widget is hidden and detached at
    // once, so it cannot show beside its successor, but it is deleted from the event loop in case
    // one of its children is still handling an event.
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // The button's text carries the number of ticks, so text, accessible name and enabled state
    // are refreshed together on each rebuild. With no ticks it is disabled.
    if (m_confirm) {
        m_confirm->setText(AppLocalization::format(
            QStringLiteral("tool.import-from-recent.confirm"), {qlonglong(m_selectedPaths.size())}));
        m_confirm->setAccessibleName(m_confirm->text());
        m_confirm->setEnabled(!m_selectedPaths.isEmpty());
    }
    const QList<ProcessedItem> items = filteredItems();
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    if (items.isEmpty()) {
        column->setContentsMargins(32, 40, 32, 20);
        column->setSpacing(12);
        auto *symbol = new QLabel(m_content);
        symbol->setPixmap(SystemSymbols::tinted(
            QStringLiteral("clock.arrow.circlepath"), 32, AppTheme::mutedInk(), devicePixelRatioF()));
        column->addWidget(symbol, 0, Qt::AlignHCenter);
        auto *text = new QLabel(AppLocalization::string(QStringLiteral("tool.import-from-recent.empty")), m_content);
        text->setObjectName(QStringLiteral("import-sheet-empty"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignHCenter);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
        column->addWidget(text);
        const QString rescanText = AppLocalization::string(QStringLiteral("photo.rescan"));
        auto *rescan = new QPushButton(
            QIcon(SystemSymbols::tinted(QStringLiteral("arrow.clockwise"), 14, AppTheme::ink(), devicePixelRatioF())),
            rescanText, m_content);
        rescan->setObjectName(QStringLiteral("import-sheet-rescan"));
        rescan->setAccessibleName(rescanText);
        // The reload is queued because it replaces the content that holds this very button; the
        // click is finished before that happens.
        connect(rescan, &QPushButton::clicked, this,
            [this] { QTimer::singleShot(0, this, &RecentFilesImportSheet::reload); });
        column->addWidget(rescan, 0, Qt::AlignHCenter);
        column->addStretch(1);
    } else {
        column->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(m_content);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setFrameShape(QFrame::NoFrame);
        // The list follows the viewport's width, so rows stretch with the sheet and only their
        // total height makes it scroll.
        scroll->setWidgetResizable(true);
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(16, 8, 16, 16);
        rows->setSpacing(8);
        for (const ProcessedItem &item : items) {
            auto *row = new QPushButton(list);
            row->setObjectName(QStringLiteral("import-sheet-row"));
            // The path is kept on the row as a dynamic property, so a row widget can be matched to
            // its record.
            row->setProperty("filePath", item.filePath);
            row->setAccessibleName(item.fileName);
            row->setCursor(Qt::PointingHandCursor);
            row->setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; border-radius: 12px; }"
                                              "QPushButton:hover { background: #f3f6f8; }"));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(12, 10, 12, 10);
            line->setSpacing(12);
            if (m_allowsMultipleSelection) {
                // The tick is drawn once from the set and never updated in place;
                // toggleSelection() rebuilds the rows to change it.
                const bool ticked = m_selectedPaths.contains(item.filePath);
                auto *tick = new QLabel(row);
                tick->setObjectName(
                    ticked ? QStringLiteral("import-sheet-ticked") : QStringLiteral("import-sheet-unticked"));
                tick->setPixmap(
                    SystemSymbols::tinted(ticked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                        20, ticked ? AppTheme::teal() : AppTheme::mutedInk(), devicePixelRatioF()));
                line->addWidget(tick);
            }
            auto *tile = new QLabel(row);
            tile->setFixedSize(36, 36);
            tile->setAlignment(Qt::AlignCenter);
            tile->setPixmap(SystemSymbols::tinted(
                QStringLiteral("doc.richtext"), 18, AppTheme::controlBlue(), devicePixelRatioF()));
            tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;")
                                    .arg(AppTheme::rgba(AppTheme::controlBlue(), 31)));
            line->addWidget(tile);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(3);
            auto *name = new QLabel(row);
            name->setTextFormat(Qt::PlainText);
            // Names wider than 300 pixels are cut in the middle, which keeps the beginning and the
            // extension readable. Plain text format stops a name containing tags from being
            // rendered as rich text.
            name->setText(name->fontMetrics().elidedText(item.fileName, Qt::ElideMiddle, 300));
            name->setStyleSheet(QStringLiteral("color: %1; font-weight: 500;").arg(AppTheme::ink().name()));
            texts->addWidget(name);
            auto *meta = new QLabel(
                AppLocalization::format(QStringLiteral("recent.file-metadata.format"),
                    {ByteCountFormatter::string(m_history.fileSize(item), AppLocalization::selectedLocale()),
                        DateFormatter::abbreviatedDateShortTime(
                            item.createdAt, AppLocalization::currentLanguageCode())}),
                row);
            meta->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
            texts->addWidget(meta);
            line->addLayout(texts, 1);
            // The labels cover most of the button. Letting mouse events through them leaves
            // hovering and clicking to the row itself.
            for (QLabel *label : row->findChildren<QLabel *>())
                label->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A push button takes its size hint from its own text and icon, not from a layout
            // placed inside it. Without this minimum the row would be too low for its two lines of
            // text.
            row->setMinimumHeight(line->sizeHint().height());
            // The record is captured by value because the loop's list is gone by the time of the
            // click. Activation is queued since toggling a tick rebuilds the list and discards the
            // row that sent the signal.
            connect(row, &QPushButton::clicked, this,
                [this, item] { QTimer::singleShot(0, this, [this, item] { activate(item); }); });
            rows->addWidget(row);
        }
        // The stretch takes up the spare height, so a few rows stay together at the top.
        rows->addStretch(1);
        // The list was created without a parent; the scroll area takes ownership of it here.
        scroll->setWidget(list);
        column->addWidget(scroll);
    }
    m_body->addWidget(m_content);
}

#include "moc_RecentFilesImportSheet.cpp"
