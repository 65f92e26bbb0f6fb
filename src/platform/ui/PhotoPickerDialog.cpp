/*
 * Lets the user choose photos from a folder in a window-modal grid of thumbnails. load() shows the
 * paths already known, then a refreshed listing; showPaths() rebuilds the body when the list
 * changes, and showItems() keeps buttons only for rows near the view, each getting its thumbnail
 * from a cache or a background call. The choice lives in m_order as indexes into m_paths, so it
 * outlasts buttons scrolled away but must be translated when m_paths changes. pick() delivers the
 * result to a callback, and queued answers let it do so without a dialog.
 */
#include "platform/ui/PhotoPickerDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <limits>
#include <optional>

#include "platform/image/SharedImageProcessingContext.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/settings/Settings.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/WidgetSwap.h"

namespace {

// A thumbnail that could not be decoded: its button keeps no picture.
struct PickerThumbnailFailure
{
    static PickerThumbnailFailure from(const std::exception_ptr &) { return {}; }
};

// A listing that could not be read: what was shown stays.
struct PickerListingFailure
{
    static PickerListingFailure from(const std::exception_ptr &) { return {}; }
};

// Files checked between two reports of the refresh.
constexpr int examinedPerReport = 16;

constexpr int thumbnailSide = 132;
constexpr int columns = 5;
// The margins around the thumbnail leave room for the border and the caption: an item measures
// 148x168.
constexpr int itemWidth = thumbnailSide + 16;
constexpr int itemHeight = thumbnailSide + 36;
constexpr int itemSpacing = 8;
constexpr int gridMargin = 8;
constexpr int folderLineWidth = 560;

// Guards both values below. The functions return references, so the lock must be held for as long
// as the result is used.
QMutex answersMutex;
QList<QStringList> &queuedAnswers()
{
    static QList<QStringList> answers;
    return answers;
}

std::optional<PhotoLibrary::Listing> &lastPickedListing()
{
    static std::optional<PhotoLibrary::Listing> listing;
    return listing;
}

PhotoLibrary::Listing listingFor(bool includesVideos, bool livePhotosOnly, bool videosOnly)
{
    // The order sets the precedence: with both livePhotosOnly and videosOnly true, live photos
    // win, and includesVideos counts only when neither is set.
    if (livePhotosOnly)
        return PhotoLibrary::Listing::livePhotos;
    if (videosOnly)
        return PhotoLibrary::Listing::videos;
    return includesVideos ? PhotoLibrary::Listing::media : PhotoLibrary::Listing::images;
}

} // namespace

