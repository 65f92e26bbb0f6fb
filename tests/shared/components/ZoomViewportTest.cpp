#include <gtest/gtest.h>

#include <QAbstractScrollArea>

#include <memory>

#include "shared/components/ZoomViewport.h"

namespace {

QAbstractScrollArea *zoomViewportArea(QSize size)
{
    auto *area = new QAbstractScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->resize(size);
    area->show();
    return area;
}

struct ZoomViewportCase
{
    const char *name;
    ZoomViewport::Scrolling scrolling;
    double margin;
    // Fitted size and where the fitted content starts in a 400 x 300 viewport.
    QSizeF fitted;
    QPointF origin;
    // How far a content point under the anchor may move: whole pixels for the bars.
    double tolerance;
};

} // namespace

// A picture of 800 x 400 fitted into 400 x 300 sits in the middle, keeps the point under the
// cursor while zooming, stops scrolling at its far edge and follows a pan.
TEST(ZoomViewport, FitsZoomsAboutTheAnchorAndScrollsWithinTheContent)
{
    const ZoomViewportCase cases[] = {
        {"bars", ZoomViewport::Scrolling::bars, 0, QSizeF(400, 200), QPointF(0, 50), 0.5},
        {"free with margins", ZoomViewport::Scrolling::free, 32, QSizeF(336, 168), QPointF(32, 66), 1e-9},
    };
    for (const ZoomViewportCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QAbstractScrollArea> area(zoomViewportArea(QSize(400, 300)));
        ZoomViewport view(*area, {1, 8, c.margin, c.scrolling});
        EXPECT_TRUE(view.fit(QSizeF(800, 400), area->viewport()->size()));
        EXPECT_FALSE(view.fit(QSizeF(800, 400), area->viewport()->size()));
        view.updateRanges();
        EXPECT_EQ(view.fittedSize(), c.fitted);
        EXPECT_EQ(view.origin(), c.origin);

        const QPointF anchor(100, 150);
        view.zoomAbout(20, anchor);
        EXPECT_EQ(view.zoom(), 8) << "the zoom stays within its limits";
        const QPointF held = view.toContent(anchor);
        view.zoomAbout(3, anchor);
        EXPECT_EQ(view.zoom(), 3);
        EXPECT_NEAR(view.toContent(anchor).x(), held.x(), c.tolerance / 3);
        EXPECT_NEAR(view.toContent(anchor).y(), held.y(), c.tolerance / 3);
        EXPECT_NEAR(view.toViewport(held).x(), anchor.x(), c.tolerance);

        view.scrollTo(QPointF(1e6, 1e6));
        const QSizeF zoomed = view.zoomedSize();
        EXPECT_NEAR(view.origin().x(), 400 - c.margin - zoomed.width(), 1);
        EXPECT_NEAR(view.origin().y(), 300 - c.margin - zoomed.height(), 1);

        const QPointF before = view.origin();
        view.beginPan();
        view.pan(QPointF(40, 30));
        EXPECT_EQ(view.origin(), before + QPointF(40, 30));
        view.scrollTo(QPointF(0, 0));
        EXPECT_EQ(view.origin(), QPointF(c.margin, c.margin));
    }
}
