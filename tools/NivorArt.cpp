// nivor-art: draws the console pictures at the five sizes, the toolbar glyphs and the
// window icon, and writes them as PNG files under the folder named on the command line.
//
// Every console picture is drawn for its own size. Where a control, a bit cell or the
// clock lies, and the picture's size, come from the console's size table (ConsoleSizes.h),
// so frames, tube faces and strips line up with what the console draws on them; the rest
// of the artwork takes its 100 percent design value k as SF*k/100 by the same rule.

#include "console/ConsoleSizes.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

const char *const kLabelFont = "Liberation Sans Narrow";

// The console at one scale factor: its row of the size table, and the rule for the
// artwork's own design values.
struct Console {
    const ConsoleSizes::ConsoleSize &size;

    int s(int k) const { return ConsoleSizes::Scale(size.sf, k); }
};

// Bounding box of the centres of a strip's cells: count cells to the left of bit 0.
struct Strip {
    int rightX;
    int y;
    int count;
    const char *name;
};

std::vector<Strip> strips(const Console &c) {
    const ConsoleSizes::ConsoleSize &z = c.size;
    return {
        {z.scr.x, z.scr.y, 10, "SEQUENCE CONTROL"},     {z.order.x, z.order.y, 17, "ORDER TANK"},
        {z.mpr.x, z.mpr.y, 35, "MULTIPLIER"},           {z.mpd.x, z.mpd.y, 35, "MULTIPLICAND"},
        {z.acc.x, z.acc.y, 17 + 18 * 3, "ACCUMULATOR"},
    };
}

// Deterministic noise so regenerated pictures are identical.
struct Random {
    std::uint32_t state;
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    double unit() { return (next() & 0xffff) / 65535.0; }
};

// Painted sheet metal: a grey with a faint vertical sheen and a hammered grain.
void paintMetal(QImage &image, const Console &c) {
    Random rnd{0x4e49564fu};
    const int w = image.width();
    const int h = image.height();
    // A coarse grid of blotches, blurred by bilinear lookup, gives the hammertone.
    const int cell = std::max(4, c.s(9));
    const int gw = w / cell + 2;
    const int gh = h / cell + 2;
    std::vector<double> grid(static_cast<size_t>(gw * gh));
    for (double &g : grid)
        g = rnd.unit() - 0.5;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / cell;
            const double fy = double(y) / cell;
            const int ix = int(fx);
            const int iy = int(fy);
            const double tx = fx - ix;
            const double ty = fy - iy;
            const double a = grid[iy * gw + ix];
            const double b = grid[iy * gw + ix + 1];
            const double d = grid[(iy + 1) * gw + ix];
            const double e = grid[(iy + 1) * gw + ix + 1];
            const double blot = (a * (1 - tx) + b * tx) * (1 - ty) + (d * (1 - tx) + e * tx) * ty;
            const double sheen = 8.0 * std::cos(double(y) / h * 3.0 - 0.6);
            const double v = 146 + sheen + 9 * blot + 4 * (rnd.unit() - 0.5);
            const int g = std::clamp(int(v), 0, 255);
            line[x] = qRgba(std::clamp(g - 3, 0, 255), std::clamp(g + 1, 0, 255),
                            std::clamp(g - 2, 0, 255), 255);
        }
    }
}

// A plate set into the panel: darker fill, a dark edge, light catching the lower right.
void sunkenPlate(QPainter &p, const QRectF &r, double radius, int shade, double edge) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, shade));
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 90), edge));
    p.drawPath(path.translated(edge * 0.7, edge * 0.7));
    p.setPen(QPen(QColor(28, 30, 30), edge));
    p.drawPath(path);
}

// A raised plate: lighter face, bright upper-left edge, dark outline.
void raisedPlate(QPainter &p, const QRectF &r, double radius, double edge) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(255, 255, 255, 40));
    g.setColorAt(1, QColor(0, 0, 0, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 90), edge));
    p.drawPath(path.translated(edge * 0.7, edge * 0.7));
    p.setPen(QPen(QColor(40, 42, 42), edge));
    p.drawPath(path);
}

