#include "features/conversion/textdiff/TextDiffView.h"

#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/KeyboardRunFocus.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QString count(const char *key, qint64 value)
{
    return AppLocalization::format(QString::fromUtf8(key), {qlonglong(value)});
}

QFont monospacedFont(qreal points)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(points);
    return font;
}

int index(TextDiffView::Side side)
{
    return side == TextDiffView::Side::original ? 0 : 1;
}

// One badge of the summary card: a tinted symbol and a one-line count.
QWidget *badge(const QString &symbol, const QColor &symbolColor, QLabel *&label, const QFont &font,
    const QColor &textColor, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(tintedSymbolLabel(symbol, 16, symbolColor, row));
    label = plainTextLabel(QString(), font, textColor, row);
    label->setWordWrap(false);
    layout->addWidget(label);
    return row;
}

} // namespace

TextDiffView::TextDiffView(QWidget *parent)
    : QWidget(parent)
    , m_state(new TextDiffState(Clock::system(), this))
{
    setObjectName(QStringLiteral("text-diff-view"));
    setWindowTitle(AppLocalization::string("text-diff.title"));
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 80}, 20);
    column->addWidget(
        new ToolScreenHero(AppLocalization::string("text-diff.title"), AppLocalization::string("text-diff.subtitle"),
            QStringLiteral("arrow.left.and.right.text.vertical"), ToolCategory::conversion, std::nullopt, content));

    auto *inputs = new QHBoxLayout;
    inputs->setSpacing(14);
    for (const Side side : {Side::original, Side::modified})
        inputs->addWidget(buildInputCard(side, content), 1, Qt::AlignTop);
    column->addLayout(inputs);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addStretch(1);
    m_runButton = new PrimaryToolActionButton(
        AppLocalization::string("text-diff.start-diff"), QStringLiteral("arrow.left.and.right.text.vertical"),
        AppTheme::teal(), [this] { m_state->runDiff(); }, content);
    m_runButton->setObjectName(QStringLiteral("text-diff-run"));
    m_runButton->setMinimumWidth(260);
    actions->addWidget(m_runButton);
    m_copyButton = new QPushButton(content);
    m_copyButton->setObjectName(QStringLiteral("text-diff-copy"));
    m_copyButton->setFont(ComponentFont::sized(13, QFont::Medium));
    m_copyButton->setCursor(Qt::PointingHandCursor);
    m_copyButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 10px;"
                       " padding: 10px 16px; }")
            .arg(AppTheme::teal().name(), AppTheme::rgba(AppTheme::teal(), 31)));
    connect(m_copyButton, &QPushButton::clicked, m_state, &TextDiffState::copyDiffReport);
    actions->addWidget(m_copyButton);
    actions->addStretch(1);
    column->addLayout(actions);

    m_progressRow = new QWidget(content);
    m_progressRow->setObjectName(QStringLiteral("text-diff-progress"));
    auto *progress = new QHBoxLayout(m_progressRow);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addStretch(1);
    progress->addWidget(new ActivitySpinner(AppTheme::mutedInk(), 20, m_progressRow));
    auto *cancel = new QPushButton(AppLocalization::string("common.cancel"), m_progressRow);
    cancel->setObjectName(QStringLiteral("text-diff-cancel"));
    connect(cancel, &QPushButton::clicked, m_state, &TextDiffState::invalidate);
    progress->addWidget(cancel);
    progress->addStretch(1);
    column->addWidget(m_progressRow);

    m_errorLine = new InlineErrorCard(QStringLiteral("text-diff-error"), content);
    column->addWidget(m_errorLine);

    m_resultSection = new QWidget(content);
    m_resultSection->setObjectName(QStringLiteral("text-diff-result"));
    QVBoxLayout *result = ToolScreenCanvas::section(m_resultSection, 14);
    result->addWidget(buildSummaryCard(m_resultSection));
    auto *linesCard = new ToolSurfaceCard(AppTheme::teal(), m_resultSection);
    m_lineList = new TextDiffLineList(linesCard);
    m_lineList->setObjectName(QStringLiteral("text-diff-lines"));
    m_lineList->setStyleSheet(QStringLiteral("QListView { background: palette(base); border-radius: 8px; }"));
    m_lineList->setMinimumHeight(200);
    linesCard->contentLayout()->addWidget(m_lineList);
    result->addWidget(linesCard);
    column->addWidget(m_resultSection);
    column->addStretch(1);

    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));
    connect(m_state, &TextDiffState::textChanged, this, &TextDiffView::showText);
    connect(m_state, &TextDiffState::resultChanged, this,
        [this] { m_lineList->lineModel()->setLines(m_state->diffSummary()->lines); });
    connect(m_state, &TextDiffState::changed, this, &TextDiffView::refresh);
    refresh();
}

