// Shows the result card as a tool screen shows it after a run, with files it makes itself:
// an image result (with its original, for the compare switch), a PDF result, or a grid of
// several results.
//   result_card_demo [--kind image|pdf|grid] [--quicklook] [--screenshot OUT.png]
#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/image/SharedImageProcessingContext.h"
#include "platform/ui/PdfPagesView.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ProcessingResultCardContent.h"
#include "shared/components/ResultFileStore.h"

namespace {

// A landscape picture: a sky gradient, hills and a sun. `muted` draws it as the washed-out
// original the tool started from.
QImage landscape(const QSize &size, bool muted)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs straight down, from stop 0 at the top edge to stop 1 at the bottom.
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, muted ? QColor(150, 160, 170) : QColor(40, 110, 220));
    sky.setColorAt(1, muted ? QColor(205, 200, 190) : QColor(255, 190, 120));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(muted ? QColor(220, 210, 180) : QColor(255, 225, 90));
    // Both radii come from the height, which keeps the sun round in any picture shape. At 1600 x
    // 1200 its centre is (1152, 384) and its radius 132.
    painter.drawEllipse(QPointF(size.width() * 0.72, size.height() * 0.32), size.height() * 0.11, size.height() * 0.11);
    const QColor hills[]
        = {muted ? QColor(120, 130, 115) : QColor(40, 140, 90), muted ? QColor(95, 105, 95) : QColor(20, 100, 70)};
    // The far ridge is painted first and the near one over it, so the order of the colours above
    // matters.
    for (int layer = 0; layer < 2; ++layer) {
        QPainterPath path;
        path.moveTo(0, size.height());
        // Traces the ridge in steps of 8 pixels around a line at 0.62 of the height, then 0.74 for
        // the near layer. At a height of 1200 those are 744 and 888, with a swing of 96 either
        // way. The layer number also changes the frequency and the phase, so the two ridges do not
        // run parallel.
        for (int x = 0; x <= size.width(); x += 8) {
            const double t = double(x) / size.width();
            path.lineTo(x,
                size.height() * (0.62 + 0.12 * layer) - size.height() * 0.08 * std::sin(t * (5 + 3 * layer) + layer));
        }
        // Drops to the bottom right corner. Filling closes the shape back to its start at the
        // bottom left, so everything under the ridge is coloured.
        path.lineTo(size.width(), size.height());
        painter.setBrush(hills[layer]);
        painter.drawPath(path);
    }
    return image;
}

// A two-page A4 report with a heading, text and a chart.
void writeReport(const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Set before the painter is created and the page measured, because every coordinate below is
    // in units of 1/144 inch.
    writer.setResolution(144);
    writer.setTitle(QStringLiteral("Quarterly report"));
    // Declared after the writer and so destroyed before it, which means that the document is
    // complete when this function returns.
    QPainter painter(&writer);
    // The paintable area without the margins. Only its width is used, as the painter's origin
    // already lies at the corner of that area.
    const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
    // The writer starts on its first page, so a new page is asked for only ahead of the second.
    // Doing it for the first as well would leave a blank sheet in front.
    for (int number = 1; number <= 2; ++number) {
        if (number > 1)
            writer.newPage();
        painter.fillRect(QRect(0, 0, page.width(), 120), QColor(5, 150, 140));
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("Noto Sans"), 22, QFont::Bold));
        painter.drawText(QRect(40, 0, page.width() - 80, 120), Qt::AlignVCenter,
            number == 1 ? QStringLiteral("Quarterly report") : QStringLiteral("Appendix"));
        painter.setPen(QColor(40, 40, 45));
        painter.setFont(QFont(QStringLiteral("Noto Sans"), 10));
        // The baseline of the next text line. Nine lines of 34 take it from 170 to 476, which puts
        // the foot of the chart at 836.
        int top = 170;
        for (int line = 0; line < 9; ++line) {
            painter.drawText(40, top,
                QStringLiteral("Line %1 of the summary: sales, returns and the outlook for the next "
                               "quarter, all in one place.")
                    .arg(line + 1));
            top += 34;
        }
        const int base = top + 360;
        const QColor bars[] = {QColor(40, 110, 220), QColor(5, 150, 140), QColor(255, 160, 60), QColor(220, 70, 90)};
        for (int i = 0; i < 8; ++i) {
            // A fixed formula gives uneven bars between 80 and 339 high that are the same on every
            // run. On page 1 the first bar is 80 + 37 = 117, and the sixth is 80 + 302 % 260 =
            // 122. The page number shifts the pattern, so the two charts differ.
            const int height = 80 + (i * 53 + number * 37) % 260;
            painter.fillRect(QRect(60 + i * 120, base - height, 80, height), bars[i % 4]);
        }
        // The axis is drawn after the bars, so it lies over their feet.
        painter.setPen(QPen(QColor(60, 60, 70), 2));
        painter.drawLine(40, base, page.width() - 40, base);
    }
}

} // namespace

