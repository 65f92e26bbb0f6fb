/*
 * Gives screen readers a tree for page views that are painted and have no widget per page: the
 * view is a list, its children are pages, and their children are the controls shown on them.
 * PageListAccessible creates these parts on demand, registers them with Qt and deletes them when
 * their position leaves the document or the list goes away. Parts store only a position and a
 * reference to the list, and read their text, state and rectangle afresh from the view and the
 * organizer on each call. Presses run through the same delegate method as mouse clicks.
 */
#include "features/documents/pdfpageorganizer/PDFOrganizerPageAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <array>

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfpageorganizer/PDFOrganizerPages.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerModel.h"
#include "shared/components/RowActionName.h"

namespace PDFOrganizerPageAccessible {

namespace {

// The order in which a page offers its controls. It follows a list row from left to right, and it
// puts the select mark before the picture, which childAt() relies on.
constexpr std::array organizerControls {PDFOrganizerHit::remove, PDFOrganizerHit::select, PDFOrganizerHit::preview,
    PDFOrganizerHit::rotate, PDFOrganizerHit::moveBack, PDFOrganizerHit::moveForward};

// Declared ahead because pages and controls refer to the list; their bodies that use it come after
// its definition.
class PageListAccessible;

// A rectangle of the view's viewport in screen coordinates.
QRect onScreen(const PDFOrganizerPageView *view, const QRect &rect)
{
    // An absent control has an empty rectangle and must stay empty here, since an empty result is
    // how the callers' absence is reported.
    return rect.isEmpty() ? QRect() : QRect(view->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

// One control of a page's row or card; valid while the page has it.
class PageControlAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The list must outlive the control; it does, because the list's destructor deletes the parts
    // it registered.
    PageControlAccessible(PageListAccessible &list, int position, PDFOrganizerHit hit)
        : m_list(list)
        , m_position(position)
        , m_hit(hit)
    { }

    bool isValid() const override;
    // No QObject stands behind a painted control, so Qt can't find or free this interface through
    // one. That is why PageListAccessible registers it and keeps its id.
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override;
    QAccessible::Role role() const override
    {
        return m_hit == PDFOrganizerHit::select ? QAccessible::CheckBox : QAccessible::Button;
    }
    QAccessible::State state() const override;

    // Qt asks here for the action interface; a null answer would leave the control visible to a
    // screen reader but impossible to press.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QString onPage(const QString &actionKey) const;

    PageListAccessible &m_list;
    // A 0-based row, not a page identity. After a reorder the same interface speaks for whichever
    // page now stands at that row.
    int m_position;
    PDFOrganizerHit m_hit;
};

// One page's row or card.
class PageItemAccessible final : public QAccessibleInterface
{
public:
    PageItemAccessible(PageListAccessible &list, int position)
        : m_list(list)
        , m_position(position)
    { }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    // Counts only the controls present now, so the number changes with the page's position, the
    // editing mode and, in the list, the arrival of its thumbnail.
    int childCount() const override { return int(controls().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

private:
    QList<PDFOrganizerHit> controls() const;

    PageListAccessible &m_list;
    int m_position;
};

// The page view: its children are the pages. Owns the interfaces it hands out.
class PageListAccessible final : public QAccessibleWidget
{
public:
    explicit PageListAccessible(PDFOrganizerPageView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {
        // The interfaces of pages gone from the document leave Qt's cache with them.
        if (QAbstractItemModel *pages = view->model()) {
            // This class isn't a QObject, so the lambda isn't cut off when it is destroyed. The
            // connections are kept in m_watch for the destructor to end.
            const auto changed = [this] { dropGonePages(); };
            m_watch = {QObject::connect(pages, &QAbstractItemModel::rowsRemoved, view, changed),
                QObject::connect(pages, &QAbstractItemModel::modelReset, view, changed)};
        }
    }

    // Disconnects first, so no model signal can reach dropGonePages() any more, then removes the
    // registered parts, which hold references to this list.
    ~PageListAccessible() override
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_watch))
            QObject::disconnect(connection);
        for (const QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The cast holds because the constructor accepts no other widget type.
    PDFOrganizerPageView *view() const { return static_cast<PDFOrganizerPageView *>(widget()); }
    // Only the shown one of the two views offers its pages, so each page is met once.
    int pageCount() const { return view()->model() && view()->isVisible() ? view()->model()->rowCount() : 0; }

    QRect controlRect(int position, PDFOrganizerHit hit) const
    {
        // A hidden view has a page count of 0, so its controls get empty rectangles and thereby
        // become invalid.
        if (position < 0 || position >= pageCount())
            return {};
        return view()->hitRect(position, hit);
    }

    // The interface of `hit` on the page at `position`; PDFOrganizerHit::none for the page itself.
    QAccessibleInterface *part(int position, PDFOrganizerHit hit)
    {
        // The position and the control together identify a part. The first request creates it,
        // later ones return the same object, which lets callers compare interfaces by pointer.
        const auto key = std::pair {position, int(hit)};
        if (const auto found = m_ids.constFind(key); found != m_ids.constEnd())
            return QAccessible::accessibleInterface(*found);
        // The cast gives both branches a common pointer type, which the conditional operator
        // needs.
        QAccessibleInterface *made = hit == PDFOrganizerHit::none
            ? static_cast<QAccessibleInterface *>(new PageItemAccessible(*this, position))
            : new PageControlAccessible(*this, position, hit);
        // Registration hands the object to Qt's cache; from then on it is freed by
        // deleteAccessibleInterface(), not by a plain delete.
        m_ids.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    int childCount() const override { return pageCount(); }
    QString text(QAccessible::Text kind) const override
    {
        // A name set on the widget wins; the localized header is used only when there is none.
        const QString own = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && own.isEmpty())
            return AppLocalization::string(QStringLiteral("pdf-organizer.pages-header"));
        return own;
    }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= pageCount())
            return nullptr;
        // Looking up a child may create it and so change m_ids, although the Qt interface declares
        // this method const.
        return const_cast<PageListAccessible *>(this)->part(index, PDFOrganizerHit::none);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches the parts already made and creates none. A page interface kept while the view
        // is hidden is still found, but gives -1 because pageCount() is then 0.
        for (auto it = m_ids.constBegin(); it != m_ids.constEnd(); ++it) {
            if (it.key().second == int(PDFOrganizerHit::none) && QAccessible::accessibleInterface(it.value()) == child)
                return it.key().first < pageCount() ? it.key().first : -1;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Screen readers pass screen coordinates, while indexAt() expects those of the viewport.
        // This finds the page only; the control under the point is found by the page's own
        // childAt().
        const QPoint point = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(point);
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    void dropGonePages()
    {
        // Uses the model's own row count rather than pageCount(), so that hiding the view doesn't
        // throw away its parts.
        const int pages = view()->model() ? view()->model()->rowCount() : 0;
        for (auto it = m_ids.begin(); it != m_ids.end();) {
            if (it.key().first < pages) {
                ++it;
                continue;
            }
            // When 10 pages become 7, the parts at positions 7, 8 and 9 go, controls included.
            // Those below stay and describe the page now at their position.
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_ids.erase(it);
        }
    }

    QHash<std::pair<int, int>, QAccessible::Id> m_ids;
    QList<QMetaObject::Connection> m_watch;
};

// A control exists exactly while the delegate gives it a rectangle. In the list, for example,
// delete is valid only while editing, and preview only once the thumbnail is cached.
bool PageControlAccessible::isValid() const
{
    return !m_list.controlRect(m_position, m_hit).isEmpty();
}

QAccessibleInterface *PageControlAccessible::parent() const
{
    return m_list.part(m_position, PDFOrganizerHit::none);
}

// Only a name is offered, and only for a present control. Most names count by current position,
// but preview names the source page: for source index 4 moved to the front, select says 1 and
// preview says 5.
QString PageControlAccessible::text(QAccessible::Text kind) const
{
    if (kind != QAccessible::Name || !isValid())
        return {};
    const PDFPageOrganizerModel &organizer = m_list.view()->pageDelegate()->organizer();
    // The move names follow the arrows painted in each view: left and right on cards, up and down
    // on rows.
    const bool grid = m_list.view()->viewMode() == QListView::IconMode;
    switch (m_hit) {
    case PDFOrganizerHit::select:
        return AppLocalization::format(QStringLiteral("pdf-organizer.select-page.format"), {qlonglong(m_position + 1)});
    case PDFOrganizerHit::preview:
        return AppLocalization::format(QStringLiteral("pdf-merge.page-detail.format"),
            {qlonglong(organizer.items().at(m_position).originalPageIndex + 1)});
    case PDFOrganizerHit::rotate:
        return onPage(QStringLiteral("pdf-organizer.rotate-page"));
    case PDFOrganizerHit::moveBack:
        return onPage(grid ? QStringLiteral("pdf-organizer.move-left") : QStringLiteral("pdf-organizer.move-up"));
    case PDFOrganizerHit::moveForward:
        return onPage(grid ? QStringLiteral("pdf-organizer.move-right") : QStringLiteral("pdf-organizer.move-down"));
    case PDFOrganizerHit::remove:
        return onPage(QStringLiteral("pdf-organizer.delete-page"));
    case PDFOrganizerHit::none:
        break;
    }
    return {};
}

// A page's action named with the page it acts on.
QString PageControlAccessible::onPage(const QString &actionKey) const
{
    return rowActionName(AppLocalization::string(actionKey),
        AppLocalization::format(QStringLiteral("image-to-pdf.page-number.format"), {qlonglong(m_position + 1)}));
}

QRect PageControlAccessible::rect() const
{
    return onScreen(m_list.view(), m_list.controlRect(m_position, m_hit));
}

// Only the select mark carries a state of its own, the tick, which is read from the organizer by
// the page's id.
QAccessible::State PageControlAccessible::state() const
{
    QAccessible::State state;
    if (m_hit == PDFOrganizerHit::select && isValid()) {
        const PDFPageOrganizerModel &organizer = m_list.view()->pageDelegate()->organizer();
        state.checkable = true;
        state.checked = organizer.isSelected(organizer.items().at(m_position).id);
    }
    return state;
}

void PageControlAccessible::doAction(const QString &name)
{
    // Presence is checked again here, since the control may have vanished after the screen reader
    // fetched it, for example when editing ended.
    if (name == pressAction() && isValid())
        m_list.view()->pageDelegate()->perform(m_hit, m_position);
}

bool PageItemAccessible::isValid() const
{
    return m_position < m_list.pageCount();
}

QAccessibleInterface *PageItemAccessible::parent() const
{
    return &m_list;
}

// Child indexes refer to this filtered list and so aren't fixed per control. On cards, index 3 is
// move forward on the first of several pages and move back on the last.
QList<PDFOrganizerHit> PageItemAccessible::controls() const
{
    QList<PDFOrganizerHit> present;
    for (const PDFOrganizerHit hit : organizerControls) {
        if (!m_list.controlRect(m_position, hit).isEmpty())
            present += hit;
    }
    return present;
}

QAccessibleInterface *PageItemAccessible::child(int index) const
{
    const QList<PDFOrganizerHit> present = controls();
    if (index < 0 || index >= present.size())
        return nullptr;
    return m_list.part(m_position, present.at(index));
}

// Takes the first control that contains the point. On a card the select mark lies inside the
// picture, so the mark is tried before preview.
QAccessibleInterface *PageItemAccessible::childAt(int x, int y) const
{
    const QList<PDFOrganizerHit> present = controls();
    for (int index = 0; index < present.size(); ++index) {
        QAccessibleInterface *control = child(index);
        if (control && control->rect().contains(x, y))
            return control;
    }
    return nullptr;
}

int PageItemAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QList<PDFOrganizerHit> present = controls();
    for (int index = 0; index < present.size(); ++index) {
        if (this->child(index) == child)
            return index;
    }
    return -1;
}

// A page in its original place gets just its number; a moved one gets the source number too.
// Position 0 with source index 4 reads as page 1, followed by original page 5.
QString PageItemAccessible::text(QAccessible::Text kind) const
{
    if (kind != QAccessible::Name || !isValid())
        return {};
    const QString caption
        = AppLocalization::format(QStringLiteral("image-to-pdf.page-number.format"), {qlonglong(m_position + 1)});
    const PDFPageOrganizerModel &organizer = m_list.view()->pageDelegate()->organizer();
    const qint64 source = organizer.items().at(m_position).originalPageIndex;
    if (source == m_position)
        return caption;
    // The source caption as the card or the row shows it.
    const bool grid = m_list.view()->viewMode() == QListView::IconMode;
    return caption + QStringLiteral(", ")
        + AppLocalization::format(grid ? QStringLiteral("pdf-organizer.original-short.format")
                                       : QStringLiteral("pdf-organizer.original-page.format"),
            {qlonglong(source + 1)});
}

QAccessible::State PageItemAccessible::state() const
{
    QAccessible::State state;
    if (!isValid())
        return state;
    PDFOrganizerPageView *view = m_list.view();
    const PDFPageOrganizerModel &organizer = view->pageDelegate()->organizer();
    state.focusable = true;
    // The view holds the keyboard focus for its pages, so a page counts as focused only when the
    // view has focus and the page is its current row.
    state.focused = view->hasFocus() && view->currentIndex().row() == m_position;
    state.selectable = true;
    state.selected = organizer.isSelected(organizer.items().at(m_position).id);
    return state;
}

QRect PageItemAccessible::rect() const
{
    if (!isValid())
        return {};
    PDFOrganizerPageView *view = m_list.view();
    return onScreen(view, view->visualRect(view->model()->index(m_position, 0)));
}

// Qt offers this factory other objects as well; null tells it to look elsewhere for an interface.
QAccessibleInterface *pageListFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<PDFOrganizerPageView *>(object))
        return new PageListAccessible(view);
    return nullptr;
}

} // namespace

void install()
{
    // The initialiser of a static local runs on the first call only, so creating several page
    // views installs the factory once.
    static const bool installed = [] {
        QAccessible::installFactory(pageListFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace PDFOrganizerPageAccessible