TextDiffView::~TextDiffView() = default;

ToolSurfaceCard *TextDiffView::buildInputCard(Side side, QWidget *parent)
{
    const bool left = side == Side::original;
    auto *card = new ToolSurfaceCard(AppTheme::teal(), parent);
    card->setObjectName(left ? QStringLiteral("text-diff-original-card") : QStringLiteral("text-diff-modified-card"));
    card->contentLayout()->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->addWidget(symbolLabel(left ? QStringLiteral("arrow.backward.doc") : QStringLiteral("arrow.forward.doc"),
        AppLocalization::string(left ? "text-diff.original-label" : "text-diff.modified-label"),
        ComponentFont::sized(13, QFont::DemiBold), AppTheme::ink(), card));
    header->addStretch(1);
    auto *clear = new QPushButton(AppLocalization::string("text-diff.clear"), card);
    clear->setObjectName(
        left ? QStringLiteral("text-diff-original-clear") : QStringLiteral("text-diff-modified-clear"));
    clear->setFlat(true);
    clear->setFont(ComponentFont::sized(11));
    clear->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(AppTheme::mutedInk().name()));
    connect(clear, &QPushButton::clicked, this, [this, side] { m_state->setText(side, QString()); });
    header->addWidget(clear);
    m_clearButtons[index(side)] = clear;
    card->contentLayout()->addLayout(header);

    auto *editor = new QPlainTextEdit(card);
    editor->setObjectName(left ? QStringLiteral("text-diff-original") : QStringLiteral("text-diff-modified"));
    editor->setAccessibleName(AppLocalization::string(left ? "text-diff.original-label" : "text-diff.modified-label"));
    editor->setFont(monospacedFont(12));
    editor->setMinimumHeight(140);
    editor->setMaximumHeight(200);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setTabChangesFocus(true);
    // The card takes drops and replaces the text; the editor would insert a path at the cursor.
    editor->setAcceptDrops(false);
    editor->viewport()->setAcceptDrops(false);
    connect(editor, &QPlainTextEdit::textChanged, this, [this, side] { editorChanged(side); });
    m_editors[index(side)] = editor;
    card->contentLayout()->addWidget(editor);
    card->contentLayout()->addWidget(plainTextLabel(
        AppLocalization::string("text-diff.drop-hint"), ComponentFont::sized(10), AppTheme::mutedInk(), card));
    card->setAcceptDrops(true);
    card->installEventFilter(this);
    m_cards[index(side)] = card;
    return card;
}

QWidget *TextDiffView::buildSummaryCard(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), parent);
    card->contentLayout()->setSpacing(10);
    auto *badges = new QHBoxLayout;
    badges->setSpacing(16);
    badges->addWidget(badge(QStringLiteral("plus.circle.fill"), QColor(0x34, 0xc7, 0x59), m_badges[0],
        ComponentFont::sized(13, QFont::Medium), AppTheme::ink(), card));
    badges->addWidget(badge(QStringLiteral("minus.circle.fill"), QColor(0xff, 0x3b, 0x30), m_badges[1],
        ComponentFont::sized(13, QFont::Medium), AppTheme::ink(), card));
    badges->addWidget(badge(QStringLiteral("equal.circle"), AppTheme::mutedInk(), m_badges[2], ComponentFont::sized(13),
        AppTheme::mutedInk(), card));
    badges->addStretch(1);
    m_badges[0]->setObjectName(QStringLiteral("text-diff-added"));
    m_badges[1]->setObjectName(QStringLiteral("text-diff-deleted"));
    m_badges[2]->setObjectName(QStringLiteral("text-diff-unchanged"));
    card->contentLayout()->addLayout(badges);

    auto *modes = new QWidget(card);
    modes->setObjectName(QStringLiteral("text-diff-mode"));
    modes->setMaximumWidth(220);
    auto *modesLayout = new QHBoxLayout(modes);
    modesLayout->setContentsMargins(0, 0, 0, 0);
    modesLayout->setSpacing(0);
    m_modes = new QButtonGroup(this);
    m_modes->setExclusive(true);
    const QColor accent = AppTheme::teal();
    for (const auto &[mode, key] : {std::pair {DiffViewMode::unified, "text-diff.view-unified"},
             std::pair {DiffViewMode::sideBySide, "text-diff.view-side-by-side"}}) {
        auto *segment = new QPushButton(AppLocalization::string(key), modes);
        segment->setCheckable(true);
        segment->setObjectName(QStringLiteral("text-diff-mode-%1").arg(int(mode)));
        segment->setStyleSheet(QStringLiteral("QPushButton { padding: 5px 10px; border: 1px solid %1; background: %2; }"
                                              "QPushButton:checked { background: %3; color: white; }")
                                   .arg(AppTheme::rgba(accent, 120), AppTheme::rgba(accent, 20), accent.name()));
        m_modes->addButton(segment, int(mode));
        modesLayout->addWidget(segment, 1);
    }
    m_modes->button(int(m_state->viewMode()))->setChecked(true);
    onSegmentChosen(m_modes, this, [this](int id) { m_state->setViewMode(DiffViewMode(id)); });
    card->contentLayout()->addWidget(modes);
    return card;
}

