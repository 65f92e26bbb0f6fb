/*
 * Runs requests against a small pool of renderer processes and turns lost processes into errors
 * for the caller. A request takes a Lease, which waits in the pool for an idle renderer or starts
 * one; ask() then sends the request over the socket and polls for the answer, and withPage() maps
 * the picture that comes back. The lease's end decides the renderer's fate: back to the idle list
 * if keep() was called, otherwise killed and its slot freed. The pool's lists, count and handler
 * are shared under one mutex, while a leased renderer belongs to its lease holder alone.
 */
#include "platform/pdf/PdfRendererProcesses.h"

#include <QByteArray>
#include <QFile>
#include <QThread>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/AppBundleLayout.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfRendererProtocol.h"
#include "platform/pdf/PdfRendererSocket.h"

// POSIX leaves the declaration of this variable to the program.
extern char **environ;

namespace PdfRendererProcesses {

namespace {

using PdfRendererProtocol::Command;
using PdfRendererProtocol::Reply;
using PdfRendererProtocol::Request;
using PdfRendererProtocol::Status;

// Widened before the shift; 1 << 30 is 1073741824 bytes, passed to the program as decimal text.
constexpr qint64 rendererAddressSpace = qint64(1) << 30;
constexpr int rendererSecondsPerPage = 30;
// How often a wait for a renderer looks at its cancellation.
constexpr int cancellationPollMilliseconds = 50;

// There is no destructor: destroying one neither stops its process nor closes its descriptors, so
// end() has to run first.
struct Renderer
{
    // The value -1 here and in the descriptors means "none", which lets end() clean up a
    // half-built renderer.
    pid_t pid = -1;
    int socket = -1;
    int picture = -1;
    // The picture file as mapped here, kept from page to page and mapped afresh only to grow.
    void *view = nullptr;
    // The length given to mmap(), needed again for munmap(); it may exceed the current page's
    // size.
    size_t viewSize = 0;
    // The document it loaded last.
    QString documentPath;
};

// The variable a test program's environment names the renderer in; the application's own
// is in its installed tree.
QString programPath()
{
    const QString named = qEnvironmentVariable("ORVANTA_PDF_RENDERER");
    if (!named.isEmpty())
        return named;
    const QString prefix = AppBundleLayout::installPrefix();
    if (!prefix.isEmpty())
        return prefix + QLatin1Char('/') + AppBundleLayout::pdfRendererProgramPath;
    // Before the application object exists: beside the running executable.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    // Dropping the last two sections removes the program and its directory: "/opt/app/bin/tool"
    // gives "/opt/app".
    return program.section(QLatin1Char('/'), 0, -3) + QLatin1Char('/') + AppBundleLayout::pdfRendererProgramPath;
}

// The renderer's environment: this process's, and under AddressSanitizer a refused block
// ending the renderer (its page is then named) rather than handing Qt Pdf a null it draws past.
std::vector<std::string> rendererEnvironment()
{
    std::vector<std::string> entries;
    for (char **entry = environ; entry && *entry; ++entry)
        entries.emplace_back(*entry);
#ifdef ORVANTA_SANITIZED
    // The "=" belongs to the searched prefix, so that a longer variable name starting alike does
    // not match.
    const std::string name = "ASAN_OPTIONS=";
    auto found
        = std::find_if(entries.begin(), entries.end(), [&](const std::string &e) { return e.rfind(name, 0) == 0; });
    if (found == entries.end()) {
        entries.push_back(name + "max_allocation_size_mb=2048");
        // push_back() may have moved the entries, so the iterator is taken anew. An existing
        // "ASAN_OPTIONS=detect_leaks=0" keeps its text and gets only the setting below, put last
        // so that it overrides an earlier one.
        found = entries.end() - 1;
    }
    *found += ":allocator_may_return_null=0";
#endif
    return entries;
}

// Works on a partly built renderer too, and resets it at the end, so that a second call does
// nothing.
void end(Renderer &renderer)
{
    // kill() with -1 would signal every process this one may signal, hence the test.
    if (renderer.pid > 0) {
        ::kill(renderer.pid, SIGKILL);
        // Reaps the child, which would otherwise stay as a zombie; a signal arriving here only
        // restarts the wait.
        while (::waitpid(renderer.pid, nullptr, 0) < 0 && errno == EINTR) { }
    }
    if (renderer.socket >= 0)
        ::close(renderer.socket);
    if (renderer.picture >= 0)
        ::close(renderer.picture);
    if (renderer.view)
        ::munmap(renderer.view, renderer.viewSize);
    renderer = Renderer();
}

std::unique_ptr<Renderer> spawn()
{
    auto renderer = std::make_unique<Renderer>();
    // The first end stays here and the second goes to the child. Our copy of the second is closed
    // after the spawn, since while it is open the renderer's exit would not show as the end of the
    // stream.
    int sockets[2] = {-1, -1};
    // Close-on-exec keeps both ends out of other children; one holding our end would stop this
    // renderer from seeing its socket close.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        throw PdfError(PdfError::Kind::renderFailed, QStringLiteral("no socket for the page renderer"));
    renderer->socket = sockets[0];
    renderer->picture = ::memfd_create("orvanta-page", MFD_CLOEXEC);
    if (renderer->picture < 0) {
        ::close(sockets[1]);
        // No process exists yet, so this only closes our end of the socket.
        end(*renderer);
        throw PdfError(PdfError::Kind::renderFailed, QStringLiteral("no shared memory for the page renderer"));
    }

    const QByteArray program = QFile::encodeName(programPath());
    const std::string addressSpace = std::to_string(rendererAddressSpace);
    const std::string seconds = std::to_string(rendererSecondsPerPage);
    // The array holds bare pointers, so the three strings must live until posix_spawn() returns.
    std::vector<char *> arguments {const_cast<char *>(program.constData()), const_cast<char *>(addressSpace.c_str()),
        const_cast<char *>(seconds.c_str()), nullptr};
    std::vector<std::string> environment = rendererEnvironment();
    // The pointers are taken once the list is complete, because growing it could move the strings.
    std::vector<char *> variables;
    for (std::string &entry : environment)
        variables.push_back(entry.data());
    variables.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates lose the close-on-exec flag, so the program finds them open under the
    // protocol's numbers.
    posix_spawn_file_actions_adddup2(&actions, sockets[1], PdfRendererProtocol::socketDescriptor);
    posix_spawn_file_actions_adddup2(&actions, renderer->picture, PdfRendererProtocol::pictureDescriptor);
    // Comes after the two duplications, as their sources may themselves be numbered 5 or higher.
    posix_spawn_file_actions_addclosefrom_np(&actions, PdfRendererProtocol::pictureDescriptor + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Blocked and ignored signals survive an exec, so the calling thread's settings would
    // otherwise reach the renderer. SIGXCPU, for one, is what the kernel sends at a processor time
    // limit.
    for (const int signal : {SIGPIPE, SIGXCPU, SIGTERM, SIGINT})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn() returns the error number itself, and the pid counts only when that is 0.
    const int failed
        = ::posix_spawn(&pid, program.constData(), &actions, &attributes, arguments.data(), variables.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    if (failed != 0) {
        end(*renderer);
        throw PdfError(PdfError::Kind::renderFailed, QStringLiteral("the page renderer cannot start"));
    }
    renderer->pid = pid;
    return renderer;
}

// The pool. A renderer is either in m_idle or owned by the Lease that took it; m_running counts
// both kinds and those being started, and stays within maximumCount().
class Processes final
{
public:
    std::unique_ptr<Renderer> acquire(const QString &path)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Reusing comes before starting, so a new process is made only when none is idle.
            // release() appends, which makes the first entry the one idle longest.
            if (!m_idle.empty()) {
                // One that has the document loaded already, else the one idle longest.
                auto chosen = std::find_if(m_idle.begin(), m_idle.end(),
                    [&](const std::unique_ptr<Renderer> &renderer) { return renderer->documentPath == path; });
                if (chosen == m_idle.end())
                    chosen = m_idle.begin();
                std::unique_ptr<Renderer> renderer = std::move(*chosen);
                m_idle.erase(chosen);
                return renderer;
            }
            if (m_running < maximumCount()) {
                // The slot is claimed before the lock is let go, so that other threads cannot
                // exceed the maximum while this one starts its process.
                ++m_running;
                lock.unlock();
                try {
                    std::unique_ptr<Renderer> renderer = spawn();
                    lock.lock();
                    m_processIds.push_back(renderer->pid);
                    return renderer;
                } catch (...) {
                    // The claimed slot is given back and one waiter woken, who may then try to
                    // start a renderer itself.
                    lock.lock();
                    --m_running;
                    m_freed.notify_one();
                    throw;
                }
            }
            // Woken threads look at both conditions again, as another caller may have been quicker
            // or the wake-up spurious.
            m_freed.wait(lock);
        }
    }

    void release(std::unique_ptr<Renderer> renderer)
    {
        const std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(renderer));
        m_freed.notify_one();
    }