// A chromed ring round a tube or lamp, lit from the upper left.
void bezelRing(QPainter &p, QPointF centre, double outer, double inner) {
    QLinearGradient g(centre - QPointF(outer, outer), centre + QPointF(outer, outer));
    g.setColorAt(0, QColor(235, 236, 232));
    g.setColorAt(0.45, QColor(150, 152, 150));
    g.setColorAt(1, QColor(52, 54, 54));
    QPainterPath ring;
    ring.addEllipse(centre, outer, outer);
    ring.addEllipse(centre, inner, inner);
    p.setPen(QPen(QColor(25, 26, 26), 1));
    p.setBrush(g);
    p.drawPath(ring);
    // A thin shadowed lip inside the ring gives it depth.
    QLinearGradient lip(centre - QPointF(inner, inner), centre + QPointF(inner, inner));
    lip.setColorAt(0, QColor(40, 40, 40));
    lip.setColorAt(1, QColor(200, 200, 196));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(lip), std::max(1.0, (outer - inner) * 0.3)));
    p.drawEllipse(centre, inner + (outer - inner) * 0.15, inner + (outer - inner) * 0.15);
}

void blackDisc(QPainter &p, QPointF centre, double radius) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(centre, radius, radius);
}

// A slotted screw head.
void screw(QPainter &p, QPointF c, double r, double slotAngle) {
    QRadialGradient g(c - QPointF(r * 0.4, r * 0.4), r * 1.6);
    g.setColorAt(0, QColor(230, 230, 226));
    g.setColorAt(1, QColor(80, 82, 82));
    p.setPen(QPen(QColor(30, 30, 30), std::max(0.6, r * 0.15)));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    const double a = qDegreesToRadians(slotAngle);
    const QPointF d(std::cos(a) * r * 0.8, std::sin(a) * r * 0.8);
    p.setPen(QPen(QColor(35, 35, 35), std::max(0.8, r * 0.3)));
    p.drawLine(c - d, c + d);
}

QFont labelFont(double pixelSize) {
    QFont f(kLabelFont);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(5, int(std::lround(pixelSize))));
    f.setBold(true);
    f.setLetterSpacing(QFont::PercentageSpacing, 108);
    return f;
}

// Engraved lettering: dark strokes with a light edge below and right where the cut catches light.
void engrave(QPainter &p, const QRectF &r, int flags, const QString &text, const QFont &font) {
    p.setFont(font);
    p.setPen(QColor(240, 240, 232, 170));
    p.drawText(r.translated(0.8, 0.8), flags, text);
    p.setPen(QColor(22, 24, 26));
    p.drawText(r, flags, text);
}