void TextDiffView::editorChanged(Side side)
{
    const QScopedValueRollback forwarding(m_forwardingEdit, true);
    m_state->setText(side, m_editors[index(side)]->toPlainText());
}

void TextDiffView::showText(Side side)
{
    if (m_forwardingEdit)
        return;
    const QSignalBlocker blocker(m_editors[index(side)]);
    m_editors[index(side)]->setPlainText(m_state->text(side));
}

bool TextDiffView::eventFilter(QObject *watched, QEvent *event)
{
    const int card = watched == m_cards[0] ? 0 : watched == m_cards[1] ? 1 : -1;
    if (card < 0)
        return QWidget::eventFilter(watched, event);
    bool &targeted = card == 0 ? m_leftDropTargeted : m_rightDropTargeted;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        static_cast<QDropEvent *>(event)->acceptProposedAction();
        if (!targeted) {
            targeted = true;
            refresh();
        }
        return true;
    case QEvent::DragLeave:
        targeted = false;
        refresh();
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        drop->acceptProposedAction();
        targeted = false;
        if (const QMimeData *mime = drop->mimeData())
            m_state->dropOn(card == 0 ? Side::original : Side::modified, *mime);
        refresh();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TextDiffView::hideEvent(QHideEvent *event)
{
    // Leaving the screen cancels; a minimised window does not.
    if (!event->spontaneous())
        m_state->leave();
    QWidget::hideEvent(event);
}

void TextDiffView::refresh()
{
    const bool waiting = m_state->pendingImports() > 0;
    if (m_waitHost && m_waitHost->isWaiting() != waiting)
        m_waitHost->toolWaiting(waiting);
    for (int side = 0; side < 2; ++side) {
        const bool empty = m_state->text(side == 0 ? Side::original : Side::modified).isEmpty();
        m_clearButtons[side]->setVisible(!empty);
        const bool targeted = side == 0 ? m_leftDropTargeted : m_rightDropTargeted;
        m_editors[side]->setStyleSheet(
            QStringLiteral("QPlainTextEdit { padding: 6px; border-radius: 6px; background: %1; border: 2px solid %2; }")
                .arg(AppTheme::rgba(AppTheme::mutedInk(), 15),
                    targeted ? AppTheme::teal().name() : QStringLiteral("transparent")));
    }
    m_runButton->setActionDisabled(
        m_state->isProcessing() || (m_state->originalText().isEmpty() && m_state->modifiedText().isEmpty()));
    const std::optional<DiffSummary> &summary = m_state->diffSummary();
    const bool copied = m_state->copiedReport();
    m_copyButton->setVisible(summary.has_value());
    m_copyButton->setIcon(SystemSymbols::icon(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc")));
    m_copyButton->setText(AppLocalization::string(copied ? "text-diff.copied-report" : "text-diff.copy-report"));
    m_copyButton->setProperty("symbol", copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    if (m_lineList->mode() != m_state->viewMode())
        m_lineList->setMode(m_state->viewMode());
    m_progressRow->setVisible(m_state->isProcessing());
    m_errorLine->setError(m_state->error());
    m_resultSection->setVisible(summary.has_value());
    if (summary && !m_state->isProcessing())
        KeyboardRunFocus::giveTo(m_resultSection, AppLocalization::string(QStringLiteral("text-diff.report-title")));
    if (!summary) {
        if (m_lineList->lineModel()->rowCount() > 0)
            m_lineList->lineModel()->setLines({});
        return;
    }
    m_badges[0]->setText(count("text-diff.added-lines-format", summary->addedCount));
    m_badges[1]->setText(count("text-diff.deleted-lines-format", summary->deletedCount));
    m_badges[2]->setText(count("text-diff.unchanged-lines-format", summary->unchangedCount));
    const int rows = int(std::min<qsizetype>(summary->lines.size(), 24));
    m_lineList->setFixedHeight(std::max(1, rows) * m_lineList->rowHeight() + 4);
}

#include "moc_TextDiffView.cpp"
