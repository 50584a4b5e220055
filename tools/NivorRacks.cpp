// Draws the two pictures of the machine's racks in their room, in black and white: the
// About box's (290 by 190) and the splash screen's (452 by 296). Usage:
// nivor-racks FOLDER, which receives About.png and Splash.png.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cstdio>

namespace {

// Everything is drawn on a 452 by 296 plan and scaled to the picture's size.
constexpr double PLAN_W = 452, PLAN_H = 296;

// Splits the panel into equal cells, one valve in the middle of each. A valve fills 0.6 of its
// cell's width and 0.8 of its height, so neighbours never touch whatever counts the caller passes.
void DrawValves(QPainter &p, const QRectF &panel, int rows, int columns) {
    const double dx = panel.width() / columns, dy = panel.height() / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QPointF centre(panel.left() + dx * (c + 0.5), panel.top() + dy * (r + 0.5));
            // The highlight sits above the valve's centre, so the glass looks lit from overhead;
            // past the gradient's radius the dark end colour carries on.
            QRadialGradient glass(centre - QPointF(0, dy * 0.15), dx * 0.45);
            glass.setColorAt(0, QColor(235, 235, 235));
            glass.setColorAt(1, QColor(70, 70, 70));
            p.setBrush(glass);
            p.setPen(QPen(QColor(30, 30, 30), 0.5));
            p.drawRoundedRect(
                QRectF(centre.x() - dx * 0.3, centre.y() - dy * 0.4, dx * 0.6, dy * 0.8), dx * 0.25,
                dx * 0.25);
        }
}

void DrawRack(QPainter &p, const QRectF &rack, int variant) {
    QLinearGradient steel(rack.topLeft(), rack.topRight());
    steel.setColorAt(0, QColor(95, 95, 95));
    steel.setColorAt(0.5, QColor(140, 140, 140));
    steel.setColorAt(1, QColor(80, 80, 80));
    p.setBrush(steel);
    p.setPen(QPen(QColor(20, 20, 20), 1.2));
    p.drawRect(rack);
    // Shelves of valves, with the chassis between them.
    const double shelf = rack.height() / 5;
    // Five equal shelves, each inset by 4 on every side: a rack 140 high gives shelves of 28 and
    // panels of 20, and the steel left uncovered reads as the chassis.
    for (int s = 0; s < 5; ++s) {
        const QRectF panel(rack.left() + 4, rack.top() + s * shelf + 4, rack.width() - 8,
                           shelf - 8);
        p.setBrush(QColor(45, 45, 45));
        p.setPen(Qt::NoPen);
        p.drawRect(panel);
        // The variant moves the dials so that neighbouring racks differ: variant 0 has them on
        // shelf 1, variant 1 on shelves 0 and 4, variant 2 on shelf 3.
        if ((s + variant) % 4 == 1) { // a row of dials
            p.setPen(QPen(QColor(200, 200, 200), 0.8));
            p.setBrush(QColor(25, 25, 25));
            for (int d = 0; d < 3; ++d) {
                const double r = panel.height() * 0.3;
                const QPointF c(panel.left() + panel.width() * (d + 0.5) / 3, panel.center().y());
                p.drawEllipse(c, r, r);
                p.drawLine(c, c + QPointF(r * 0.7, -r * 0.5));
            }
        } else {
            DrawValves(p, panel.adjusted(2, 2, -2, -2), 2, 6 + variant % 2);
        }
    }
}