    // Stops a renderer that left, broke its bound or no longer answers in step.
    void discard(std::unique_ptr<Renderer> renderer)
    {
        // Read first, because end() resets it. The process is reaped outside the lock, and its
        // slot is freed only afterwards, so the bound also holds for processes still dying.
        const pid_t pid = renderer->pid;
        end(*renderer);
        const std::lock_guard lock(m_mutex);
        m_processIds.erase(std::remove(m_processIds.begin(), m_processIds.end(), pid), m_processIds.end());
        --m_running;
        m_freed.notify_one();
    }

    // Covers idle and leased renderers alike, but not one whose start has yet to be recorded.
    QList<qint64> processIds()
    {
        const std::lock_guard lock(m_mutex);
        return QList<qint64>(m_processIds.begin(), m_processIds.end());
    }

    // Ends the idle renderers and waits for them, so that their processor time counts as this
    // process's children's.
    void endIdle()
    {
        const std::lock_guard lock(m_mutex);
        for (std::unique_ptr<Renderer> &renderer : m_idle) {
            // At the end of its socket a renderer leaves by itself.
            ::close(renderer->socket);
            // Marked as closed so that end() does not close the number again; another thread may
            // have been given it since.
            renderer->socket = -1;
            while (::waitpid(renderer->pid, nullptr, 0) < 0 && errno == EINTR) { }
            m_processIds.erase(
                std::remove(m_processIds.begin(), m_processIds.end(), renderer->pid), m_processIds.end());
            // Already reaped, so end() must not signal this id, which the system may have handed
            // to another process.
            renderer->pid = -1;
            end(*renderer);
            --m_running;
        }
        m_idle.clear();
    }

