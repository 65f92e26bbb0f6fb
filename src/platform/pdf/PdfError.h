#pragma once

#include <QString>

#include <exception>
#include <string>

// A failure of the PDF layer. Every error of the underlying libraries is
// caught inside the layer and comes out as one of these.
class PdfError final : public std::exception
{
public:
    enum class Kind {
        // The file is missing, is no PDF, or is damaged beyond repair.
        invalidDocument,
        // The document is encrypted and the password given does not open it.
        passwordRequired,
        // A page exists but cannot be drawn.
        renderFailed,
        // Drawing the page took more memory or processor time than a renderer may have.
        pageTooLargeToDraw,
        // Image data handed to the composer cannot be placed on a page.
        invalidImage,
        // The output could not be written or moved into place.
        writeFailed,
    };

    // `source`: the file found damaged, when the library names one.
    PdfError(Kind kind, QString detail, QString source = {});

    Kind kind() const { return m_kind; }
    // What the library said: for logs, and the detail line below an error's own text.
    const QString &detail() const { return m_detail; }
    const QString &source() const { return m_source; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    Kind m_kind;
    QString m_detail;
    QString m_source;
    std::string m_utf8;
};