// Paints from the back forwards: the bezel at 1.25 times the radius, the dark face over it, then
// the dots. Leaves the painter without a pen, which later drawing inherits.
void DrawTube(QPainter &p, const QPointF &centre, double radius) {
    p.setPen(QPen(QColor(15, 15, 15), 2));
    p.setBrush(QColor(120, 120, 120));
    p.drawEllipse(centre, radius * 1.25, radius * 1.25);
    QRadialGradient face(centre, radius);
    face.setColorAt(0, QColor(60, 60, 60));
    face.setColorAt(1, QColor(10, 10, 10));
    p.setBrush(face);
    p.drawEllipse(centre, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 220, 220));
    // The remainder test gives a fixed, irregular pattern, the same on every run: row 0 lights
    // columns 0, 3, 5 and 7. Offsets run from -0.55 to 0.57 of the radius, so even the corner dots
    // stay on the round face.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if ((row * 5 + col * 3) % 7 < 3)
                p.drawEllipse(QPointF(centre.x() - radius * 0.55 + col * radius * 0.16,
                                      centre.y() - radius * 0.55 + row * radius * 0.16),
                              radius * 0.04, radius * 0.04);
}

// Later shapes cover earlier ones, so the order of drawing is the order of depth.
QImage DrawRoom(int width, int height) {
    // A new QImage holds undefined pixels; the wall and floor fills together cover the whole plan.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on all coordinates are plan units. The small picture scales by about 0.642 both
    // ways, so circles stay round.
    p.scale(width / PLAN_W, height / PLAN_H);

    // Dark wall above, for white lettering, and a lit floor below.
    QLinearGradient wall(0, 0, 0, 200);
    wall.setColorAt(0, QColor(18, 18, 18));
    wall.setColorAt(1, QColor(110, 110, 110));
    p.fillRect(QRectF(0, 0, PLAN_W, 200), wall);
    QLinearGradient floor(0, 200, 0, PLAN_H);
    floor.setColorAt(0, QColor(150, 150, 150));
    floor.setColorAt(1, QColor(40, 40, 40));
    p.fillRect(QRectF(0, 200, PLAN_W, PLAN_H - 200), floor);
    // The boards fan out from one point on the horizon, which the table's cabinet later hides;
    // ends beyond the plan are clipped.
    p.setPen(QPen(QColor(95, 95, 95), 0.7));
    for (int board = 0; board < 12; ++board)
        p.drawLine(QPointF(226, 200), QPointF(-300 + board * 95, PLAN_H));

    // A row of racks along the back wall, the operator's table in front.
    for (int r = 0; r < 6; ++r)
        DrawRack(p, QRectF(14 + r * 72, 62, 64, 140), r);
    p.setBrush(QColor(60, 60, 60));
    p.setPen(QPen(QColor(15, 15, 15), 1.2));
    p.drawRect(QRectF(150, 212, 170, 14));
    p.drawRect(QRectF(160, 226, 8, 36));
    p.drawRect(QRectF(302, 226, 8, 36));
    p.setBrush(QColor(85, 85, 85));
    p.drawRect(QRectF(196, 176, 78, 36));
    DrawTube(p, QPointF(220, 194), 13);
    DrawTube(p, QPointF(252, 194), 9);
    // A tape reader on the table.
    p.setBrush(QColor(200, 200, 200));
    // No outline here, as DrawTube left the pen off. Its bottom edge, 204 + 8, meets the table top
    // at 212.
    p.drawRect(QRectF(282, 204, 26, 8));

    // The corners fall into shadow.
    QRadialGradient shade(QPointF(PLAN_W / 2, PLAN_H / 2), PLAN_W * 0.7);
    // Clear up to 0.6 of the radius, about 190 units from the centre; a corner, some 270 away,
    // gets an alpha near 108.
    shade.setColorAt(0.6, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(QRectF(0, 0, PLAN_W, PLAN_H), shade);
    // Painting must finish before the image is read. The colours are all greys, so the conversion
    // loses no hue.
    p.end();
    return image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

int main(int argc, char *argv[]) {
    // Comes before the count is checked, because Qt removes the options it recognises from argc
    // and argv.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: nivor-racks FOLDER\n");
        return 64;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // A failed first save skips the second picture. The folder must already exist, since save does
    // not create it.
    const bool saved = DrawRoom(290, 190).save(folder + QStringLiteral("/About.png")) &&
                       DrawRoom(452, 296).save(folder + QStringLiteral("/Splash.png"));
    return saved ? 0 : 1;
}