// Text painted on in white, as on the dial card.
void paintedText(QPainter &p, const QRectF &r, int flags, const QString &text, const QFont &font,
                 QColor colour) {
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

QImage drawConsole(const ConsoleSizes::ConsoleSize &size) {
    const Console c{size};
    const int sf = size.sf;
    const ConsoleSizes::Cell &cell = size.cell;
    QImage image(size.picture.width, size.picture.height, QImage::Format_ARGB32);
    paintMetal(image, c);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double line = std::max(1.0, sf / 100.0);
    auto rect = [&](int l, int t, int r, int b) {
        return QRectF(c.s(l), c.s(t), c.s(r) - c.s(l), c.s(b) - c.s(t));
    };

    // Grooves between the console's sections.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 110), line));
    p.drawLine(QPointF(c.s(285), 0), QPointF(c.s(285), c.s(281)));
    p.drawLine(QPointF(0, c.s(281)), QPointF(image.width(), c.s(281)));
    p.drawLine(QPointF(c.s(495), c.s(184)), QPointF(c.s(495), image.height()));
    p.setPen(QPen(QColor(255, 255, 255, 80), line));
    p.drawLine(QPointF(c.s(285) + line, 0), QPointF(c.s(285) + line, c.s(281)));
    p.drawLine(QPointF(0, c.s(281) + line), QPointF(image.width(), c.s(281) + line));
    p.drawLine(QPointF(c.s(495) + line, c.s(184)), QPointF(c.s(495) + line, image.height()));

    // --- Long-tank tube: disc centred on its cells, big enough for every one with margin.
    {
        const int rightX = size.tube.x + cell.Right();
        const int leftX = size.tube.x - 34 * size.dotPitch - cell.Left();
        const int bottomY = size.tube.y + cell.Down();
        const int topY = size.tube.y - 15 * size.rowPitch - cell.Up();
        const QPointF centre((leftX + rightX + 1) / 2.0, (topY + bottomY + 1) / 2.0);
        const double corner = std::hypot(rightX + 1 - centre.x(), bottomY + 1 - centre.y());
        const double radius = corner + 1 + c.s(1);

        sunkenPlate(p, rect(3, 2, 282, 278), c.s(10), 30, line);
        screw(p, QPointF(c.s(13), c.s(12)), c.s(4), 30);
        screw(p, QPointF(c.s(272), c.s(12)), c.s(4), 75);
        screw(p, QPointF(c.s(13), c.s(268)), c.s(4), 120);
        screw(p, QPointF(c.s(272), c.s(268)), c.s(4), 10);
        bezelRing(p, centre, radius + c.s(4), radius);
        blackDisc(p, centre, radius + 0.5);
        // A soft glint on the glass, in the free part above the field of cells.
        const QPointF at(centre.x() - radius * 0.3, (centre.y() - radius + topY) / 2.0);
        const double reach = std::max(1.0, topY - c.s(3) - at.y());
        QRadialGradient glint(at, reach);
        glint.setColorAt(0, QColor(255, 255, 255, 55));
        glint.setColorAt(1, QColor(255, 255, 255, 0));
        QPainterPath glass;
        glass.addEllipse(centre, radius, radius);
        p.save();
        p.setClipPath(glass);
        QBrush wide(glint);
        wide.setTransform(
            QTransform::fromTranslate(at.x(), at.y()).scale(2.2, 1).translate(-at.x(), -at.y()));
        p.setPen(Qt::NoPen);
        p.setBrush(wide);
        p.drawEllipse(at, reach * 2.2, reach);
        p.restore();
    }

    // --- Output panel: a grey strip for the tape label over the teleprinter's paper.
    {
        const QRectF frame = rect(287, 0, 614, 184);
        sunkenPlate(p, frame.adjusted(0, -line, -line, 0), 0, 60, 2 * line);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(176, 178, 174));
        p.drawRect(rect(289, 1, 612, 24));
        p.setBrush(Qt::white);
        p.drawRect(rect(289, 24, 612, 182));
        p.setPen(QPen(QColor(20, 20, 20), line));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect(289, 24, 612, 182).adjusted(-line / 2, -line / 2, line / 2, line / 2));
    }

    // --- Control plate behind the five buttons.
    {
        raisedPlate(p, rect(292, 190, 486, 272), c.s(12), 2 * line);
        sunkenPlate(p, rect(306, 193, 478, 270), c.s(8), 25, line);
        screw(p, QPointF(c.s(299), c.s(197)), c.s(3), 45);
        screw(p, QPointF(c.s(479), c.s(197)), c.s(3), 100);
        screw(p, QPointF(c.s(299), c.s(265)), c.s(3), 160);
        screw(p, QPointF(c.s(479), c.s(265)), c.s(3), 20);
    }

    // --- Clock tube: face big enough for the hour marks and their outward strokes.
    {
        raisedPlate(p, rect(500, 187, 612, 277), c.s(8), line);
        const QPointF centre(size.clock.x + 0.5, size.clock.y + 0.5);
        const double radius = c.s(37);
        bezelRing(p, centre, radius + c.s(5), radius);
        blackDisc(p, centre, radius + 0.5);
    }

    // --- Register panel: the five short-tank strips and their labels.
    {
        sunkenPlate(p, rect(4, 284, 492, 383), c.s(6), 35, 2 * line);
        const QFont font = labelFont(std::max(7, c.s(9)));
        const int pad = c.s(3);
        const int half = c.s(4);
        const double bez = std::max(1, c.s(2));
        std::vector<QRectF> faces;
        for (const Strip &st : strips(c)) {
            const int l = st.rightX - (st.count - 1) * size.dotPitch - cell.Left() - pad;
            const int r = st.rightX + cell.Right() + 1 + pad;
            faces.emplace_back(l, st.y - half, r - l, 2 * half + 1);
        }
        for (const QRectF &face : faces) {
            QPainterPath outer;
            outer.addRoundedRect(face.adjusted(-bez, -bez, bez, bez), half, half);
            QLinearGradient g(face.topLeft(), face.bottomLeft());
            g.setColorAt(0, QColor(70, 72, 72));
            g.setColorAt(1, QColor(215, 215, 210));
            p.setPen(QPen(QColor(25, 25, 25), line * 0.8));
            p.setBrush(g);
            p.drawPath(outer);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawRoundedRect(face, half * 0.7, half * 0.7);
        }
        // Each name goes to the right of its strip where there is room; the sequence
        // control's under its strip and the accumulator's above its right end.
        const std::vector<Strip> all = strips(c);
        const double gap = c.s(6);
        for (size_t i = 0; i < all.size(); ++i) {
            const QString text = QString::fromLatin1(all[i].name);
            const QRectF &face = faces[i];
            if (i == 0) {
                const double top = face.bottom() + bez;
                const double bottom = faces[2].top() - bez;
                engrave(p, QRectF(face.left(), top, c.s(120), bottom - top),
                        Qt::AlignLeft | Qt::AlignVCenter, text, font);
            } else if (i == 4) {
                const double top = faces[3].bottom() + bez;
                const double bottom = face.top() - bez;
                engrave(p, QRectF(face.right() - c.s(120), top, c.s(120), bottom - top),
                        Qt::AlignRight | Qt::AlignVCenter, text, font);
            } else {
                engrave(p, QRectF(face.right() + gap, all[i].y - c.s(6), c.s(95), c.s(13)),
                        Qt::AlignLeft | Qt::AlignVCenter, text, font);
            }
        }

        // Stop light: a bezel round the lamp the console draws at this spot.
        const int lampX = size.shapeStopLight.left;
        const int lampY = size.shapeStopLight.top;
        const int lampW = size.shapeStopLight.width;
        const QPointF lamp(lampX + lampW / 2.0, lampY + lampW / 2.0);
        bezelRing(p, lamp, lampW / 2.0 + c.s(4), lampW / 2.0 + 0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 0, 0));
        p.drawEllipse(lamp, lampW / 2.0 + 0.5, lampW / 2.0 + 0.5);
        engrave(p, QRectF(lamp.x() - c.s(15), lamp.y() + c.s(7), c.s(30), c.s(10)),
                Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("STOP"), labelFont(c.s(7)));

        // Long-tank index: a black window for the number and a seat for the up-down.
        const QRectF box(size.stLTindex.left, size.stLTindex.top, size.stLTindex.width,
                         size.stLTindex.height);
        sunkenPlate(p, QRectF(box.left() - c.s(4), box.top() - c.s(4), c.s(52), c.s(23)), c.s(3),
                    40, line);
        p.setPen(QPen(QColor(220, 220, 215), line));
        p.setBrush(Qt::black);
        p.drawRect(box.adjusted(-bez / 2, -bez / 2, bez / 2, bez / 2));
        engrave(p, QRectF(c.s(420), c.s(298), c.s(70), c.s(11)), Qt::AlignCenter,
                QStringLiteral("LONG TANK"), font);
    }

    // --- Rotary dial: black ring carrying the finger holes round a white centre card.
    {
        raisedPlate(p, rect(499, 284, 612, 383), c.s(8), line);
        // The centre of the finger holes' labels as the console places them.
        const int w = size.dialHole.width, h = size.dialHole.height;
        const int inset = ConsoleSizes::Design::HOLE_INSET;
        const QPointF centre(size.dialCentre.x - inset + w / 2.0,
                             size.dialCentre.y - inset + h / 2.0);
        const double holes = size.dialRadius;
        const double outer = holes + std::max(w, h) * 0.72;
        const double inner = holes - std::max(w, h) * 0.72;
        // A shadow under the dial lifts it off the plate.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawEllipse(centre + QPointF(c.s(2), c.s(2)), outer + line, outer + line);
        bezelRing(p, centre, outer + std::max(1, c.s(2)), outer);
        p.setBrush(QColor(8, 8, 8));
        p.drawEllipse(centre, outer, outer);
        // The rim of each finger hole.
        for (int i = 1; i <= 10; ++i) {
            const double a = ConsoleSizes::Radians(ConsoleSizes::DialHoleDegrees(i));
            const QPointF hole(centre.x() + std::round(holes * std::cos(a)),
                               centre.y() + std::round(holes * std::sin(a)));
            p.setPen(QPen(QColor(120, 122, 120), line));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(hole, w * 0.5, w * 0.5);
        }
        // White centre card with the maker's name.
        p.setPen(QPen(QColor(60, 60, 60), line));
        p.setBrush(QColor(246, 244, 236));
        p.drawEllipse(centre, inner, inner);
        paintedText(p, QRectF(centre.x() - inner, centre.y() - inner * 0.5, 2 * inner, inner),
                    Qt::AlignCenter, QStringLiteral("NIVOR"), labelFont(inner * 0.55),
                    QColor(20, 20, 20));
        p.setPen(QPen(QColor(150, 20, 20), line));
        p.drawLine(QPointF(centre.x() - inner * 0.55, centre.y() + inner * 0.45),
                   QPointF(centre.x() + inner * 0.55, centre.y() + inner * 0.45));
        // Finger stop in the gap after hole 1, at the lower right.
        const double a = qDegreesToRadians(48.0);
        const QPointF dir(std::cos(a), std::sin(a));
        const QPointF from = centre + dir * (holes + w * 0.1);
        const QPointF to = centre + dir * (outer + c.s(4));
        p.setPen(QPen(QColor(30, 30, 30), c.s(6) + 2 * line, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
        p.setPen(QPen(QColor(250, 250, 246), c.s(6), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
    }

    // The console's outer frame last, so nothing overlaps its edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 32, 32), 2 * line));
    p.drawRect(QRectF(line, line, image.width() - 2 * line, image.height() - 2 * line));
    p.end();
    return image;
}

// ---- Toolbar glyphs: drawn on an 18 x 18 canvas in a few flat colours.

using Glyph = void (*)(QPainter &);

const QColor kInk(40, 44, 52);
const QColor kPaper(250, 250, 244);

void glyphNew(QPainter &p) {
    QPolygonF sheet({{4, 1.5}, {11.5, 1.5}, {15, 5}, {15, 16.5}, {4, 16.5}});
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPolygon(sheet);
    p.drawPolyline(QPolygonF({{11.5, 1.5}, {11.5, 5}, {15, 5}}));
    p.setPen(QPen(QColor(210, 160, 20), 1.6));
    p.drawLine(QPointF(7, 9), QPointF(12, 9));
    p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 11.5));
}

void glyphOpen(QPainter &p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(214, 170, 70));
    p.drawPolygon(
        QPolygonF({{1.5, 4}, {6.5, 4}, {8, 5.5}, {14.5, 5.5}, {14.5, 15.5}, {1.5, 15.5}}));
    p.setBrush(QColor(244, 206, 110));
    p.drawPolygon(QPolygonF({{3.5, 8}, {17, 8}, {14.5, 15.5}, {1.5, 15.5}}));
}

