#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/resource.h>

// Inputs and checks for the PDF password and PDF-to-images tests: a document
// with an outline, links, document information, a form field, an attachment
// and XMP metadata, and what the qpdf program reports about a file. Passwords
// reach qpdf on its standard input, never on its command line.
namespace PdfToolsTestSupport {

// Texts the rich document holds, to look for in files.
inline constexpr char richTitle[] = "Quarterly report";
inline constexpr char richXmpMarker[] = "orvanta-xmp-marker";

// Three A4 pages; page 1 carries a link to page 2 (/XYZ 100 200 1.5), a go-to
// action to page 3 (/Fit), a web link and a text field "name" = "Alice"; an
// outline of two entries (one with a child); /Info with title and author;
// the attachment "notes.txt" and an XMP metadata stream.
QByteArray richPdf();

struct ProgramResult
{
    int exitCode = -1;
    QString output;
};

// A copy of the PDF at `plain`, locked with the open password "secret" by the PDF password
// tool, saved as `name` beside it; empty when that fails.
QString lockedCopy(const QString &plain, const QString &name);

// Runs `program` with `arguments`, writing `input` to its standard input.
ProgramResult run(const QString &program, const QStringList &arguments, const QByteArray &input = {});

// "qpdf --show-encryption", the password (if any) given through stdin.
ProgramResult qpdfShowEncryption(const QString &path, const QString &password = {});

// What must survive a protect or unlock, from "qpdf --json": page count,
// outline (titles, target page numbers and the rest of each destination),
// link annotations per page (target page and view, or URI), form fields
// (name and value), attachments (name and contents), /Info title and author,
// and whether the file is encrypted. Empty when qpdf cannot read the file.
QJsonObject documentSummary(const QString &path, const QString &password = {});

// Limits the size of any file this process writes, as a full disk would:
// writes beyond it fail (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit final
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
};

} // namespace PdfToolsTestSupport