    void setRequestSentHandler(std::function<void(qint64)> handler)
    {
        const std::lock_guard lock(m_mutex);
        m_requestSent = std::move(handler);
    }

    void requestSent(qint64 pid)
    {
        // Called from a copy outside the lock, so the handler may itself call processIds() or
        // setRequestSentHandler() without a deadlock.
        std::function<void(qint64)> handler;
        {
            const std::lock_guard lock(m_mutex);
            handler = m_requestSent;
        }
        if (handler)
            handler(pid);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::vector<std::unique_ptr<Renderer>> m_idle;
    std::vector<pid_t> m_processIds;
    int m_running = 0;
    std::function<void(qint64)> m_requestSent;
};

// Kept for the whole process: the renderers leave when its end closes their sockets.
Processes &processes()
{
    // Set up once even with several first callers, and never deleted, so threads still running at
    // exit do not meet a destroyed mutex.
    static auto *all = [] {
        auto *made = new Processes;
        std::atexit([] { processes().endIdle(); });
        return made;
    }();
    return *all;
}

// A renderer taken for one request: given back when it answered in step, else stopped.
class Lease final
{
public:
    explicit Lease(const QString &path)
        : m_renderer(processes().acquire(path))
    { }
    ~Lease()
    {
        if (m_healthy)
            processes().release(std::move(m_renderer));
        else
            processes().discard(std::move(m_renderer));
    }
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;

    Renderer &renderer() { return *m_renderer; }
    // Only marks the renderer; it goes back when the lease ends and may be used until then.
    void keep() { m_healthy = true; }

private:
    std::unique_ptr<Renderer> m_renderer;
    // Starts false, so an exception or early return before keep() stops the renderer instead of
    // passing on one with unread data in its socket.
    bool m_healthy = false;
};

// "answered" means only that poll() reported something, which may be a hang-up; the receive() that
// follows tells.
enum class Sent { answered, notSent, gone, cancelled };

// Sends `request` and waits until its answer can be read.
Sent ask(Renderer &renderer, Request request, const Document &document, const CancellationToken &cancellation)
{
    const QByteArray path = QFile::encodeName(document.path);
    const QByteArray password = document.password.toUtf8();
    request.modified = document.modified;
    request.size = document.size;
    // Lengths count encoded bytes, not characters: "é" in UTF-8 counts as 2.
    request.pathBytes = int(path.size());
    request.passwordBytes = int(password.size());
    if (request.pathBytes > PdfRendererProtocol::maximumTextBytes
        || request.passwordBytes > PdfRendererProtocol::maximumTextBytes)
        throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("path or password too long"));
    // The struct goes out as its raw bytes, so both programs must be built with the same layout.
    // The parts travel as one message with no separators, the two lengths marking where each ends.
    QByteArray message(reinterpret_cast<const char *>(&request), sizeof(request));
    message += path;
    message += password;
    const bool sent = PdfRendererSocket::send(renderer.socket, message.constData(), size_t(message.size()));
    // The password's copy goes as soon as it is sent.
    message.fill('\0');
    if (!sent)
        return Sent::notSent;
    processes().requestSent(renderer.pid);
    pollfd waiting {renderer.socket, POLLIN, 0};
    for (;;) {
        // Wakes after 50 ms at the latest, and an interrupting signal also leads on to the
        // cancellation test. An answer already there wins over a cancellation.
        const int ready = ::poll(&waiting, 1, cancellationPollMilliseconds);
        if (ready > 0)
            return Sent::answered;
        if (ready < 0 && errno != EINTR)
            return Sent::gone;
        if (cancellation.isCancelled())
            return Sent::cancelled;
    }
}

PdfError tooLarge(int index)
{
    return PdfError(PdfError::Kind::pageTooLargeToDraw, QStringLiteral("page %1 is too large to draw").arg(index));
}

} // namespace