void glyphSave(QPainter &p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(60, 90, 150));
    p.drawPolygon(QPolygonF({{2, 2}, {14, 2}, {16, 4}, {16, 16}, {2, 16}}));
    p.setBrush(kPaper);
    p.drawRect(QRectF(5, 2, 8, 5));
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(4.5, 10, 9, 6));
    p.setBrush(kInk);
    p.drawRect(QRectF(10, 3, 2, 3));
}

void glyphPrint(QPainter &p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(5, 1.5, 8, 6));
    p.setBrush(QColor(150, 154, 160));
    p.drawRoundedRect(QRectF(1.5, 7, 15, 6.5), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(5, 11, 8, 5.5));
    p.drawLine(QPointF(6.5, 13), QPointF(11.5, 13));
    p.drawLine(QPointF(6.5, 15), QPointF(10, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 190, 60));
    p.drawEllipse(QPointF(14, 9), 0.9, 0.9);
}

void glyphOptions(QPainter &p) {
    // A gear wheel: a toothed ring round a hub.
    QPainterPath gear;
    const QPointF c(9, 9);
    for (int i = 0; i < 8; ++i) {
        const double a = qDegreesToRadians(i * 45.0);
        const QPointF d(std::cos(a), std::sin(a));
        const QPointF n(-d.y(), d.x());
        QPolygonF tooth(
            {c + d * 5 + n * 1.6, c + d * 8 + n * 1.2, c + d * 8 - n * 1.2, c + d * 5 - n * 1.6});
        gear.addPolygon(tooth);
        gear.closeSubpath();
    }
    gear.addEllipse(c, 6, 6);
    gear = gear.simplified();
    QPainterPath hole;
    hole.addEllipse(c, 2.3, 2.3);
    gear = gear.subtracted(hole);
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(130, 136, 146));
    p.drawPath(gear);
}

