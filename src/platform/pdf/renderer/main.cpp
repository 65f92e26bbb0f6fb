// The page renderer: loads PDF documents with Qt Pdf and draws their pages for the application,
// in a process of its own whose memory and processor time per page the system bounds. It reads
// requests from descriptor 3 until that closes (PdfRendererProtocol.h).
//
//   orvanta-pdf-renderer <address space bytes besides the page> <processor seconds per page>

#include <QCoreApplication>
#include <QImage>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QSizeF>
#include <QString>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "platform/pdf/PdfRendererProtocol.h"
#include "platform/pdf/PdfRendererSocket.h"

using PdfRendererProtocol::Reply;
using PdfRendererProtocol::Request;
using PdfRendererProtocol::Status;

namespace {

std::atomic<bool> allocationRefused {false};

// The shared memory a page is handed back in, lent to the next allocation of exactly its size
// while Qt Pdf draws (its picture, made before anything is drawn), so the page is drawn in place.
std::atomic<void *> lendable {nullptr};
std::atomic<size_t> lendableSize {0};
// Taken and not yet freed.
std::atomic<void *> lent {nullptr};

} // namespace

// Every allocation goes through these, so a block refused under the address-space bound is
// known even where Qt Pdf carries on without it (and would hand back a page missing a picture).
// The sanitizers keep their own allocator, and their own bound.
#ifndef ORVANTA_SANITIZED
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);

void __libc_free(void *block);

void *malloc(size_t size) noexcept
{
    if (size > 0 && size == lendableSize.load(std::memory_order_relaxed)) {
        if (void *shared = lendable.exchange(nullptr)) {
            lent = shared;
            return shared;
        }
    }
    void *block = __libc_malloc(size);
    if (!block && size > 0)
        allocationRefused = true;
    return block;
}

void *calloc(size_t count, size_t size) noexcept
{
    void *block = __libc_calloc(count, size);
    if (!block && count > 0 && size > 0)
        allocationRefused = true;
    return block;
}

void free(void *block) noexcept
{
    if (block && block == lent.load(std::memory_order_relaxed)) {
        lent = nullptr;
        return;
    }
    __libc_free(block);
}

void *realloc(void *block, size_t size) noexcept
{
    if (block && block == lent.load(std::memory_order_relaxed)) {
        void *moved = __libc_malloc(size);
        if (!moved) {
            allocationRefused = true;
            return nullptr;
        }
        std::memcpy(moved, block, std::min(size, lendableSize.load()));
        lent = nullptr;
        return moved;
    }
    void *moved = __libc_realloc(block, size);
    if (!moved && size > 0)
        allocationRefused = true;
    return moved;
}

void *memalign(size_t alignment, size_t size) noexcept
{
    void *block = __libc_memalign(alignment, size);
    if (!block && size > 0)
        allocationRefused = true;
    return block;
}

void *aligned_alloc(size_t alignment, size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void **result, size_t alignment, size_t size) noexcept
{
    if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *block = memalign(alignment, size);
    if (!block && size > 0)
        return ENOMEM;
    *result = block;
    return 0;
}
}
#endif

namespace {

using PdfRendererProtocol::socketDescriptor;

struct Bounds
{
    rlim_t addressSpace = 0;
    rlim_t pageSeconds = 0;
};

// Processor time so far, in whole seconds rounded up.
rlim_t processorSecondsUsed()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const double seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return rlim_t(seconds) + 1;
}

// The bounds of one request: `pageBytes` of picture besides the document's own, and the
// processor time per page from now on (SIGXCPU past it).
void bound(const Bounds &bounds, qint64 pageBytes)
{
#ifndef ORVANTA_SANITIZED
    rlimit space {};
    if (::getrlimit(RLIMIT_AS, &space) == 0) {
        // The page is held twice at most: as drawn and in the memory file handed back.
        const rlim_t wanted = bounds.addressSpace + rlim_t(std::max<qint64>(0, pageBytes)) * 2;
        space.rlim_cur = space.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, space.rlim_max);
        ::setrlimit(RLIMIT_AS, &space);
    }
