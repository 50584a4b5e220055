// The console pictures must fit the layout: at every size each bit cell of the tube and of
// the register strips, and the clock's face, lie on black, or the cells drawn there would
// show the artwork through them. Every position comes from the console's size table.

#include "console/ConsoleSizes.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace ConsoleSizes {
void PrintTo(const ConsoleSize &size, std::ostream *os) {
    *os << "SF" << size.sf;
}
} // namespace ConsoleSizes

namespace {

using ConsoleSizes::ConsoleSize;
using ConsoleSizes::Point;

// Centres of every cell the monitor draws: 16 tube rows of 35 and the five strips.
std::vector<Point> cellCentres(const ConsoleSize &z) {
    std::vector<Point> cells;
    auto run = [&](int x0, int y, int count) {
        for (int i = 0; i < count; ++i)
            cells.push_back({x0 - i * z.dotPitch, y});
    };
    for (int row = 0; row < 16; ++row) {
        const int y = z.tube.y - row * z.rowPitch;
        run(z.tube.x, y, 18);
        run(z.tube.x - 18 * z.dotPitch, y, 17);
    }
    run(z.scr.x, z.scr.y, 10);
    run(z.order.x, z.order.y, 17);
    for (const Point &limbs : {z.mpr, z.mpd}) {
        run(limbs.x, limbs.y, 18);
        run(limbs.x - z.limbWidth, limbs.y, 17);
    }
    run(z.acc.x, z.acc.y, 18);
    run(z.acc.x - z.limbWidth, z.acc.y, 18);
    run(z.acc.x - 2 * z.limbWidth, z.acc.y, 18);
    run(z.acc.x - 3 * z.limbWidth, z.acc.y, 17);
    return cells;
}

bool isBlack(const QImage &image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0 && qAlpha(c) == 255;
}

class ConsoleArt : public ::testing::TestWithParam<ConsoleSize> {
  protected:
    void SetUp() override {
        const QString path = QStringLiteral(":/console/Nivor%1.png").arg(GetParam().sf);
        ASSERT_TRUE(image.load(path)) << path.toStdString();
    }
    QImage image;
};

TEST_P(ConsoleArt, HasThePictureSizeOfItsRow) {
    EXPECT_EQ(image.width(), GetParam().picture.width);
    EXPECT_EQ(image.height(), GetParam().picture.height);
}

TEST_P(ConsoleArt, TubeAndStripCellsLieOnBlack) {
    const ConsoleSize &z = GetParam();
    const std::vector<Point> cells = cellCentres(z);
    ASSERT_EQ(cells.size(), 16u * 35 + 10 + 17 + 35 + 35 + 71);
    // The whole square the cell reaches into, not just its centre: a 0 leaves everything
    // but the core as drawn here.
    const int reach = std::max({z.cell.Left(), z.cell.Right(), z.cell.Up(), z.cell.Down()});
    for (const Point &p : cells)
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                ASSERT_TRUE(isBlack(image, p.x + dx, p.y + dy))
                    << "cell at (" << p.x << ", " << p.y << ") pixel (" << p.x + dx << ", "
                    << p.y + dy << ")";
}

// No two cells share a pixel or touch, so each bit shows on its own.
TEST_P(ConsoleArt, NoTwoCellsTouch) {
    const ConsoleSize &z = GetParam();
    const std::vector<Point> cells = cellCentres(z);
    const int width = z.cell.Left() + z.cell.Right() + 1;
    const int height = z.cell.Up() + z.cell.Down() + 1;
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = i + 1; j < cells.size(); ++j) {
            const int dx = std::abs(cells[i].x - cells[j].x);
            const int dy = std::abs(cells[i].y - cells[j].y);
            ASSERT_TRUE(dx > width || dy > height)
                << "cells at (" << cells[i].x << ", " << cells[i].y << ") and (" << cells[j].x
                << ", " << cells[j].y << ")";
        }
}

// The hour marks, with the outward strokes of the four cardinal ones, fall on the face.
TEST_P(ConsoleArt, ClockFaceIsBlackUnderTheHourMarks) {
    const ConsoleSize &z = GetParam();
    EXPECT_TRUE(isBlack(image, z.clock.x, z.clock.y));
    for (int a = 0; a < 360; a += 30) {
        const double r = ConsoleSizes::Radians(a);
        const int stroke = a % 90 == 0 ? 3 : 0;
        for (int reach = z.hourMarks; reach <= z.hourMarks + stroke; ++reach) {
            const int x = z.clock.x + static_cast<int>(std::nearbyint(reach * std::cos(r)));
            const int y = z.clock.y + static_cast<int>(std::nearbyint(reach * std::sin(r)));
            EXPECT_TRUE(isBlack(image, x, y)) << "hour mark at " << a << " degrees";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllSizes, ConsoleArt, ::testing::ValuesIn(ConsoleSizes::CONSOLE_SIZES),
                         [](const ::testing::TestParamInfo<ConsoleSize> &info) {
                             return "SF" + std::to_string(info.param.sf);
                         });

} // namespace