void glyphClock(QPainter &p) {
    const QPointF c(9, 9);
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(20, 20, 20));
    p.drawEllipse(c, 7.5, 7.5);
    p.setPen(QPen(QColor(230, 230, 230), 1));
    for (int i = 0; i < 4; ++i) {
        const double a = qDegreesToRadians(i * 90.0);
        const QPointF d(std::cos(a), std::sin(a));
        p.drawLine(c + d * 5, c + d * 6.3);
    }
    p.setPen(QPen(QColor(255, 255, 255), 1.4));
    p.drawLine(c, c + QPointF(0, -4.5));
    p.setPen(QPen(QColor(255, 40, 40), 1));
    p.drawLine(c, c + QPointF(0, -6));
}

void glyphDiscard(QPainter &p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2.5, 1.5, 10, 13));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (int y = 4; y <= 11; y += 2)
        p.drawLine(QPointF(4.5, y), QPointF(10.5, y));
    p.setPen(QPen(QColor(200, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 9), QPointF(16, 16));
    p.drawLine(QPointF(16, 9), QPointF(9, 16));
}

void arrow(QPainter &p, bool forward) {
    QPainterPath path;
    const QPointF c(9, 11);
    path.arcMoveTo(QRectF(c.x() - 5.5, c.y() - 5.5, 11, 11), forward ? 200 : -20);
    path.arcTo(QRectF(c.x() - 5.5, c.y() - 5.5, 11, 11), forward ? 200 : -20, forward ? -150 : 150);
    p.setPen(QPen(QColor(40, 90, 170), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    const QPointF tip = path.currentPosition();
    const double sx = forward ? 1 : -1;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 170));
    p.drawPolygon(QPolygonF(
        {tip + QPointF(sx * 2.5, -1), tip + QPointF(-sx * 3, -3.5), tip + QPointF(-sx * 1.5, 3)}));
}