#else
    (void)pageBytes;
#endif
    rlimit processor {};
    if (bounds.pageSeconds > 0 && ::getrlimit(RLIMIT_CPU, &processor) == 0) {
        const rlim_t wanted = processorSecondsUsed() + bounds.pageSeconds;
        processor.rlim_cur = processor.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, processor.rlim_max);
        ::setrlimit(RLIMIT_CPU, &processor);
    }
}

struct Loaded
{
    QString path;
    qint64 modified = 0;
    qint64 size = 0;
    QString password;
    std::unique_ptr<QPdfDocument> document;
};

// The documents loaded last, the latest first.
std::deque<Loaded> loaded;
constexpr size_t keptDocuments = 3;

[[noreturn]] void leave()
{
    ::_exit(0);
}

bool answer(const Reply &reply)
{
    return PdfRendererSocket::send(socketDescriptor, &reply, sizeof(reply));
}

// After a refused block nothing of Qt Pdf's state can be trusted: say so and leave.
void leaveIfRefused()
{
    if (!allocationRefused)
        return;
    Reply reply;
    reply.status = Status::tooLarge;
    answer(reply);
    leave();
}

// The document a request is for: loaded afresh to open it (a file rewritten within the clock's
// tick keeps its time), else the one loaded last for the same file, password and time.
QPdfDocument *documentFor(const Request &request, const QString &path, const QString &password, Status &status)
{
    if (request.command == PdfRendererProtocol::Command::open) {
        loaded.erase(std::remove_if(loaded.begin(), loaded.end(), [&](const Loaded &l) { return l.path == path; }),
            loaded.end());
    }
    for (auto it = loaded.begin(); it != loaded.end(); ++it) {
        if (it->path == path && it->modified == request.modified && it->size == request.size
            && it->password == password) {
            if (it != loaded.begin()) {
                Loaded moved = std::move(*it);
                loaded.erase(it);
                loaded.push_front(std::move(moved));
            }
            return loaded.front().document.get();
        }
    }
    auto document = std::make_unique<QPdfDocument>();
    document->setPassword(password);
    const QPdfDocument::Error error = document->load(path);
    leaveIfRefused();
    if (error != QPdfDocument::Error::None) {
        status = error == QPdfDocument::Error::IncorrectPassword ? Status::passwordRequired : Status::invalidDocument;
        return nullptr;
    }
    loaded.push_front({path, request.modified, request.size, password, std::move(document)});
    while (loaded.size() > keptDocuments)
        loaded.pop_back();
    return loaded.front().document.get();
}

void open(QPdfDocument &document)
{
    Reply reply;
    reply.pageCount = std::clamp(document.pageCount(), 0, PdfRendererProtocol::maximumPageCount);
    std::vector<double> sizes;
    sizes.reserve(size_t(reply.pageCount) * 2);
    for (int index = 0; index < reply.pageCount; ++index) {
        const QSizeF points = document.pagePointSize(index);
        sizes.push_back(points.width());
        sizes.push_back(points.height());
    }
    leaveIfRefused();
    if (!answer(reply) || !PdfRendererSocket::send(socketDescriptor, sizes.data(), sizes.size() * sizeof(double)))
        leave();
}

// The memory file pages are handed back in, kept mapped from page to page so that its memory
// is touched afresh only when it grows.
struct Picture
{
    void *mapped = nullptr;
    size_t size = 0;

    bool hold(size_t bytes)
    {
        // Far larger than the page: given back, so one huge page does not stay held.
        const bool shrink = size > (size_t(256) << 20) && size / 4 > bytes;
        if (bytes <= size && !shrink)
            return true;
        if (mapped)
            ::munmap(mapped, size);
        mapped = nullptr;
        size = 0;
        if (::ftruncate(PdfRendererProtocol::pictureDescriptor, off_t(bytes)) != 0)
            return false;
        // Its pages made in one go rather than one fault at a time as the page is drawn.
        void *at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
            PdfRendererProtocol::pictureDescriptor, 0);
        if (at == MAP_FAILED)
            return false;
        mapped = at;
        size = bytes;
        return true;
    }
};

