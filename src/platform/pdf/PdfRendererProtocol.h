#pragma once

#include <cstdint>

// What the application and its page renderer program say to each other over the socket the
// renderer gets as its descriptor 3. Each request is a Request followed by its path and
// password (UTF-8, pathBytes and passwordBytes long); each answer a Reply. Opening answers with
// pageCount pairs of doubles besides (each page's displayed width and height in points); a
// drawn page is written at the start of the memory file the renderer gets as its descriptor 4,
// `height` rows of `bytesPerLine` bytes in QImage::Format `format`, before the Reply is sent.
namespace PdfRendererProtocol {

// The renderer's descriptor for its socket.
inline constexpr int socketDescriptor = 3;
// The memory file drawn pages are handed back in; the renderer sizes it.
inline constexpr int pictureDescriptor = 4;

enum class Command : std::int32_t {
    open = 1,
    render = 2,
};

enum class Status : std::int32_t {
    ok = 0,
    invalidDocument = 1,
    passwordRequired = 2,
    renderFailed = 3,
    // The page needed more memory than the renderer may have: it leaves after saying so.
    tooLarge = 4,
};

struct Request
{
    Command command = Command::open;
    std::int32_t page = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The file's modification time (ns since the epoch) and size: a changed file is loaded anew.
    std::int64_t modified = 0;
    std::int64_t size = 0;
    std::int32_t pathBytes = 0;
    std::int32_t passwordBytes = 0;
};

struct Reply
{
    Status status = Status::ok;
    std::int32_t pageCount = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytesPerLine = 0;
    std::int32_t format = 0;
};

// The longest path and password a request may carry.
inline constexpr std::int32_t maximumTextBytes = 1 << 16;
// The most pages an opened document reports sizes of.
inline constexpr std::int32_t maximumPageCount = 1 << 20;

} // namespace PdfRendererProtocol