void glyphUndo(QPainter &p) {
    arrow(p, false);
}
void glyphRedo(QPainter &p) {
    arrow(p, true);
}

// A bound book with a plain page and one bold letter on it.
void glyphBook(QPainter &p, const QColor &binding, const QString &letter) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(binding);
    p.drawRoundedRect(QRectF(2, 2, 14, 14.5), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 3.5, 10.5, 11.5));
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(binding);
    p.drawText(QRectF(4, 3, 10.5, 12), Qt::AlignCenter, letter);
}

void glyphTutorial(QPainter &p) {
    glyphBook(p, QColor(170, 60, 50), QStringLiteral("T"));
}

void glyphDocumentation(QPainter &p) {
    glyphBook(p, QColor(40, 80, 140), QStringLiteral("?"));
}

QImage drawGlyph(Glyph glyph) {
    QImage image(18, 18, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    glyph(p);
    p.end();
    return image;
}

// The sizes desktops ask for; 64 is the design size, kept as icons/nivor.png.
constexpr int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};

// The window icon: the long-tank tube in its bezel, showing a few rows of dots. It is
// drawn on a 64-pixel design scaled to the size; below 32 pixels the tube shows fewer,
// larger dots, which stay dots rather than a grey blur.
QImage drawWindowIcon(int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (pixels != 64)
        p.scale(pixels / 64.0, pixels / 64.0);
    QLinearGradient plate(0, 0, 64, 64);
    plate.setColorAt(0, QColor(176, 180, 174));
    plate.setColorAt(1, QColor(110, 114, 110));
    p.setPen(QPen(QColor(30, 32, 32), 2));
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    const QPointF centre(32, 32);
    bezelRing(p, centre, 27, 23);
    blackDisc(p, centre, 23);
    // A fixed pattern of ones and zeros, as the tube shows them.
    const bool small = pixels < 32, tiny = pixels < 24;
    const unsigned rows[] = {0x5a, 0x3c, 0x99, 0x66, 0xe1, 0x1e};
    const int rowCount = small ? 3 : 6, columns = tiny ? 3 : small ? 4 : 8;
    const double pitch = tiny ? 12 : small ? 9 : 4.5;
    const double radius = tiny ? 4.4 : small ? 3.2 : 1.7, core = tiny ? 3.2 : small ? 2.4 : 1.2;
    for (int r = 0; r < rowCount; ++r) {
        for (int i = 0; i < columns; ++i) {
            const QPointF dot(32 - pitch * (columns - 1) / 2 + i * pitch,
                              32 - pitch * (rowCount - 1) / 2 + r * pitch);
            const bool one = (rows[r] >> i) & 1;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 255, 0));
            if (one)
                p.drawEllipse(dot, radius, radius);
            else
                p.drawRect(QRectF(dot.x() - core / 2, dot.y() - core / 2, core, core));
        }
    }
    p.end();
    return image;
}