PhotoPickerDialog::PhotoPickerDialog(const QString &libraryFolder, int limit, const Texts &texts, QWidget *parent,
    bool includesVideos, bool livePhotosOnly, bool videosOnly)
    : QDialog(parent)
    , m_texts(texts)
    , m_folder(QDir::cleanPath(libraryFolder))
    , m_listing(listingFor(includesVideos, livePhotosOnly, videosOnly))
    , m_limit(limit)
{
    setObjectName(QStringLiteral("photo-picker"));
    setWindowTitle(texts.title);
    setWindowModality(Qt::WindowModal);
    resize(880, 620);

    auto *column = new QVBoxLayout(this);
    // An empty body to be replaced: showPaths() swaps it for the real one. It and m_addButton must
    // exist before load() runs, as load() reaches both.
    m_body = new QWidget(this);
    column->addWidget(m_body, 1);
    auto *buttons = new QDialogButtonBox(this);
    m_addButton = buttons->addButton(texts.add, QDialogButtonBox::AcceptRole);
    m_addButton->setObjectName(QStringLiteral("photo-picker-add"));
    QPushButton *cancel = buttons->addButton(texts.cancel, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("photo-picker-cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Read before accept(), so the answer is what was chosen at the press of the button. The
        // signal follows accept(), so the dialog is already hidden when receivers run.
        const QStringList chosen = selection();
        accept();
        Q_EMIT picked(chosen);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    load();
}

void PhotoPickerDialog::setLibraryFolder(const QString &folder)
{
    m_folder = QDir::cleanPath(folder);
    // The library and its index follow the setting.
    Settings::standard().setValue(PhotoLibrary::folderSettingKey, m_folder);
    load();
}

PhotoPickerDialog::~PhotoPickerDialog()
{
    // Work still queued can skip its job, and a refresh under way stops at the next file it
    // examines.
    m_refreshToken.cancel();
    for (const CancellationToken &load : std::as_const(m_loads))
        load.cancel();
}

void PhotoPickerDialog::load()
{
    m_refreshToken.cancel();
    m_refreshToken = CancellationToken();
    // Callbacks compare their own number with the current one through current(), so a listing of
    // an earlier folder cannot replace that of a later one.
    const quint64 generation = ++m_generation;
    m_refreshing = true;
    m_examined = 0;
    m_shown = false;
    // The choice is let go with the old listing; setLibraryFolder() therefore starts with nothing
    // chosen.
    m_order.clear();
    // m_refreshing is already true, so the empty list brings up the progress line and not the
    // words for an empty folder.
    showPaths({});
    const CancellationToken token = m_refreshToken;
    const QString folder = m_folder;
    const PhotoLibrary::Listing listing = m_listing;
    const auto current = [this, generation] { return generation == m_generation; };
    // The refresh is started from the answer to this call, so the known paths cannot arrive after
    // the refreshed ones and overwrite them. If the known paths cannot be read, the progress line
    // stays and the refresh still runs.
    BackgroundCall::start<PickerListingFailure>(
        this, token, [folder, listing] { return PhotoLibrary::knownPaths(folder, listing); },
        [this, current, token, folder, listing](const BackgroundOutcome<QStringList, PickerListingFailure> &known) {
            if (!current())
                return;
            if (known.hasValue())
                showPaths(known.value());
            BackgroundCall::Options options;
            options.progress = [this, current](const TaskProgress &progress) {
                // A report that arrives after the refresh has ended is ignored.
                if (!current() || !m_refreshing)
                    return;
                m_examined = progress.completed;
                showProgress();
            };
            BackgroundCall::start<PickerListingFailure>(
                this, token,
                [folder, listing, token](const BackgroundCall::ProgressReport &report) {
                    return PhotoLibrary::refreshedPaths(folder, listing, [&](int examined) {
                        // Throwing from the callback is how a cancelled refresh is left in the
                        // middle of a folder.
                        token.throwIfCancelled();
                        // Reports at files 1, 17, 33 and so on: the first at once, then one in
                        // every 16.
                        if (examined % examinedPerReport == 1)
                            report(TaskProgress(examined, 0));
                    });
                },
                [this, current](const BackgroundOutcome<QStringList, PickerListingFailure> &refreshed) {
                    if (!current())
                        return;
                    // Cleared before showPaths(), which reads it to choose between the progress
                    // line and the words for an empty folder.
                    m_refreshing = false;
                    // After a failed refresh the list shown is passed again: a grid stays as it
                    // is, and an empty list changes from progress to the empty text.
                    showPaths(refreshed.hasValue() ? refreshed.value() : m_paths);
                    Q_EMIT listed();
                },
                std::move(options));
        });
}

QLabel *PhotoPickerDialog::progressLine(QWidget *parent)
{
    auto *line = new QLabel(parent);
    line->setObjectName(QStringLiteral("photo-picker-progress"));
    line->setTextFormat(Qt::PlainText);
    // Must be set before showProgress(), which writes through it. showPaths() resets it before
    // building the next body.
    m_progress = line;
    showProgress();
    return line;
}

void PhotoPickerDialog::showProgress()
{
    if (!m_progress)
        return;
    const QString text = m_texts.refreshing ? m_texts.refreshing(m_examined) : QString();
    m_progress->setText(text);
    m_progress->setAccessibleName(text);
    m_progress->setVisible(m_refreshing);
}

void PhotoPickerDialog::showPaths(const QStringList &paths)
{
    // The same photos again only end the progress line; the grid and its thumbnails stay.
    if (m_shown && paths == m_paths && !paths.isEmpty()) {
        // An empty list does not take this short way, since its body looks different during the
        // refresh and after it.
        showProgress();
        return;
    }
    // Must come before m_paths changes: m_order holds indexes into the old list, and only the
    // paths can be found again in the new one.
    const QStringList chosen = selection();
    m_shown = true;
    m_paths = paths;
    for (const CancellationToken &load : std::as_const(m_loads))
        load.cancel();
    m_loads.clear();
    // Only the map is emptied; the buttons are children of the old grid and go with it.
    m_items.clear();
    m_order.clear();
    // With no scroll area or grid set, showItems() only updates the buttons' state, which is what
    // the bodies without a grid need.
    m_scroll = nullptr;
    m_grid = nullptr;
    m_progress = nullptr;
    const QString shownFolder = QDir::toNativeSeparators(m_folder);

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // m_refreshing tells "nothing found yet" from "nothing there".
    if (m_paths.isEmpty() && m_refreshing) {
        column->addStretch(1);
        column->addWidget(progressLine(body), 0, Qt::AlignHCenter);
        column->addSpacing(8);
        column->addWidget(chooseFolderButton(body), 0, Qt::AlignHCenter);
        column->addStretch(1);
    } else if (m_paths.isEmpty()) {
        auto *empty = new QLabel(m_texts.empty ? m_texts.empty(shownFolder) : QString(), body);
        empty->setObjectName(QStringLiteral("photo-picker-empty"));
        // A folder's name may hold characters that would otherwise be read as markup.
        empty->setTextFormat(Qt::PlainText);
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        column->addStretch(1);
        column->addWidget(empty);
        column->addSpacing(8);
        column->addWidget(chooseFolderButton(body), 0, Qt::AlignHCenter);
        column->addStretch(1);
    } else {
        auto *header = new QHBoxLayout;
        auto *where = new QLabel(body);
        where->setObjectName(QStringLiteral("photo-picker-folder"));
        where->setTextFormat(Qt::PlainText);
        // A long path is shortened in the middle; the tooltip holds it whole.
        where->setText(m_texts.folder
                ? m_texts.folder(where->fontMetrics().elidedText(shownFolder, Qt::ElideMiddle, folderLineWidth))
                : shownFolder);
        where->setToolTip(shownFolder);
        where->setAccessibleName(m_texts.folder ? m_texts.folder(shownFolder) : shownFolder);
        header->addWidget(where, 1);
        header->addWidget(chooseFolderButton(body));
        column->addLayout(header);
        column->addWidget(progressLine(body));

        // Items are placed by hand: only those near the view exist.
        auto *grid = new QWidget;
        // One style for all items, rather than one per item.
        grid->setStyleSheet(QStringLiteral("QToolButton { border: 3px solid transparent; border-radius: 8px; }"
                                           "QToolButton:checked { border-color: #14A3A3; }"));
        // Rounded up: 11 photos make (11 + 4) / 5 = 3 rows. The grid is then at least 16 + 5 * 148
        // + 4 * 8 = 788 wide and 16 + 3 * 168 + 2 * 8 = 536 high. This size gives the scroll bar
        // its full range although most of the buttons may not exist.
        const int rows = int((m_paths.size() + columns - 1) / columns);
        grid->setMinimumSize(2 * gridMargin + columns * itemWidth + (columns - 1) * itemSpacing,
            2 * gridMargin + rows * itemHeight + std::max(0, rows - 1) * itemSpacing);
        auto *scroll = new QScrollArea(body);
        scroll->setObjectName(QStringLiteral("photo-picker-grid"));
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        scroll->setWidget(grid);
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PhotoPickerDialog::showItems);
        // The layout settles the viewport and the range after this function has built the grid;
        // the signal then fills in rows that have come near.
        connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &PhotoPickerDialog::showItems);
        m_scroll = scroll;
        m_grid = grid;
        column->addWidget(scroll, 1);
    }

    // The old body is still needed to find its place in the layout, so m_body changes only
    // afterwards.
    WidgetSwap::replace(*layout(), m_body, body);
    m_body = body;
    // A child added to a parent that is already visible stays hidden until it is shown.
    body->show();
    // What was chosen stays chosen where it is still listed, in the order it was chosen.
    for (const QString &path : chosen)
        if (const qsizetype index = m_paths.indexOf(path); index >= 0)
            m_order.append(int(index));
    // Comes after m_order is restored, as makeItem() reads it to set the check marks.
    showItems();
}