Picture picture;

void render(QPdfDocument &document, const Request &request)
{
    Reply reply;
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    const QSize pixels(request.width, request.height);
    // Qt Pdf's picture: 32 bits a pixel, rows unpadded.
    const size_t expected = size_t(std::max(0, pixels.width())) * size_t(std::max(0, pixels.height())) * 4;
    if (expected == 0 || !picture.hold(expected)) {
        reply.status = expected == 0 ? Status::renderFailed : Status::tooLarge;
        answer(reply);
        if (expected == 0)
            return;
        leave();
    }
#ifndef ORVANTA_SANITIZED
    lendableSize = expected;
    lendable = picture.mapped;
#endif
    QImage drawn = request.page >= 0 && request.page < document.pageCount()
        ? document.render(request.page, pixels, options)
        : QImage();
    lendable = nullptr;
    leaveIfRefused();
    const bool inPlace = !drawn.isNull() && drawn.constBits() == picture.mapped;
    // Taken by something else, which may still hold it: nothing more is written there.
    if (!inPlace && lent.load()) {
        reply.status = Status::renderFailed;
        answer(reply);
        leave();
    }
    if (drawn.isNull() || drawn.size() != pixels) {
        reply.status = Status::renderFailed;
        if (!answer(reply))
            leave();
        return;
    }
    const size_t bytes = size_t(drawn.sizeInBytes());
    if (!inPlace && !picture.hold(bytes)) {
        reply.status = Status::tooLarge;
        answer(reply);
        leave();
    }
    if (!inPlace)
        std::memcpy(picture.mapped, drawn.constBits(), bytes);
    reply.width = drawn.width();
    reply.height = drawn.height();
    reply.bytesPerLine = int(drawn.bytesPerLine());
    reply.format = int(drawn.format());
    if (!answer(reply))
        leave();
}

QString readText(std::int32_t bytes)
{
    QByteArray text(bytes, Qt::Uninitialized);
    if (bytes > 0 && !PdfRendererSocket::receive(socketDescriptor, text.data(), size_t(bytes)))
        leave();
    return QString::fromUtf8(text);
}

} // namespace

int main(int argc, char **argv)
{
    Bounds bounds;
    if (argc >= 3) {
        bounds.addressSpace = rlim_t(std::strtoull(argv[1], nullptr, 10));
        bounds.pageSeconds = rlim_t(std::strtoull(argv[2], nullptr, 10));
    }
#ifdef __GLIBC__
    // Pages drawn one after another reuse the heap rather than fresh mappings.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    // A renderer ended at its processor-time bound leaves no core file.
    const rlimit noCore {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    QCoreApplication application(argc, argv);
    for (;;) {
        Request request;
        if (!PdfRendererSocket::receive(socketDescriptor, &request, sizeof(request)))
            leave();
        if (request.pathBytes < 0 || request.pathBytes > PdfRendererProtocol::maximumTextBytes
            || request.passwordBytes < 0 || request.passwordBytes > PdfRendererProtocol::maximumTextBytes)
            leave();
        const QString path = readText(request.pathBytes);
        const QString password = readText(request.passwordBytes);
        const qint64 pageBytes = request.command == PdfRendererProtocol::Command::render
            ? qint64(std::max(0, request.width)) * std::max(0, request.height) * 4
            : 0;
        bound(bounds, pageBytes);
        Status status = Status::ok;
        QPdfDocument *document = documentFor(request, path, password, status);
        if (!document) {
            Reply reply;
            reply.status = status;
            if (!answer(reply))
                leave();
            continue;
        }
        if (request.command == PdfRendererProtocol::Command::open)
            open(*document);
        else
            render(*document, request);
    }
}
