// The console pictures must fit the layout: at every size each bit cell of the tube and of
// the register strips, and the clock's face, lie on black, or the cells drawn there would
// show the artwork through them.

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Size {
    int sf;
    int width;
    int height;
    int dotPitch;
};

// Picture sizes and dot pitch per scale factor, from the console's design.
const Size kSizes[] = {
    {83, 510, 321, 5},  {100, 614, 386, 6},   {133, 817, 514, 8},
    {150, 921, 579, 9}, {200, 1228, 772, 12},
};

struct Point {
    int x;
    int y;
};

int scaled(int sf, int k) {
    return sf * k / 100;
}

// Centres of every cell the monitor draws: 16 tube rows of 35 and the five strips.
std::vector<Point> cellCentres(const Size &s) {
    std::vector<Point> cells;
    const int pitch = s.dotPitch;
    auto run = [&](int x0, int y, int count) {
        for (int i = 0; i < count; ++i)
            cells.push_back({x0 - i * pitch, y});
    };
    const int tubeX = scaled(s.sf, 244);
    for (int row = 0; row < 16; ++row) {
        const int y = scaled(s.sf, 221) - row * scaled(s.sf, 11);
        run(tubeX, y, 18);
        run(tubeX - 18 * pitch, y, 17);
    }
    const int limb = scaled(s.sf, 108);
    run(scaled(s.sf, 73), scaled(s.sf, 297), 10);
    for (int i = 0; i < 3; ++i) {
        const int x = scaled(s.sf, 223);
        const int y = scaled(s.sf, 297 + 24 * i);
        if (i == 0) {
            run(x, y, 17);
        } else {
            run(x, y, 18);
            run(x - limb, y, 17);
        }
    }
    const int accX = scaled(s.sf, 439);
    const int accY = scaled(s.sf, 369);
    run(accX, accY, 18);
    run(accX - limb, accY, 18);
    run(accX - 2 * limb, accY, 18);
    run(accX - 3 * limb, accY, 17);
    return cells;
}

bool isBlack(const QImage &image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0 && qAlpha(c) == 255;
}

class ConsoleArt : public ::testing::TestWithParam<Size> {
  protected:
    void SetUp() override {
        const QString path = QStringLiteral(":/console/Nivor%1.png").arg(GetParam().sf);
        ASSERT_TRUE(image.load(path)) << path.toStdString();
    }
    QImage image;
};

TEST_P(ConsoleArt, HasTheSizeOfItsScale) {
    EXPECT_EQ(image.width(), GetParam().width);
    EXPECT_EQ(image.height(), GetParam().height);
}

TEST_P(ConsoleArt, TubeAndStripCellsLieOnBlack) {
    const Size s = GetParam();
    const std::vector<Point> cells = cellCentres(s);
    ASSERT_EQ(cells.size(), 16u * 35 + 10 + 17 + 35 + 35 + 71);
    // The whole cell, not just its centre: a 0 leaves everything but the core as drawn here.
    const int reach = s.sf <= 83 ? 1 : 2;
    for (const Point &p : cells)
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                ASSERT_TRUE(isBlack(image, p.x + dx, p.y + dy))
                    << "cell at (" << p.x << ", " << p.y << ") pixel (" << p.x + dx << ", "
                    << p.y + dy << ")";
}

TEST_P(ConsoleArt, ClockFaceIsBlackUnderTheHourMarks) {
    const int sf = GetParam().sf;
    const int cx = scaled(sf, 555);
    const int cy = scaled(sf, 231);
    EXPECT_TRUE(isBlack(image, cx, cy));
    const int radius = scaled(sf, 30);
    for (int a = 0; a < 360; a += 30) {
        const double r = a * 3.142 / 180;
        const int x = cx + static_cast<int>(std::nearbyint(radius * std::cos(r)));
        const int y = cy + static_cast<int>(std::nearbyint(radius * std::sin(r)));
        EXPECT_TRUE(isBlack(image, x, y)) << "hour mark at " << a << " degrees";
    }
}

INSTANTIATE_TEST_SUITE_P(AllSizes, ConsoleArt, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<Size> &info) {
                             return "SF" + std::to_string(info.param.sf);
                         });

} // namespace
