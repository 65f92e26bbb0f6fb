/*
 * Builds a PDF that holds many kinds of content and reduces a PDF to a JSON summary, so that two
 * files can be compared by what they hold rather than by their bytes. Programs are started through
 * run(), whose result keeps exit code -1 when the program does not start, finish in time or exit
 * normally; qpdf() adds the password and the path to such a call. documentSummary() takes one JSON
 * dump, follows its references through Objects, then starts qpdf again for each attachment.
 * lockedCopy() uses the application's own password service instead.
 */
#include "PdfToolsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include "PdfTestSupport.h"
#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFPasswordService.h"

namespace PdfToolsTestSupport {

// Objects that point at each other, such as the page tree and its pages, get their numbers from
// reserve() first and their bodies from set() later. The others are added in one step, once
// whatever they refer to has a number.
QByteArray richPdf()
{
    PdfTestSupport::RawPdf pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int pages[] = {pdf.reserve(), pdf.reserve(), pdf.reserve()};
    const auto ref = [](int number) { return QByteArray::number(number) + " 0 R"; };
    // All three pages share this one stream, a blue square of 200 points.
    const int content = pdf.addStream({}, "0 0 1 rg 100 400 200 200 re f");
    // The first link names its target in /Dest, the second through a /GoTo action, so that
    // documentSummary() has to follow both forms.
    const int toPage2 = pdf.add("<< /Type /Annot /Subtype /Link /Rect [10 10 100 100] /Border [0 0 0] /Dest ["
        + ref(pages[1]) + " /XYZ 100 200 1.5] >>");
    const int toPage3 = pdf.add(
        "<< /Type /Annot /Subtype /Link /Rect [10 110 100 200] /A << /S /GoTo /D [" + ref(pages[2]) + " /Fit] >> >>");
    const int web = pdf.add(
        "<< /Type /Annot /Subtype /Link /Rect [10 210 100 300] /A << /S /URI /URI (https://example.com/a) >> >>");
    // Form field and widget in one object: it is listed in the first page's /Annots and in the
    // form's /Fields. As its subtype is not /Link, documentSummary() reports it among the fields
    // only.
    const int field
        = pdf.add("<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Alice) /Rect [200 700 400 720] /P "
            + ref(pages[0]) + " >>");
    for (int i = 0; i < 3; ++i) {
        QByteArray page = "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 595 842] /Contents " + ref(content);
        if (i == 0)
            page += " /Annots [" + ref(toPage2) + " " + ref(toPage3) + " " + ref(web) + " " + ref(field) + "]";
        pdf.set(pages[i], page + " >>");
    }
    pdf.set(
        tree, "<< /Type /Pages /Kids [" + ref(pages[0]) + " " + ref(pages[1]) + " " + ref(pages[2]) + "] /Count 3 >>");

    // Outline entries point to parent, sibling and child in both directions, so all four numbers
    // must exist before the first body is written.
    const int outline = pdf.reserve();
    const int first = pdf.reserve();
    const int second = pdf.reserve();
    const int child = pdf.reserve();
    // /Count takes in the visible entries of all levels: two at the top and the child of the
    // second, which is open because its own /Count is positive.
    pdf.set(outline, "<< /Type /Outlines /First " + ref(first) + " /Last " + ref(second) + " /Count 3 >>");
    pdf.set(first,
        "<< /Title (Introduction) /Parent " + ref(outline) + " /Next " + ref(second) + " /Dest [" + ref(pages[2])
            + " /XYZ 0 800 0] >>");
    // "第二章" in UTF-16.
    pdf.set(second,
        "<< /Title <FEFF7B2C4E8C7AE0> /Parent " + ref(outline) + " /Prev " + ref(first) + " /First " + ref(child)
            + " /Last " + ref(child) + " /Count 1 /A << /S /GoTo /D [" + ref(pages[1]) + " /FitH 500] >> >>");
    pdf.set(child, "<< /Title (Details) /Parent " + ref(second) + " /Dest [" + ref(pages[0]) + " /XYZ 72 600 2] >>");

    const int embedded = pdf.addStream("/Type /EmbeddedFile", "hello attachment");
    const int filespec
        = pdf.add("<< /Type /Filespec /F (notes.txt) /UF (notes.txt) /EF << /F " + ref(embedded) + " >> >>");
    const int metadata = pdf.addStream("/Type /Metadata /Subtype /XML",
        QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'>") + richXmpMarker + "</x:xmpmeta>");
    pdf.set(catalog,
        "<< /Type /Catalog /Pages " + ref(tree) + " /Outlines " + ref(outline) + " /AcroForm << /Fields [" + ref(field)
            + "] >> /Names << /EmbeddedFiles << /Names [(notes.txt) " + ref(filespec) + "] >> >> /Metadata "
            + ref(metadata) + " >>");
    // The author is "张三" in UTF-16.
    const int info = pdf.add(QByteArray("<< /Title (") + richTitle + ") /Author <FEFF5F204E09> >>");
    // Everything, /Info included, must be in `pdf` before this call, since the bytes are a
    // finished file. The insertion below falls in the trailer, behind the objects and their table,
    // so the recorded offsets still hold. It relies on no object body containing "/Root ".
    QByteArray bytes = pdf.bytes(catalog);
    // RawPdf writes no /Info: add it to the trailer.
    bytes.replace("/Root ", "/Info " + ref(info) + " /Root ");
    return bytes;
}

// Blocks until the program ends, for at most five minutes. A caller that tests for exit code 0
// covers a failed start, a timeout and a crash as well, all of which give -1 and no output.
ProgramResult run(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    // Error messages land in the same text as normal output, so a caller that parses the output
    // must look at the exit code first.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Signals the end of input. Without it a program that reads its standard input to the end
    // would wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

namespace {

ProgramResult qpdf(QStringList arguments, const QString &path, const QString &password)
{
    // qpdf reads the password from the first line of its standard input.
    if (!password.isEmpty())
        arguments.prepend(QStringLiteral("--password-file=-"));
    arguments << path;
    return run(QStringLiteral("qpdf"), arguments, password.toUtf8());
}

// The objects of a "qpdf --json" document, with references resolved.
class Objects final
{
public:
    // Expects the second element of the "qpdf" array to map keys such as "obj:5 0 R" and "trailer"
    // to objects. If it is missing, the map stays empty and lookups give undefined values instead
    // of failing.
    explicit Objects(const QJsonObject &json)
    {
        const QJsonArray qpdf = json.value(QStringLiteral("qpdf")).toArray();
        m_objects = qpdf.at(1).toObject();
        const QJsonArray pages = json.value(QStringLiteral("pages")).toArray();
        for (const QJsonValue &page : pages)
            m_pagePositions.insert(
                page[QStringLiteral("object")].toString(), page[QStringLiteral("pageposfrom1")].toInt());
    }

    // Follows one reference: "12 0 R" is looked up as "obj:12 0 R". For a stream the result is its
    // dictionary, without the data. Other values come back unchanged, so callers need not know
    // whether a value is direct or a reference.
    QJsonValue resolve(const QJsonValue &value) const
    {
        static const QRegularExpression reference(QStringLiteral("^\\d+ \\d+ R$"));
        if (!value.isString() || !reference.match(value.toString()).hasMatch())
            return value;
        const QJsonObject object = m_objects.value(QStringLiteral("obj:") + value.toString()).toObject();
        if (object.contains(QStringLiteral("stream")))
            return object[QStringLiteral("stream")][QStringLiteral("dict")];
        return object.value(QStringLiteral("value"));
    }

    QJsonObject trailer() const
    {
        return m_objects.value(QStringLiteral("trailer"))[QStringLiteral("value")].toObject();
    }

    // A destination with its page reference replaced by the page number.
    QJsonArray destination(const QJsonValue &value) const
    {
        // Object numbers may change when a file is rewritten, page positions do not. If "7 0 R" is
        // the second page, [7 0 R, /XYZ, 100, 200, 1.5] becomes [2, /XYZ, 100, 200, 1.5]. An
        // unknown page gives -1, and a destination that is not an array gives an empty one.
        QJsonArray array = resolve(value).toArray();
        if (!array.isEmpty())
            array[0] = m_pagePositions.value(array[0].toString(), -1);
        return array;
    }

    int pageCount() const { return int(m_pagePositions.size()); }

private:
    QJsonObject m_objects;
    QHash<QString, int> m_pagePositions;
};

// Drops the page reference at the head of each destination, since its number can differ between
// two copies of a document; the page position is kept beside it. From [9 0 R, /XYZ, 72, 600, 2]
// the view is [/XYZ, 72, 600, 2]. The recursion ends at entries without kids, which get an empty
// array.
QJsonArray outlineSummary(const QJsonArray &items)
{
    QJsonArray result;
    for (const QJsonValue &item : items) {
        QJsonArray view = item[QStringLiteral("dest")].toArray();
        if (!view.isEmpty())
            view.removeFirst();
        result.append(QJsonObject {
            {QStringLiteral("title"), item[QStringLiteral("title")]},
            {QStringLiteral("page"), item[QStringLiteral("destpageposfrom1")]},
            {QStringLiteral("view"), view},
            {QStringLiteral("kids"), outlineSummary(item[QStringLiteral("kids")].toArray())},
        });
    }
    return result;
}

} // namespace

QString lockedCopy(const QString &plain, const QString &name)
{
    const QDir folder = QFileInfo(plain).absoluteDir();
    const QString made = PDFPasswordService(FileExportService(folder.path())).protect(plain, QStringLiteral("secret"));
    // QFile::rename() does not overwrite, so a file already called `name` also leads to the empty
    // result.
    const QString locked = folder.filePath(name);
    return QFile::rename(made, locked) ? locked : QString();
}

ProgramResult qpdfShowEncryption(const QString &path, const QString &password)
{
    return qpdf({QStringLiteral("--show-encryption")}, path, password);
}

QJsonObject documentSummary(const QString &path, const QString &password)
{
    // The "qpdf" key brings the raw objects that Objects looks up. Without it the links, title and
    // author could not be resolved.
    const ProgramResult dump
        = qpdf({QStringLiteral("--json"), QStringLiteral("--json-key=pages"), QStringLiteral("--json-key=outlines"),
                   QStringLiteral("--json-key=acroform"), QStringLiteral("--json-key=attachments"),
                   QStringLiteral("--json-key=encrypt"), QStringLiteral("--json-key=qpdf")},
            path, password);
    // qpdf also exits with a code other than 0 when it only has warnings, so such a file gives an
    // empty summary too. Past this point the output is plain JSON.
    if (dump.exitCode != 0)
        return {};
    const QJsonObject json = QJsonDocument::fromJson(dump.output.toUtf8()).object();
    const Objects objects(json);

    QJsonArray links;
    for (const QJsonValue &page : json.value(QStringLiteral("pages")).toArray()) {
        const QJsonObject dictionary = objects.resolve(page[QStringLiteral("object")]).toObject();
        // The /Annots array and each of its entries may be written in place or as references,
        // hence a resolve() at both levels.
        for (const QJsonValue &entry : objects.resolve(dictionary.value(QStringLiteral("/Annots"))).toArray()) {
            const QJsonObject annotation = objects.resolve(entry).toObject();
            if (annotation.value(QStringLiteral("/Subtype")).toString() != QStringLiteral("/Link"))
                continue;
            QJsonObject link {{QStringLiteral("onPage"), page[QStringLiteral("pageposfrom1")]}};
            if (annotation.contains(QStringLiteral("/Dest")))
                link.insert(QStringLiteral("dest"), objects.destination(annotation.value(QStringLiteral("/Dest"))));
            // A link with an action is told apart by its "action" entry, such as "/GoTo" or
            // "/URI". If it had a /Dest as well, the action's /D would replace it under "dest".
            const QJsonObject action = objects.resolve(annotation.value(QStringLiteral("/A"))).toObject();
            if (!action.isEmpty()) {
                link.insert(QStringLiteral("action"), action.value(QStringLiteral("/S")));
                if (action.contains(QStringLiteral("/D")))
                    link.insert(QStringLiteral("dest"), objects.destination(action.value(QStringLiteral("/D"))));
                if (action.contains(QStringLiteral("/URI")))
                    link.insert(QStringLiteral("uri"), objects.resolve(action.value(QStringLiteral("/URI"))));
            }
            links.append(link);
        }
    }

    QJsonArray fields;
    for (const QJsonValue &field : json.value(QStringLiteral("acroform"))[QStringLiteral("fields")].toArray()) {
        fields.append(QJsonObject {{QStringLiteral("name"), field[QStringLiteral("fullname")]},
            {QStringLiteral("value"), field[QStringLiteral("value")]},
            {QStringLiteral("page"), field[QStringLiteral("pageposfrom1")]}});
    }

    QJsonObject attachments;
    const QJsonObject listed = json.value(QStringLiteral("attachments")).toObject();
    for (auto it = listed.begin(); it != listed.end(); ++it) {
        // One qpdf run per attachment, with the password passed again. A failed run is noted in
        // the summary rather than emptying it. The contents are decoded as UTF-8, so the
        // comparison is exact for text, not for arbitrary bytes.
        const ProgramResult contents = qpdf({QStringLiteral("--show-attachment=") + it.key()}, path, password);
        attachments.insert(it.key(), contents.exitCode == 0 ? contents.output : QStringLiteral("(unreadable)"));
    }

    // A file without /Info gives an empty object here. Title and author are then undefined, and
    // QJsonObject leaves out keys with undefined values.
    const QJsonObject info = objects.resolve(objects.trailer().value(QStringLiteral("/Info"))).toObject();
    return {
        {QStringLiteral("pages"), objects.pageCount()},
        {QStringLiteral("outline"), outlineSummary(json.value(QStringLiteral("outlines")).toArray())},
        {QStringLiteral("links"), links},
        {QStringLiteral("fields"), fields},
        {QStringLiteral("attachments"), attachments},
        {QStringLiteral("title"), objects.resolve(info.value(QStringLiteral("/Title")))},
        {QStringLiteral("author"), objects.resolve(info.value(QStringLiteral("/Author")))},
        {QStringLiteral("encrypted"), json.value(QStringLiteral("encrypt"))[QStringLiteral("encrypted")]},
    };
}

} // namespace PdfToolsTestSupport