bool save(const QImage &image, const QString &path) {
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "nivor-art: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: nivor-art <assets folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("console")) || !out.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "nivor-art: cannot create folders in %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (const ConsoleSizes::ConsoleSize &size : ConsoleSizes::CONSOLE_SIZES)
        ok &= save(drawConsole(size),
                   out.filePath(QStringLiteral("console/Nivor%1.png").arg(size.sf)));

    const struct {
        const char *name;
        Glyph glyph;
    } glyphs[] = {
        {"new", glyphNew},
        {"open", glyphOpen},
        {"save", glyphSave},
        {"print", glyphPrint},
        {"options", glyphOptions},
        {"clock", glyphClock},
        {"discard", glyphDiscard},
        {"undo", glyphUndo},
        {"redo", glyphRedo},
        {"tutorial", glyphTutorial},
        {"documentation", glyphDocumentation},
    };
    for (const auto &g : glyphs)
        ok &= save(drawGlyph(g.glyph),
                   out.filePath(QStringLiteral("icons/%1.png").arg(QLatin1String(g.name))));
    for (int pixels : ICON_SIZES)
        ok &= save(drawWindowIcon(pixels),
                   out.filePath(pixels == 64 ? QStringLiteral("icons/nivor.png")
                                             : QStringLiteral("icons/nivor-%1.png").arg(pixels)));
    return ok ? 0 : 1;
}