void PhotoPickerDialog::showItems()
{
    if (!m_scroll || !m_grid) {
        refreshState();
        return;
    }
    const int pitch = itemHeight + itemSpacing;
    const int rows = int((m_paths.size() + columns - 1) / columns);
    const int top = m_scroll->verticalScrollBar()->value();
    // At least one row's height, for a viewport that has not been laid out yet.
    const int height = std::max(m_scroll->viewport()->height(), pitch);
    // Covers the view and about one screen either side. With a pitch of 176, a scroll value of
    // 1000 and a height of 500, the rows are 492 / 176 = 2 to 2000 / 176 = 11, so indexes 10 to 59
    // in a long enough list.
    const int firstRow = std::max(0, (top - height - gridMargin) / pitch);
    const int lastRow = std::min(rows - 1, (top + 2 * height) / pitch);
    const int first = firstRow * columns;
    const int last = std::min(int(m_paths.size()) - 1, (lastRow + 1) * columns - 1);
    // keys() returns a copy, so dropItem() can remove entries during the loop.
    for (const int index : m_items.keys()) {
        if (index < first || index > last)
            dropItem(index);
    }
    for (int index = first; index <= last; ++index) {
        if (!m_items.contains(index))
            m_items.insert(index, makeItem(index, m_grid));
    }
    // New buttons start out enabled; this disables those that the limit rules out.
    refreshState();
}

