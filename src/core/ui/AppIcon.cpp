/*
 * Draws the program icon with vector painting, so it stays sharp at any requested size: a rounded
 * square with a blue gradient, a light display panel and two yellow bars below it. The pixmap
 * method fills a transparent pixmap of the asked size and passes it to paint, so both kinds of
 * request share one drawing. The disabled mode swaps the blue gradient for greys.
 */
#include "AppIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace kx {

namespace {

class KorvaxIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // save and restore leave the caller's painter exactly as it was handed in.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The square is inset by 4% on each side, so in a 100-pixel rect it spans 4 to 96, and its
        // corner radius is 0.18 × 92 ≈ 16.6 pixels.
        const QRectF r = QRectF(rect).adjusted(rect.width() * 0.04, rect.height() * 0.04, -rect.width() * 0.04,
                                               -rect.height() * 0.04);
        const qreal radius = r.width() * 0.18;
        QLinearGradient fill(r.topLeft(), r.bottomRight());
        fill.setColorAt(0, mode == QIcon::Disabled ? QColor(150, 150, 150) : QColor(33, 98, 166));
        fill.setColorAt(1, mode == QIcon::Disabled ? QColor(110, 110, 110) : QColor(18, 58, 110));
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(r, radius, radius);
        // A display line with a result and the equals sign below it.
        const QRectF display(r.left() + r.width() * 0.14, r.top() + r.height() * 0.14, r.width() * 0.72,
                             r.height() * 0.30);
        painter->setBrush(QColor(236, 244, 252));
        painter->drawRoundedRect(display, radius * 0.4, radius * 0.4);
        painter->setBrush(QColor(255, 196, 61));
        // Both bars are centred horizontally and have ends rounded to half their height; at a
        // width of 92 each bar is about 40.5 by 7.4 pixels, with tops at 58% and 74% of the
        // height.
        const qreal barH = r.height() * 0.08;
        const qreal barW = r.width() * 0.44;
        const qreal x = r.center().x() - barW / 2;
        painter->drawRoundedRect(QRectF(x, r.top() + r.height() * 0.58, barW, barH), barH / 2, barH / 2);
        painter->drawRoundedRect(QRectF(x, r.top() + r.height() * 0.74, barW, barH), barH / 2, barH / 2);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    // The engine holds no state, so a new instance serves as its copy.
    QIconEngine* clone() const override { return new KorvaxIconEngine; }
};

} // namespace

QIcon KorvaxIcon() {
    // QIcon takes ownership of the engine it is given.
    return QIcon(new KorvaxIconEngine);
}

} // namespace kx