QList<QSizeF> open(const Document &document)
{
    // A renderer that was stopped while idle is met only when asked: once more with a new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Lease lease(document.path);
        Request request;
        request.command = Command::open;
        const Sent sent = ask(lease.renderer(), request, document, {});
        Reply reply;
        // The lease ends with each round, so the lost renderer is stopped and its slot freed
        // before the second round asks for another.
        if (sent != Sent::answered || !PdfRendererSocket::receive(lease.renderer().socket, &reply, sizeof(reply))) {
            if (attempt == 0)
                continue;
            throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("Qt Pdf cannot load it within bounds"));
        }
        switch (reply.status) {
        case Status::ok:
            break;
        // Here and in the default case the Reply is the whole answer, so the socket is in step and
        // the renderer can be kept. After tooLarge it leaves by itself, so it is not.
        case Status::passwordRequired:
            lease.keep();
            throw PdfError(PdfError::Kind::passwordRequired, QStringLiteral("incorrect password"));
        case Status::tooLarge:
            throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("Qt Pdf cannot load it within bounds"));
        default:
            lease.keep();
            throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("Qt Pdf cannot load it"));
        }
        // Checked before it sizes the buffer: at the maximum of 1048576 pages the sizes take 16
        // MiB.
        if (reply.pageCount < 0 || reply.pageCount > PdfRendererProtocol::maximumPageCount)
            throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("page count out of range"));
        // Width and height alternate: 3 pages make 6 doubles, with page 1 in slots 2 and 3.
        std::vector<double> sizes(size_t(reply.pageCount) * 2);
        if (!PdfRendererSocket::receive(lease.renderer().socket, sizes.data(), sizes.size() * sizeof(double)))
            throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("the page renderer left"));
        // Lets acquire() prefer this renderer for the next request on the same path.
        lease.renderer().documentPath = document.path;
        lease.keep();
        QList<QSizeF> pages;
        pages.reserve(reply.pageCount);
        for (int index = 0; index < reply.pageCount; ++index)
            pages.append(QSizeF(sizes[size_t(index) * 2], sizes[size_t(index) * 2 + 1]));
        return pages;
    }
    throw PdfError(PdfError::Kind::invalidDocument, QStringLiteral("the page renderer left"));
}