// Prepares the process, writes the sample files, builds the card on them and then runs the event
// loop. The files have to be complete before the card is created, since it is given only their
// paths.
int main(int argc, char **argv)
{
    // Set before the application object exists, so that whatever derives a folder or a settings
    // name from it finds this name from the start.
    QApplication::setApplicationName(QStringLiteral("orvanta-result-card-demo"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // The value is not checked against the three names: anything other than pdf or grid takes the
    // image branch below.
    const QCommandLineOption kindOption(
        QStringLiteral("kind"), QStringLiteral("image, pdf or grid"), QStringLiteral("kind"), QStringLiteral("image"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the window once the previews are drawn, then quit."), QStringLiteral("file"));
    const QCommandLineOption quickLookOption(
        QStringLiteral("quicklook"), QStringLiteral("Open Quick Look over the card."));
    parser.addOption(kindOption);
    parser.addOption(screenshotOption);
    parser.addOption(quickLookOption);
    parser.process(app);

    // Decoding, icons, style and palette are process-wide, so they are set before the first widget
    // is made.
    SharedImageProcessingContext::configureDecoding();
    SystemSymbols::useBundledTheme();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(AppTheme::lightPalette());

    // Removes the folder and the files when main returns. It is declared before the window, so the
    // window is destroyed first and the files are there for as long as the card is.
    QTemporaryDir files;
    const QString image = files.filePath(QStringLiteral("sunset-enhanced.png"));
    const QString original = files.filePath(QStringLiteral("sunset.jpg"));
    const QString report = files.filePath(QStringLiteral("quarterly-report.pdf"));
    landscape(QSize(1600, 1200), false).save(image);
    landscape(QSize(1600, 1200), true).save(original, "JPEG", 85);
    writeReport(report);

    const QString kind = parser.value(kindOption);
    QStringList paths;
    // Filled only for the image kind. The PDF and the grid have no original to compare with.
    std::optional<QString> input;
    QString title = QStringLiteral("tool.image-compress.title");
    if (kind == QLatin1String("pdf")) {
        paths = {report};
        title = QStringLiteral("tool.image-to-pdf.title");
    } else if (kind == QLatin1String("grid")) {
        // An upright picture joins the two landscape ones and the report, so the grid has to cope
        // with different shapes and file types.
        const QString second = files.filePath(QStringLiteral("sunset-2.png"));
        landscape(QSize(900, 1200), false).save(second);
        paths = {image, report, second, original};
    } else {
        paths = {image};
        input = original;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Result card"));
    QPalette canvas = window.palette();
    canvas.setColor(QPalette::Window, AppTheme::canvas());
    window.setPalette(canvas);
    window.setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(&window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto *column = new QWidget(scroll);
    // The scrolled column gets the same palette as the window, so both have one background colour.
    column->setPalette(canvas);
    scroll->setWidget(column);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(28, 24, 28, 28);
    auto *card = new ProcessingResultCard(
        paths, title, input, [] {}, [] {}, column);
    layout->addWidget(card);
    // The stretch takes the spare height, which keeps the card at the top instead of spread over
    // the window.
    layout->addStretch(1);
    const int height = kind == QLatin1String("pdf") ? 900 : (kind == QLatin1String("grid") ? 720 : 640);
    window.resize(720, height);
    window.show();
    // A zero timer fires once the event loop runs, so the window has been shown before Quick Look
    // opens over it. With the card as context, the call is dropped if the card is gone.
    if (parser.isSet(quickLookOption))
        QTimer::singleShot(0, card, [card] { card->content()->showQuickLook(); });

    if (parser.isSet(screenshotOption)) {
        const QString out = parser.value(screenshotOption);
        // Once the files are read and the page views have drawn their pages.
        auto *poll = new QTimer(&window);
        // The timer's slot holds this by reference. That works because the variable lives in main
        // until exec returns, and the slot runs only inside exec.
        int ticks = 0;
        QObject::connect(poll, &QTimer::timeout, &window, [&window, out, &ticks] {
            // If a modal widget is open, the picture is of that widget and not of the window
            // behind it, and the wait below looks at its page views.
            QWidget *shown = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &window;
            const QList<PdfPagesView *> pages = shown->findChildren<PdfPagesView *>();
            // With no page views at all this is true, so a card without a PDF does not wait here.
            const bool drawn = std::all_of(
                pages.cbegin(), pages.cend(), [](const PdfPagesView *view) { return view->drawingCount() == 0; });
            // The counter comes first in the condition, so it rises on every tick. At 100 ms a
            // tick, the picture is taken after 1.5 seconds at the earliest, and later if files are
            // still being read or pages drawn.
            if (++ticks < 15 || !ResultFileStore::shared().isIdle() || !drawn)
                return;
            shown->grab().save(out);
            QApplication::quit();
        });
        poll->start(100);
    }
    return QApplication::exec();
}
