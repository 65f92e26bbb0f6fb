/*
 * Builds the controls around a photo selection: a row for bulk selection, a group for automatic
 * selection that can stack, a delete bar and a banner shown after deleting. None of them keeps
 * track of the selection itself; they display the Values they are given and report clicks through
 * the callbacks inside. The first three finish their constructors with setValues, so first display
 * and later updates share one path. The banner instead reads its values once, while it is being
 * built.
 */
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "shared/photolibraryviews/PhotoLibraryViewText.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include "core/localization/AppLocalization.h"
#include "platform/desktop/DesktopReveal.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ToolButtonStyle.h"

namespace {

QString bytesText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

const QColor deleteRed(0xE5, 0x39, 0x35);
const QColor safeGreen = AppTheme::accent(ToolCategory::organization);

QLabel *label(const QString &objectName, QWidget *parent, int pointSize, bool semibold, const QColor &colour)
{
    auto *out = photoLibraryTextLine({}, parent, pointSize, semibold, colour);
    out->setObjectName(objectName);
    return out;
}

void run(const std::function<void()> &action)
{
    // Calling an empty std::function would throw; with this test a button without a callback does
    // nothing.
    if (action)
        action();
}

} // namespace

PhotoLibraryBulkSelectionControls::PhotoLibraryBulkSelectionControls(Values values, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_selectAll = ToolButtonStyle::bordered(QStringLiteral("photo-select-all"), {}, AppTheme::teal(), this);
    m_clear = ToolButtonStyle::bordered(
        QStringLiteral("photo-clear"), AppLocalization::string("common.clear"), AppTheme::teal(), this);
    m_delete
        = ToolButtonStyle::prominent(QStringLiteral("photo-delete"), {}, deleteRed, this, QStringLiteral("trash.fill"));
    row->addWidget(m_selectAll, 0, Qt::AlignVCenter);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    // Connected once, with m_values read at the time of the click, so setValues can swap the
    // callbacks without reconnecting anything.
    connect(m_selectAll, &QPushButton::clicked, this, [this] { run(m_values.selectAll); });
    connect(m_clear, &QPushButton::clicked, this, [this] { run(m_values.clearSelection); });
    connect(m_delete, &QPushButton::clicked, this, [this] { run(m_values.deleteAction); });
    // Comes last because it writes to all three buttons and needs them to exist.
    setValues(std::move(values));
}

void PhotoLibraryBulkSelectionControls::setValues(Values values)
{
    m_values = std::move(values);
    m_selectAll->setText(AppLocalization::string(m_values.selectAllTitle));
    m_selectAll->setAccessibleName(m_selectAll->text());
    // Visibility follows isSelectionEmpty, while the delete title follows selectedCount. Nothing
    // here ties the two together, so the owner must pass values that agree.
    m_clear->setVisible(!m_values.isSelectionEmpty);
    // A count of 3 goes into the formatted title; a count below 1 gives the plain delete title
    // without a number.
    m_delete->setText(m_values.selectedCount < 1
            ? AppLocalization::string("common.delete")
            : AppLocalization::format(QStringLiteral("common.delete.format"), {m_values.selectedCount}));
    m_delete->setAccessibleName(m_delete->text());
    // Needs a callback as well as a selection: without deleteAction the button stays hidden
    // however many items are selected.
    m_delete->setVisible(!m_values.isSelectionEmpty && m_values.deleteAction);
}

PhotoLibrarySmartSelectionControls::PhotoLibrarySmartSelectionControls(Values values, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *explanation = label(QStringLiteral("photo-smart-explanation"), this, 10, false, AppTheme::mutedInk());
    explanation->setText(AppLocalization::string("photo.smart-selection.explanation"));
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    // The buttons get a widget of their own so that their direction can change while the
    // explanation stays above them.
    auto *buttons = new QWidget(this);
    m_buttonLayout = new QBoxLayout(QBoxLayout::LeftToRight, buttons);
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(8);
    // The view chooses row or column from its width, so the row never sets a minimum width.
    m_buttonLayout->setSizeConstraint(QLayout::SetNoConstraint);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    // With Ignored, the holder takes the width the column gives it instead of asking for the width
    // of its buttons.
    buttons->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_smart = ToolButtonStyle::prominent(QStringLiteral("photo-smart-select"), {}, AppTheme::teal(), buttons);
    m_keepFirst = ToolButtonStyle::bordered(QStringLiteral("photo-keep-first"),
        AppLocalization::string(QStringLiteral("每组保留首张")), AppTheme::teal(), buttons);
    m_clear = ToolButtonStyle::bordered(
        QStringLiteral("photo-clear"), AppLocalization::string("common.clear"), AppTheme::teal(), buttons);
    for (QPushButton *button : {m_smart, m_keepFirst, m_clear})
        m_buttonLayout->addWidget(button, 0, Qt::AlignLeft);
    // Takes up the spare room at the end, so the buttons stay together at the left of a row or the
    // top of a column.
    m_buttonLayout->addStretch(1);
    column->addWidget(buttons);
    connect(m_smart, &QPushButton::clicked, this, [this] { run(m_values.smartSelect); });
    connect(m_keepFirst, &QPushButton::clicked, this, [this] { run(m_values.keepFirst); });
    connect(m_clear, &QPushButton::clicked, this, [this] { run(m_values.clearSelection); });
    setValues(std::move(values));
}