QToolButton *PhotoPickerDialog::makeItem(int index, QWidget *grid)
{
    auto *item = new QToolButton(grid);
    item->setObjectName(QStringLiteral("photo-picker-item-%1").arg(index));
    item->setCheckable(true);
    item->setFixedSize(itemWidth, itemHeight);
    item->setIconSize(QSize(thumbnailSide, thumbnailSide));
    item->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QString name = QFileInfo(m_paths[index]).fileName();
    item->setText(item->fontMetrics().elidedText(name, Qt::ElideMiddle, thumbnailSide));
    item->setToolTip(name);
    // The caption may be shortened; a screen reader says the whole name.
    item->setAccessibleName(name);
    // Set before toggled is connected: restoring a check mark would otherwise call toggled(),
    // which moves the photo to the end of the order.
    item->setChecked(m_order.contains(index));
    connect(item, &QToolButton::toggled, this, [this, index](bool checked) { toggled(index, checked); });
    // Index 7 is column 2, row 1, placed at x = 8 + 2 * 156 = 320 and y = 8 + 176 = 184.
    item->move(gridMargin + (index % columns) * (itemWidth + itemSpacing),
        gridMargin + (index / columns) * (itemHeight + itemSpacing));
    item->show();
    loadThumbnail(index, item);
    return item;
}

void PhotoPickerDialog::loadThumbnail(int index, QToolButton *item)
{
    const QString path = m_paths[index];
    const QString key = PhotoThumbnailCache::key(path, QSize(thumbnailSide, thumbnailSide));
    // A button made again after scrolling back gets its picture at once, without another decoding.
    if (const QImage cached = m_thumbnails.value(key); !cached.isNull()) {
        item->setIcon(QIcon(QPixmap::fromImage(cached)));
        return;
    }
    // Thumbnails decode off the GUI thread and arrive as they are ready; one scrolled away
    // before it starts is not decoded.
    const CancellationToken token;
    m_loads.insert(index, token);
    // The button is the call's context, so no answer comes after dropItem() has deleted it; that
    // is what lets the callback use `item` directly.
    BackgroundCall::start<PickerThumbnailFailure>(
        item, token,
        [path, token] {
            token.throwIfCancelled();
            // A file past the picked-image size shows no picture, as one that does not decode.
            if (!SharedImageProcessingContext::isWithinFileLimit(path))
                return QImage();
            return SharedImageProcessingContext::downsampledImage(path, thumbnailSide).value_or(QImage());
        },
        [this, index, key, item](const BackgroundOutcome<QImage, PickerThumbnailFailure> &outcome) {
            m_loads.remove(index);
            // Failures are not remembered: the file is tried again when its button is next
            // created.
            if (!outcome.hasValue() || outcome.value().isNull())
                return;
            m_thumbnails.insert(key, outcome.value());
            item->setIcon(QIcon(QPixmap::fromImage(outcome.value())));
        });
}

void PhotoPickerDialog::dropItem(int index)
{
    // Cancelled before its entry is removed, as m_loads is where the token is found.
    if (const auto load = m_loads.constFind(index); load != m_loads.constEnd())
        load->cancel();
    m_loads.remove(index);
    // The choice is untouched: m_order keeps the index, and makeItem() checks the button again
    // when it returns.
    delete m_items.take(index);
}

void PhotoPickerDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A taller window brings more rows near the view without the scroll value having to change.
    showItems();
}

void PhotoPickerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    showItems();
}

QPushButton *PhotoPickerDialog::chooseFolderButton(QWidget *parent)
{
    auto *button = new QPushButton(m_texts.chooseFolder, parent);
    button->setObjectName(QStringLiteral("photo-picker-folder-choose"));
    // Push buttons in a dialog are auto-default, so Return could otherwise open the folder
    // chooser.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this] {
        // The picker may be gone by the time a folder is chosen; the guard is null then and the
        // answer is dropped.
        const QPointer<PhotoPickerDialog> guard(this);
        FileDialogs::chooseFolder(
            this, m_texts.chooseFolderTitle,
            [guard](const std::optional<QString> &folder) {
                if (guard && folder)
                    guard->setLibraryFolder(*folder);
            },
            m_folder);
    });
    return button;
}

QStringList PhotoPickerDialog::selection() const
{
    QStringList chosen;
    // In the order of choosing, not of the grid: index 7 checked before index 2 gives the path of
    // 7 first.
    for (int index : m_order)
        chosen << m_paths[index];
    return chosen;
}

PhotoPickerDialog *PhotoPickerDialog::open(const QString &libraryFolder, int limit, const Texts &texts, QWidget *parent)
{
    auto *dialog = new PhotoPickerDialog(libraryFolder, limit, texts, parent);
    // The dialog deletes itself on closing, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

void PhotoPickerDialog::queueAnswer(const QStringList &paths)
{
    const QMutexLocker lock(&answersMutex);
    // Each pick() takes one answer, oldest first. An empty list stands for a cancelled dialog, as
    // a rejection also answers with one.
    queuedAnswers().append(paths);
}

std::optional<PhotoLibrary::Listing> PhotoPickerDialog::lastListing()
{
    // The value is copied out under the lock; it stays empty until the first pick().
    const QMutexLocker lock(&answersMutex);
    return lastPickedListing();
}

void PhotoPickerDialog::pick(QWidget *receiver, const Request &request, Answer done)
{
    const QPointer<QWidget> guard(receiver);
    {
        const QMutexLocker lock(&answersMutex);
        // Recorded before the queue is looked at, so lastListing() reflects the request whether or
        // not a dialog opens.
        lastPickedListing() = listingFor(request.includesVideos, request.livePhotosOnly, request.videosOnly);
        if (!queuedAnswers().isEmpty()) {
            const QStringList answer = queuedAnswers().takeFirst();
            // Delivered from the event loop, so `done` does not run inside pick() and the mutex is
            // released by then.
            QTimer::singleShot(0, receiver, [guard, answer, done] {
                if (guard && done)
                    done(answer);
            });
            return;
        }
    }
    const QString folder = request.folder.isEmpty() ? PhotoLibrary::folder() : request.folder;
    // A single choice means 1 whatever the limit says; with several allowed, 5 stays 5, and 0 or
    // less becomes the largest int, in effect no limit.
    const int limit = !request.allowsMultiple ? 1 : request.limit > 0 ? request.limit : std::numeric_limits<int>::max();
    auto *dialog = new PhotoPickerDialog(
        folder, limit, request.texts, receiver, request.includesVideos, request.livePhotosOnly, request.videosOnly);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PhotoPickerDialog::picked, dialog, [guard, done](const QStringList &paths) {
        if (guard && done)
            done(paths);
    });
    // Cancelling and closing the window end here with an empty list, so the caller hears of them
    // too. Nothing is called once the receiver has gone.
    connect(dialog, &QDialog::rejected, dialog, [guard, done] {
        if (guard && done)
            done({});
    });
    dialog->show();
}

void PhotoPickerDialog::toggled(int index, bool checked)
{
    // Removed first, so an index cannot stand in the order twice and a photo chosen again goes to
    // the end.
    m_order.removeAll(index);
    if (checked)
        m_order.append(index);
    refreshState();
}

void PhotoPickerDialog::refreshState()
{
    const bool full = m_order.size() >= m_limit;
    // At the limit only the checked buttons stay enabled: with a limit of 1, the chosen photo must
    // be unchecked before another can be taken.
    for (QToolButton *item : std::as_const(m_items))
        item->setEnabled(item->isChecked() || !full);
    m_addButton->setEnabled(!m_order.isEmpty());
}

#include "moc_PhotoPickerDialog.cpp"