namespace {

// Page `index` drawn by a renderer and lent to `use` where it came back, with the renderer held
// meanwhile.
void withPage(const Document &document, int index, QSize pixels, const CancellationToken &cancellation,
    const std::function<void(const QImage &)> &use)
{
    Request request;
    request.command = Command::render;
    request.page = index;
    request.width = pixels.width();
    request.height = pixels.height();
    // A renderer that was stopped while idle is met only when asked: once more with a new one.
    std::optional<Lease> lease;
    Sent sent = Sent::notSent;
    for (int attempt = 0; attempt < 2 && sent == Sent::notSent; ++attempt) {
        // emplace() destroys the former lease before it acquires anew; with a maximum of one
        // renderer, holding both would wait forever.
        lease.emplace(document.path);
        sent = ask(lease->renderer(), request, document, cancellation);
    }
    Renderer &renderer = lease->renderer();
    if (sent == Sent::cancelled)
        throw CancellationError();
    Reply reply;
    // Only a failed send is tried again. A renderer lost after the request went out counts against
    // the page.
    if (sent != Sent::answered || !PdfRendererSocket::receive(renderer.socket, &reply, sizeof(reply)))
        throw tooLarge(index);
    renderer.documentPath = document.path;
    if (reply.status == Status::tooLarge)
        throw tooLarge(index);
    if (reply.status != Status::ok) {
        lease->keep();
        if (reply.status == Status::passwordRequired)
            throw PdfError(PdfError::Kind::passwordRequired, QStringLiteral("incorrect password"));
        throw PdfError(PdfError::Kind::renderFailed, QStringLiteral("page %1 cannot be drawn").arg(index));
    }
    const auto format = QImage::Format(reply.format);
    // Computed in 64 bits: 40000 rows of 160000 bytes are 6.4 billion, beyond an int.
    const qint64 bytes = qint64(reply.bytesPerLine) * reply.height;
    struct stat file
    {
    };
    // The reply is checked before its numbers are used on memory. A row needs at least 4 bytes a
    // pixel, so 600 pixels need 2400, and the file must hold every row, since touching a mapping
    // past its file's end raises SIGBUS.
    if (QSize(reply.width, reply.height) != pixels || reply.format <= QImage::Format_Invalid
        || reply.format >= QImage::NImageFormats || reply.bytesPerLine < qint64(reply.width) * 4
        || ::fstat(renderer.picture, &file) != 0 || file.st_size < bytes)
        throw PdfError(PdfError::Kind::renderFailed, QStringLiteral("page %1 came back malformed").arg(index));
    // Far larger than the page: mapped afresh, as the renderer gives such a file back.
    const bool shrink = renderer.viewSize > (size_t(256) << 20) && renderer.viewSize / 4 > size_t(bytes);
    if (renderer.viewSize < size_t(bytes) || shrink) {
        if (renderer.view)
            ::munmap(renderer.view, renderer.viewSize);
        // Cleared before mapping, so that if mmap() fails, end() does not unmap the old range
        // again.
        renderer.view = nullptr;
        renderer.viewSize = 0;
        // The renderer made its pages: all mapped at once, not one fault at a time.
        void *mapped
            = ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, renderer.picture, 0);
        if (mapped == MAP_FAILED)
            throw PdfError(PdfError::Kind::renderFailed, QStringLiteral("page %1 cannot be mapped").arg(index));
        renderer.view = mapped;
        renderer.viewSize = size_t(bytes);
    }
    // The renderer writes there again only once it is given back, after `use`.
    lease->keep();
    // Wraps the shared memory without owning it. As the lease is already marked, the renderer goes
    // back even if `use` throws.
    const QImage lent(static_cast<uchar *>(renderer.view), reply.width, reply.height, reply.bytesPerLine, format);
    use(lent);
}

} // namespace

QImage render(const Document &document, int index, QSize pixels, const CancellationToken &cancellation)
{
    QImage page;
    withPage(document, index, pixels, cancellation, [&](const QImage &lent) {
        // Copied into memory of its own, because the renderer may overwrite the shared picture
        // once the lease ends.
        page = QImage(lent.size(), lent.format());
        if (page.isNull())
            return;
        // QImage chooses its own row length, so rows are copied singly and only as far as both
        // reach: 2432 against 2400 bytes copies 2400.
        const size_t rowBytes = size_t(std::min<qint64>(page.bytesPerLine(), lent.bytesPerLine()));
        for (int y = 0; y < page.height(); ++y)
            std::memcpy(page.scanLine(y), lent.constScanLine(y), rowBytes);
    });
    // Still null when the allocation for the copy failed, which is reported like a page the
    // renderer had no room for.
    if (page.isNull())
        throw tooLarge(index);
    return page;
}

void render(const Document &document, int index, QSize pixels, const std::function<void(const QImage &)> &use,
    const CancellationToken &cancellation)
{
    // The renderer stays taken while `use` runs, so `use` must not request another page here: with
    // a maximum of one it would wait for itself.
    withPage(document, index, pixels, cancellation, use);
}

int maximumCount()
{
    // One processor gives 1, two give 2 and sixteen give 4.
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

qint64 addressSpaceBytes()
{
    return rendererAddressSpace;
}

int processorSecondsPerPage()
{
    return rendererSecondsPerPage;
}

QList<qint64> processIds()
{
    return processes().processIds();
}

void setRequestSentHandler(std::function<void(qint64 processId)> handler)
{
    processes().setRequestSentHandler(std::move(handler));
}

} // namespace PdfRendererProcesses