void PhotoLibrarySmartSelectionControls::setValues(Values values)
{
    m_values = std::move(values);
    m_smart->setText(
        AppLocalization::string(m_values.isWorking ? QStringLiteral("正在智能优选…") : QStringLiteral("智能优选")));
    m_smart->setAccessibleName(m_smart->text());
    m_clear->setVisible(!m_values.isSelectionEmpty);
    // Disables the widget as a whole, so keeping the first and clearing are blocked during the
    // work too, not just a second smart selection.
    setEnabled(!m_values.isWorking);
    // A new title or a shown or hidden clear button changes the width the row needs without
    // necessarily causing a resize event, so the direction is worked out again here.
    placeButtons();
}

bool PhotoLibrarySmartSelectionControls::isStacked() const
{
    // Read from the layout itself, so there is no separate flag to keep in step with placeButtons.
    return m_buttonLayout->direction() == QBoxLayout::TopToBottom;
}

void PhotoLibrarySmartSelectionControls::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

// Adds up the preferred widths of the shown buttons and the gaps between them, and keeps a row
// only if that fits the view. Widths of 120, 100 and 60 need 280 + 16 = 296: a view 300 wide keeps
// the row, one 290 wide stacks them. With the last button hidden the need drops to 220 + 8 = 228,
// and 290 is enough for a row again.
void PhotoLibrarySmartSelectionControls::placeButtons()
{
    int rowWidth = 0;
    int shown = 0;
    for (QPushButton *button : {m_smart, m_keepFirst, m_clear}) {
        // Tests isHidden and not isVisible, because isVisible is false for every child until the
        // view itself is on screen. The sum would then be 0 and a row would be chosen at any
        // width.
        if (button->isHidden())
            continue;
        rowWidth += button->sizeHint().width();
        ++shown;
    }
    // The 8 repeats the spacing given to m_buttonLayout in the constructor, so the two must change
    // together. The max keeps the number of gaps from going negative when no button is shown.
    rowWidth += 8 * std::max(0, shown - 1);
    m_buttonLayout->setDirection(rowWidth <= width() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

PhotoLibraryFloatingDeleteBar::PhotoLibraryFloatingDeleteBar(Values values, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("photo-floating-delete-bar"));
    // The id selector confines the style to the bar; bare declarations would also apply to the
    // labels and the button inside it. It has to match the object name set just before.
    setStyleSheet(QStringLiteral("#photo-floating-delete-bar { background: %1; border-radius: 16px;"
                                 " border: 1px solid %2; }")
                      .arg(AppTheme::rgba(AppTheme::card(), 235), AppTheme::rgba(AppTheme::ink(), 25)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_count = label(QStringLiteral("photo-selected-count"), this, 12, true, AppTheme::ink());
    m_size = label(QStringLiteral("photo-selected-size"), this, 10, false, AppTheme::mutedInk());
    column->addWidget(m_count);
    column->addWidget(m_size);
    row->addLayout(column);
    row->addStretch(1);
    m_delete = ToolButtonStyle::prominent(
        QStringLiteral("photo-delete-selected"), {}, deleteRed, this, QStringLiteral("trash.fill"));
    row->addWidget(m_delete);
    connect(m_delete, &QPushButton::clicked, this, [this] { run(m_values.deleteAction); });
    setValues(std::move(values));
}

void PhotoLibraryFloatingDeleteBar::setValues(Values values)
{
    m_values = std::move(values);
    m_count->setText(AppLocalization::format(QStringLiteral("photo.selected-count.format"), {m_values.selectedCount}));
    // While isMeasuring is set, the wait text takes the place of the estimate and selectedBytes is
    // ignored, so a partial sum is not shown.
    m_size->setText(m_values.isMeasuring ? AppLocalization::string("wait.measure")
                                         : AppLocalization::format(QStringLiteral("photo.estimated-free.format"),
                                             {bytesText(m_values.selectedBytes)}));
    // The count is displayed as given, including 0; unlike the bulk row, this code neither hides
    // the button nor switches to a title without a number.
    m_delete->setText(
        AppLocalization::format(QStringLiteral("photo.delete-selected.format"), {m_values.selectedCount}));
    m_delete->setAccessibleName(m_delete->text());
}

PhotoLibrarySafeDeleteBanner::PhotoLibrarySafeDeleteBanner(Values values, QWidget *parent)
    : QFrame(parent)
    , m_values(std::move(values))
{
    // The argument has already been moved into m_values, so the body must read from the member and
    // not from the parameter.
    setObjectName(QStringLiteral("photo-safe-delete-banner"));
    setStyleSheet(
        QStringLiteral("#photo-safe-delete-banner { background: %1; border: 1px solid %2; border-radius: 14px; }")
            .arg(AppTheme::rgba(safeGreen, 25), AppTheme::rgba(safeGreen, 110)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 10);
    auto *row = new QHBoxLayout;
    auto *shield = new QLabel(this);
    shield->setPixmap(
        SystemSymbols::tinted(QStringLiteral("checkmark.shield.fill"), 22, safeGreen, devicePixelRatioF()));
    row->addWidget(shield, 0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    auto *title = label(QStringLiteral("photo-banner-title"), this, 12, true, AppTheme::ink());
    title->setText(AppLocalization::plural(QStringLiteral("photo.safe-delete-banner.format"), m_values.deletedCount));
    titleRow->addWidget(title);
    // With no bytes to report, the capsule is left out altogether instead of announcing that zero
    // was freed.
    if (m_values.deletedBytes > 0) {
        auto *capsule = label(QStringLiteral("photo-banner-freed"), this, 9, true, Qt::white);
        capsule->setText(AppLocalization::format(QStringLiteral("释放 %@"), {bytesText(m_values.deletedBytes)}));
        capsule->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 8px; padding: 1px 7px;")
                                   .arg(safeGreen.name()));
        titleRow->addWidget(capsule);
    }
    titleRow->addStretch(1);
    lines->addLayout(titleRow);
    auto *caption = label(QStringLiteral("photo-banner-caption"), this, 10, false, AppTheme::mutedInk());
    caption->setText(
        AppLocalization::string(QStringLiteral("已安全移至系统「最近删除」，30 天内可在系统相册随时一键复原")));
    caption->setWordWrap(true);
    lines->addWidget(caption);
    row->addLayout(lines, 1);
    row->addSpacing(4);
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("photo-banner-close"));
    close->setFlat(true);
    close->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("xmark"), 14, AppTheme::mutedInk(), devicePixelRatioF())));
    close->setAccessibleName(AppLocalization::string("common.close-hint"));
    close->setCursor(Qt::PointingHandCursor);
    row->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(row);
    auto *open = new QPushButton(AppLocalization::string(QStringLiteral("前往系统相册查看")), this);
    open->setObjectName(QStringLiteral("photo-banner-open-library"));
    open->setFlat(true);
    open->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("arrow.up.forward.app"), 12, safeGreen, devicePixelRatioF())));
    // A right-to-left layout puts the icon after the text, at the right end of the button.
    open->setLayoutDirection(Qt::RightToLeft);
    open->setCursor(Qt::PointingHandCursor);
    open->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; font-weight: 500; }").arg(safeGreen.name()));
    column->addWidget(open, 0, Qt::AlignRight);
    // Only notifies the owner: the banner does not hide or delete itself here, so removing it is
    // up to onDismiss.
    connect(close, &QPushButton::clicked, this, [this] { run(m_values.onDismiss); });
    connect(open, &QPushButton::clicked, this, [this] {
        // With no library folder given, the button is still shown but a click has no effect.
        if (!m_values.libraryFolder.isEmpty())
            DesktopReveal::reveal(m_values.libraryFolder + QLatin1Char('/'));
    });
}

#include "moc_PhotoLibrarySelectionControls.cpp"
