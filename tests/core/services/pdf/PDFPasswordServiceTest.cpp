/*
 * Checks that PDFs can be given a password and have it removed, reading each result back with Qt
 * Pdf, Poppler's pdfinfo or qpdf. The first tests cover the static functions that trim a password
 * and derive the owner password; the later ones rely on both when they open what the service
 * wrote. Inputs and outputs sit in two separate temporary folders, so leftovers show by listing
 * the export folder. Failures mostly go through one helper that compares the error kind and then
 * wants that folder empty, so a test that protects a file during set-up must move it out first.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/PdfTestSupport.h"
#include "core/PdfToolsTestSupport.h"
#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFPasswordError.h"
#include "core/services/pdf/PDFPasswordService.h"
#include "core/services/processing/ProcessingError.h"
#include "support/TestEnvironment.h"
#include "support/UuidPattern.h"

using namespace PdfTestSupport;
using namespace PdfToolsTestSupport;

namespace {

// The stem enters the pattern unescaped, so it must hold no characters special to regular
// expressions. The anchors make the whole file name count: a name with anything between the UUID
// and ".pdf" does not match.
bool hasOutputName(const QString &path, const QString &stem)
{
    const QRegularExpression name(
        QStringLiteral("^") + stem + QLatin1Char('-') + uuidPattern + QStringLiteral("\\.pdf$"));
    return name.match(QFileInfo(path).fileName()).hasMatch();
}

// Equal digests before and after a call show that the content stayed the same, and a mismatch
// prints 32 bytes instead of a whole PDF.
QByteArray digestOf(const QString &path)
{
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
}

// Google Test builds a new fixture for each test, so file names such as "plain.pdf" may recur
// between tests without meeting.
class PDFPasswordServiceTest : public ::testing::Test
{
protected:
    // The same name gives the same path again, so a loop that reuses one name works on one file.
    QString input(const QString &name, const QByteArray &data) const
    {
        const QString path = m_inputs.filePath(name);
        writeFile(path, data);
        return path;
    }
    QString richInput() const { return input(QStringLiteral("rich.pdf"), richPdf()); }
    const QString &exportFolder() const { return m_exporter.directoryPath(); }
    // Services from separate calls share the exporter, so everything a test writes gathers in the
    // one folder that it lists at the end.
    PDFPasswordService service() const { return PDFPasswordService(m_exporter); }

    // Runs `work`, expecting it to throw `Error` of `kind`; then nothing may be in the export folder.
    template <typename Error, typename Work>
    void expectFailure(typename Error::Kind kind, Work &&work, const std::string &label) const
    {
        // The handler for Error has to stand before the one for std::exception. In the other order
        // the general one would also take an Error derived from it, and the kind would never be
        // compared.
        try {
            work();
            ADD_FAILURE() << label << ": no error";
        } catch (const Error &error) {
            EXPECT_EQ(error.kind(), kind) << label << ": " << error.what();
        } catch (const std::exception &error) {
            ADD_FAILURE() << label << ": other error " << error.what();
        }
        // This runs after each of the outcomes above. The folder must be empty, not merely
        // unchanged, so outputs of earlier calls count as failures too.
        EXPECT_EQ(entriesIn(exportFolder()), QStringList()) << label;
    }

    // QTemporaryDir replaces the XXXXXX with random characters and deletes the folder with its
    // content when the fixture is destroyed.
    QTemporaryDir m_inputs {TestEnvironment::rootPath() + QStringLiteral("/password-inputs-XXXXXX")};
    FileExportService m_exporter = FileExportService::makeTemporary();
};

// Literal values catch a changed derivation, which comparing the function with itself would not. A
// file protected earlier keeps the owner password of the old derivation, and the new one would no
// longer open it.
TEST(PDFPasswordOwnerTest, OwnerPasswordIsAFixedPrefixAndSixteenHexDigitsOfTheTrimmedPassword)
{
    // The Chinese password also pins the text encoding that goes into the hash; ASCII letters have
    // the same bytes in UTF-8 and Latin-1 and would not tell them apart.
    const struct
    {
        const char16_t *password;
        const char *expected;
    } cases[] = {
        // Independently computed: "own-" + first 8 bytes of sha256("pakid:" + password).
        {u"secret", "own-ae9b1590a9e6fa2c"},
        {u"密码保护", "own-64554e7cd16e1d2b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PDFPasswordService::ownerPassword(QString::fromUtf16(c.password)), QLatin1String(c.expected));

    static const QRegularExpression shape(QStringLiteral("^own-[0-9a-f]{16}$"));
    for (const QString &password :
        {QStringLiteral("a"), QStringLiteral("a b c"), QStringLiteral("🔐 emoji 😀"), QString(300, QLatin1Char('x'))}) {
        const QString owner = PDFPasswordService::ownerPassword(password);
        // The prefix has 4 characters and 8 bytes in hexadecimal make 16, so the length is 20 for
        // one letter as for 300.
        EXPECT_EQ(owner.size(), 20);
        EXPECT_TRUE(shape.match(owner).hasMatch()) << owner.toStdString();
        // A second call must agree with the first, which rules out a random salt: the owner
        // password has to be computable again from the user password alone.
        EXPECT_EQ(owner, PDFPasswordService::ownerPassword(password));
    }
    // A constant result would pass the checks of shape and repetition, so two passwords are
    // compared as well.
    EXPECT_NE(
        PDFPasswordService::ownerPassword(QStringLiteral("a")), PDFPasswordService::ownerPassword(QStringLiteral("b")));
}

// Trimming works on the two ends alone, so the space in "two words" stays. It reaches beyond ASCII
// to the ideographic space, the no-break space and the line separator. White space alone becomes
// empty, which protect and unlock refuse as emptyPassword.
TEST(PDFPasswordOwnerTest, PasswordsAreTrimmedOfWhiteSpaceAndLineBreaksOnly)
{
    const struct
    {
        const char16_t *typed;
        const char16_t *used;
    } cases[] = {
        {u"  secret  ", u"secret"},
        {u"\n\tsecret\r\n", u"secret"},
        {u"two words", u"two words"},
        {u"\u3000全角空格\u3000", u"全角空格"},
        {u"\u00a0nbsp\u2028", u"nbsp"},
        {u" \n\t ", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PDFPasswordService::trimmedPassword(QString::fromUtf16(c.typed)), QString::fromUtf16(c.used));
}

TEST(PDFPasswordErrorTest, EachKindHasItsOwnLocalizedText)
{
    const PDFPasswordError::Kind kinds[] = {PDFPasswordError::Kind::emptyPassword,
        PDFPasswordError::Kind::incorrectPassword, PDFPasswordError::Kind::notProtected};
    QStringList texts;
    for (const PDFPasswordError::Kind kind : kinds) {
        const PDFPasswordError error(kind);
        EXPECT_TRUE(error.localizationKey().startsWith(QStringLiteral("pdf-password.error.")));
        EXPECT_FALSE(error.errorDescription().isEmpty());
        // A description equal to its key would mean that the key was shown for want of a text.
        EXPECT_NE(error.errorDescription(), error.localizationKey());
        texts << error.errorDescription();
    }
    // If two kinds shared a text, dropping duplicates would leave 2 instead of 3.
    texts.removeDuplicates();
    EXPECT_EQ(texts.size(), 3);
}

// Each row holds the password as typed and as it takes effect. The service gets the first and the
// readers get the second, so the padded row passes only if protect trims before it encrypts.
TEST_F(PDFPasswordServiceTest, ProtectedFileOpensOnlyWithItsPasswordEverywhere)
{
    const QString path = richInput();
    const QByteArray before = digestOf(path);
    const struct
    {
        const char16_t *typed;
        const char16_t *used;
    } cases[] = {
        {u"correct horse", u"correct horse"},
        {u"  padded  ", u"padded"},
        {u"密码保护", u"密码保护"},
        {u"🔐锁😀", u"🔐锁😀"},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        const QString used = QString::fromUtf16(c.used);
        const std::string label = used.toStdString();
        const QString output = service().protect(path, typed);
        EXPECT_TRUE(hasOutputName(output, QStringLiteral("protected-pdf"))) << output.toStdString();
        EXPECT_EQ(QDir::cleanPath(QFileInfo(output).absolutePath()), QDir::cleanPath(exportFolder()));

        // Qt Pdf.
        EXPECT_EQ(qtPdfLoad(output, {}), QPdfDocument::Error::IncorrectPassword) << label;
        // One character too many must fail as well; it would get through if the password were cut
        // short or compared by its beginning.
        EXPECT_EQ(qtPdfLoad(output, used + QStringLiteral("x")), QPdfDocument::Error::IncorrectPassword) << label;
        int pages = 0;
        EXPECT_EQ(qtPdfLoad(output, used, &pages), QPdfDocument::Error::None) << label;
        EXPECT_EQ(pages, 3) << label;

        // Poppler: a test password may go into pdfinfo's argument vector.
        EXPECT_NE(run(QStringLiteral("pdfinfo"), {output}).exitCode, 0) << label;
        const ProgramResult info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-upw"), used, output});
        EXPECT_EQ(info.exitCode, 0) << label << info.output.toStdString();
        EXPECT_TRUE(info.output.contains(QStringLiteral("AES-256"))) << info.output.toStdString();
        EXPECT_TRUE(info.output.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << label;

        // qpdf, with the password on its standard input.
        const ProgramResult encryption = qpdfShowEncryption(output, used);
        EXPECT_EQ(encryption.exitCode, 0) << label;
        // R = 6 is the revision of the security handler that goes with AES-256, and AESv3 its
        // cipher. Strings, streams and embedded files are looked up one by one because a PDF can
        // name a method for each. The last entry shows that the user password carries no ban on
        // changes.
        for (const char *line : {"R = 6", "Supplied password is user password", "stream encryption method: AESv3",
                 "string encryption method: AESv3", "file encryption method: AESv3", "modify anything: allowed"})
            EXPECT_TRUE(encryption.output.contains(QLatin1String(line))) << line << "\n"
                                                                         << encryption.output.toStdString();
        // The owner password comes from the trimmed text: for "  padded  " it is derived from
        // "padded".
        const ProgramResult asOwner = qpdfShowEncryption(output, PDFPasswordService::ownerPassword(used));
        EXPECT_TRUE(asOwner.output.contains(QStringLiteral("Supplied password is owner password")))
            << asOwner.output.toStdString();
        // qpdf names a role only for a password it accepts, so neither role may appear for a wrong
        // one.
        EXPECT_FALSE(
            qpdfShowEncryption(output, QStringLiteral("wrong")).output.contains(QStringLiteral("Supplied password")));

        // Strings, streams and the XMP metadata are all encrypted.
        const QByteArray bytes = readFile(output);
        // The search runs over the raw bytes of the file. The unlock test finds this same XMP
        // marker in the raw bytes of a decrypted copy, so its absence here is not just the effect
        // of compression.
        EXPECT_FALSE(bytes.contains(richXmpMarker)) << label;
        EXPECT_FALSE(bytes.contains(richTitle)) << label;
        EXPECT_FALSE(bytes.contains("hello attachment")) << label;
        // Metadata is encrypted unless this entry says otherwise, and an entry of false would
        // leave the XMP readable without a password.
        EXPECT_FALSE(bytes.contains("/EncryptMetadata false")) << label;

        // Everything else of the document is there behind the password.
        EXPECT_EQ(documentSummary(output, used).value(QStringLiteral("outline")),
            documentSummary(path).value(QStringLiteral("outline")));
    }
    EXPECT_EQ(digestOf(path), before) << "the input was changed";
    // Four rows give four files; a temporary file left by the service would raise the count.
    EXPECT_EQ(entriesIn(exportFolder()).size(), qsizetype(std::size(cases))) << "only the outputs are left";
}

// One summary of the plain input is the yardstick for the protected file and for the unlocked
// copies. Whole JSON objects are compared, so a loss in a part that has no line of its own here
// still fails the test.
TEST_F(PDFPasswordServiceTest, UnlockedCopyKeepsOutlineLinksFormsAttachmentsAndInformation)
{
    const QString path = richInput();
    const QJsonObject original = documentSummary(path);
    // The summary itself sees what the document holds, so a loss would show.
    ASSERT_EQ(original.value(QStringLiteral("pages")).toInt(), 3);
    ASSERT_EQ(original.value(QStringLiteral("outline")).toArray().size(), 2);
    ASSERT_EQ(original.value(QStringLiteral("outline"))[1][QStringLiteral("kids")].toArray().size(), 1);
    // The first outline entry leads to the last page, so a copy that pointed entries at pages in
    // list order would differ.
    ASSERT_EQ(original.value(QStringLiteral("outline"))[0][QStringLiteral("page")].toInt(), 3);
    ASSERT_EQ(original.value(QStringLiteral("links")).toArray().size(), 3);
    // A destination is listed as page, view and the numbers of the view: here page 2 at left 100,
    // top 200 and zoom 1.5.
    ASSERT_EQ(original.value(QStringLiteral("links"))[0][QStringLiteral("dest")].toArray(),
        (QJsonArray {2, QStringLiteral("/XYZ"), 100, 200, 1.5}));
    ASSERT_EQ(original.value(QStringLiteral("links"))[1][QStringLiteral("dest")].toArray(),
        (QJsonArray {3, QStringLiteral("/Fit")}));
    ASSERT_EQ(original.value(QStringLiteral("fields")).toArray().size(), 1);
    ASSERT_EQ(original.value(QStringLiteral("attachments"))[QStringLiteral("notes.txt")].toString(),
        QStringLiteral("hello attachment"));
    ASSERT_EQ(original.value(QStringLiteral("title")).toString(), QStringLiteral("u:") + QLatin1String(richTitle));
    ASSERT_EQ(original.value(QStringLiteral("author")).toString(), QStringLiteral("u:张三"));
    ASSERT_FALSE(original.value(QStringLiteral("encrypted")).toBool());

    const QString password = QStringLiteral("开门 sesame 🔑");
    const QString protectedPath = service().protect(path, password);
    // Only the encrypted flag may differ from the input.
    QJsonObject expectedProtected = original;
    expectedProtected.insert(QStringLiteral("encrypted"), true);
    EXPECT_EQ(documentSummary(protectedPath, password), expectedProtected);

    // Typed with or without spaces around it; the owner password works too.
    const QStringList typings {
        password, QStringLiteral("  ") + password + QStringLiteral("\n"), PDFPasswordService::ownerPassword(password)};
    // Each typing unlocks the same protected file anew, so the user password, its padded form and
    // the owner password must all lead to the same content.
    for (const QString &typed : typings) {
        const QString unlocked = service().unlock(protectedPath, typed);
        EXPECT_TRUE(hasOutputName(unlocked, QStringLiteral("unlocked-pdf"))) << unlocked.toStdString();
        EXPECT_EQ(documentSummary(unlocked), original);
        EXPECT_TRUE(qpdfShowEncryption(unlocked).output.contains(QStringLiteral("File is not encrypted")));
        EXPECT_EQ(qpdfCheckProblems(unlocked), QString());
        EXPECT_TRUE(readFile(unlocked).contains(richXmpMarker));

        // The viewer loads the copy without any password, so it confirms both the missing
        // encryption and the readable text strings.
        QPdfDocument viewer;
        ASSERT_EQ(viewer.load(unlocked), QPdfDocument::Error::None);
        EXPECT_EQ(viewer.pageCount(), 3);
        EXPECT_EQ(viewer.metaData(QPdfDocument::MetaDataField::Title).toString(), QLatin1String(richTitle));
        EXPECT_EQ(viewer.metaData(QPdfDocument::MetaDataField::Author).toString(), QStringLiteral("张三"));
    }
    // One protected file and three unlocked copies make 4.
    EXPECT_EQ(entriesIn(exportFolder()).size(), 1 + typings.size());
}

// " same " is trimmed to "same", so both files answer to one user password and one derived owner
// password. Each call still makes a file of its own and does not replace the earlier one.
TEST_F(PDFPasswordServiceTest, ProtectingTwiceGivesTwoFilesWithTheSamePasswords)
{
    const QString path = input(QStringLiteral("plain.pdf"), sizedPagesPdf({{595, 842}}));
    const QString first = service().protect(path, QStringLiteral("same"));
    const QString second = service().protect(path, QStringLiteral(" same "));
    EXPECT_NE(first, second);
    for (const QString &output : {first, second}) {
        EXPECT_EQ(qtPdfLoad(output, QStringLiteral("same")), QPdfDocument::Error::None);
        EXPECT_TRUE(qpdfShowEncryption(output, PDFPasswordService::ownerPassword(QStringLiteral("same")))
                        .output.contains(QStringLiteral("Supplied password is owner password")));
    }
}

// A password problem must surface as PDFPasswordError and an unreadable file as ProcessingError.
// Each row of the tables fills one of the two optionals to say which is expected.
TEST_F(PDFPasswordServiceTest, AWrongPasswordIsNotADamagedFileNorAFailedWrite)
{
    const QString plain = input(QStringLiteral("plain.pdf"), sizedPagesPdf({{595, 842}, {612, 792}}));
    const QString damaged = input(QStringLiteral("damaged.pdf"), QByteArray("%PDF-1.7\nthis is no PDF at all\n"));
    const QString missing = m_inputs.filePath(QStringLiteral("missing.pdf"));
    const QString folder = m_inputs.path();
    const QString locked = service().protect(plain, QStringLiteral("Secret"));
    // The protected file was written to the export folder and has to leave it, because
    // expectFailure wants that folder empty.
    ASSERT_TRUE(QFile::rename(locked, m_inputs.filePath(QStringLiteral("locked.pdf"))));
    const QString lockedPath = m_inputs.filePath(QStringLiteral("locked.pdf"));
    ASSERT_EQ(entriesIn(exportFolder()), QStringList());
    const QByteArray lockedDigest = digestOf(lockedPath);

    using Password = PDFPasswordError::Kind;
    using Processing = ProcessingError::Kind;
    // The file is locked with "Secret", so "secret" shows that case counts and "Sec ret" that
    // inner spaces are not removed.
    const struct
    {
        const char *label;
        QString path;
        QString password;
        std::optional<Password> passwordError;
        std::optional<Processing> processingError;
    } unlockCases[] = {
        {"wrong password", lockedPath, QStringLiteral("secret"), Password::incorrectPassword, {}},
        {"password with a letter more", lockedPath, QStringLiteral("Secret1"), Password::incorrectPassword, {}},
        {"inner space added", lockedPath, QStringLiteral("Sec ret"), Password::incorrectPassword, {}},
        // Refused before the file is even looked at.
        {"white space only", missing, QStringLiteral(" \n\t"), Password::emptyPassword, {}},
        {"empty", missing, QString(), Password::emptyPassword, {}},
        {"no encryption", plain, QStringLiteral("anything"), Password::notProtected, {}},
        {"damaged", damaged, QStringLiteral("Secret"), {}, Processing::invalidPDF},
        {"missing", missing, QStringLiteral("Secret"), {}, Processing::invalidPDF},
        {"a folder", folder, QStringLiteral("Secret"), {}, Processing::invalidPDF},
    };
    for (const auto &c : unlockCases) {
        const auto work = [&] { service().unlock(c.path, c.password); };
        // A row must fill one optional: with both empty, the else branch would dereference an
        // empty one, which is undefined behaviour.
        if (c.passwordError)
            expectFailure<PDFPasswordError>(*c.passwordError, work, c.label);
        else
            expectFailure<ProcessingError>(*c.processingError, work, c.label);
    }

    // protect takes no existing password, so an already locked file cannot be read and is expected
    // to count as invalidPDF, not as a password error.
    const struct
    {
        const char *label;
        QString path;
        QString password;
        std::optional<Password> passwordError;
        std::optional<Processing> processingError;
    } protectCases[] = {
        {"white space only", missing, QStringLiteral("\u3000 \r\n"), Password::emptyPassword, {}},
        {"damaged", damaged, QStringLiteral("new"), {}, Processing::invalidPDF},
        {"missing", missing, QStringLiteral("new"), {}, Processing::invalidPDF},
        {"already protected", lockedPath, QStringLiteral("new"), {}, Processing::invalidPDF},
    };
    for (const auto &c : protectCases) {
        const auto work = [&] { service().protect(c.path, c.password); };
        if (c.passwordError)
            expectFailure<PDFPasswordError>(*c.passwordError, work, c.label);
        else
            expectFailure<ProcessingError>(*c.processingError, work, c.label);
    }
    EXPECT_EQ(digestOf(lockedPath), lockedDigest);
}

// Both inputs must end as invalidPDF with nothing exported, even if the trouble comes up only
// after writing has begun.
TEST_F(PDFPasswordServiceTest, ProtectingAPDFWithoutPagesOrDamagedWhenReadIsInvalidPDF)
{
    const struct
    {
        const char *label;
        QByteArray data;
    } cases[] = {
        {"no page", zeroPagePdf()},
        {"damage found while writing", damagedWhenWrittenPdf()},
    };
    for (const auto &c : cases) {
        const QString path = input(QStringLiteral("input.pdf"), c.data);
        expectFailure<ProcessingError>(
            ProcessingError::Kind::invalidPDF, [&] { service().protect(path, QStringLiteral("pw")); }, c.label);
        // The next row uses the same name, so the file is removed to start it from nothing.
        QFile::remove(path);
    }
}

TEST_F(PDFPasswordServiceTest, AFailedWriteLeavesNoFile)
{
    // Big enough that a small file size limit stops the write half-way, as a full disk would.
    QList<RawPage> pages;
    // Noise compresses badly, and a seed for each page makes the three pictures differ, so the
    // file cannot shrink by sharing one of them.
    for (quint32 seed = 1; seed <= 3; ++seed) {
        RawPage page;
        page.jpeg = jpegBytes(noisyPhoto(QSize(600, 600), seed), 95);
        // The matrix stretches the image, which is drawn as a unit square, over the whole 595 by
        // 842 point page.
        page.content = "q 595 0 0 842 0 0 cm /Im0 Do Q";
        pages << page;
    }
    const QString plain = input(QStringLiteral("big.pdf"), simplePdf(pages));
    const QString locked = service().protect(plain, QStringLiteral("pw"));
    const QString lockedPath = m_inputs.filePath(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(QFile::rename(locked, lockedPath));
    // The input must stay well above the 100,000 byte limit used below, or the write would
    // succeed.
    ASSERT_GT(QFileInfo(plain).size(), 300000);

    const struct
    {
        const char *label;
        std::function<void()> work;
    } cases[] = {
        {"protect", [&] { service().protect(plain, QStringLiteral("pw")); }},
        {"unlock", [&] { service().unlock(lockedPath, QStringLiteral("pw")); }},
    };
    for (const auto &c : cases) {
        {
            // The inner block ends the life of the limit, so the second half of the round runs
            // without it.
            const FileSizeLimit limit(100000);
            expectFailure<ProcessingError>(ProcessingError::Kind::unableToWrite, c.work, c.label);
        }
        // And with the folder gone.
        const FileExportService gone = FileExportService::makeTemporary();
        // The folder goes after the exporter was made, so the service is left with the path of a
        // folder that no longer exists.
        ASSERT_TRUE(QDir(gone.directoryPath()).removeRecursively());
        try {
            // The label becomes a std::string because comparing two character pointers would
            // compare addresses, not text.
            c.label == std::string("protect") ? PDFPasswordService(gone).protect(plain, QStringLiteral("pw"))
                                              : PDFPasswordService(gone).unlock(lockedPath, QStringLiteral("pw"));
            ADD_FAILURE() << c.label << ": no error";
        } catch (const ProcessingError &error) {
            EXPECT_EQ(error.kind(), ProcessingError::Kind::unableToWrite) << c.label;
        }
        // The service must report the missing folder and not create it again.
        EXPECT_FALSE(QFileInfo::exists(gone.directoryPath())) << c.label;
    }
    // Without the limit both work.
    EXPECT_TRUE(QFileInfo::exists(service().protect(plain, QStringLiteral("pw"))));
    // These are the inputs that failed above, so success here puts those failures down to the
    // limit and the missing folder, not to the files.
    EXPECT_TRUE(QFileInfo::exists(service().unlock(lockedPath, QStringLiteral("pw"))));
}

} // namespace
