/*
 * Pins down the arithmetic on points and sizes, the vector helpers and the text form of numbers
 * and matrices. The inputs are mostly chosen so that results are exact in binary floating point
 * and can be compared directly; the cases with rounding use a tolerant comparison.
 */
#include "app/shell/Geometry.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <numbers>

using namespace vantle;

TEST(GeometryTest, ComponentwiseArithmeticOnPointsAndSizes)
{
    EXPECT_EQ(QPointF(2, 3) * QPointF(4, -5), QPointF(8, -15));
    EXPECT_EQ(QPointF(8, -15) / QPointF(4, -5), QPointF(2, 3));
    EXPECT_EQ(QSizeF(1920, 1080) / QSizeF(960, 540), QSizeF(2, 2));
    EXPECT_EQ(QSizeF(2, 3) * QSizeF(10, 100), QSizeF(20, 300));

    QPointF p(3, 4);
    p *= QPointF(2, 0.5);
    EXPECT_EQ(p, QPointF(6, 2));
    p /= QPointF(3, 2);
    EXPECT_EQ(p, QPointF(2, 1));
    offset(p, -1.5, 2);
    EXPECT_EQ(p, QPointF(0.5, 3));
    QSizeF s(10, 20);
    offset(s, 1, -1);
    EXPECT_EQ(s, QSizeF(11, 19));

    // Division by zero follows the floating-point rules.
    const QPointF q = QPointF(1, 0) / QPointF(0, 0);
    // 1/0 gives infinity and 0/0 gives NaN, so callers must rule out zero divisors themselves.
    EXPECT_TRUE(std::isinf(q.x()));
    EXPECT_TRUE(std::isnan(q.y()));
}

TEST(GeometryTest, LengthsAnglesAndInterpolation)
{
    EXPECT_DOUBLE_EQ(length(QPointF(3, 4)), 5);
    EXPECT_DOUBLE_EQ(squaredLength(QSizeF(3, 4)), 25);
    EXPECT_DOUBLE_EQ(distance(QPointF(1, 1), QPointF(4, 5)), 5);

    // The zero vector has no direction and is returned as it is; dividing by its length would give
    // NaN.
    EXPECT_EQ(normalized(QPointF(0, 0)), QPointF(0, 0));
    const QPointF n = normalized(QPointF(3, -4));
    EXPECT_DOUBLE_EQ(n.x(), 0.6);
    EXPECT_DOUBLE_EQ(n.y(), -0.8);
    QSizeF s(0, 2);
    normalize(s);
    EXPECT_EQ(s, QSizeF(0, 1));

    EXPECT_DOUBLE_EQ(angle(QPointF(-1, 0)), std::numbers::pi);
    EXPECT_DOUBLE_EQ(angle(QPointF(0, -1)), -std::numbers::pi / 2);
    const QPointF unit = pointFromAngle(std::numbers::pi / 2);
    // The cosine of the nearest double to π/2 is about 6e-17 and not 0, hence the tolerance.
    EXPECT_NEAR(unit.x(), 0, 1e-15);
    EXPECT_DOUBLE_EQ(unit.y(), 1);

    EXPECT_EQ(lerp(QPointF(0, 10), QPointF(10, 20), 0.25), QPointF(2.5, 12.5));
    EXPECT_EQ(lerp(QPointF(0, 10), QPointF(10, 20), 1.5), QPointF(15, 25));   // not clamped
}

TEST(GeometryTest, MatrixDescriptionHasFixedLayoutWhateverTheLocale)
{
    // The application runs with the user's locale; a comma locale must not leak in.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // Null means the locale is not installed; the test then runs under the current one and has
    // nothing to restore.
    const bool commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;

    EXPECT_EQ(matrixDescription(AffineTransform::identity()),
              QStringLiteral("[\t1.000\t\t0.000\t\t0.000\t]\n"
                             "[\t0.000\t\t1.000\t\t0.000\t]\n"
                             "[\t0\t\t\t0\t\t\t1\t\t\t]"));
    // The first two values fill the first row, the next two the second, and the last two, the
    // translation, form the third column.
    EXPECT_EQ(matrixDescription({-0.5, 2.25, 0.0004, 1e6, -12.3456, 7}),
              QStringLiteral("[\t-0.500\t\t2.250\t\t-12.346\t]\n"
                             "[\t0.000\t\t1000000.000\t\t7.000\t]\n"
                             "[\t0\t\t\t0\t\t\t1\t\t\t]"));
    // 2.5 lies exactly between two integers and goes to the even one. Below, negative zero keeps
    // its sign, and 1e300 needs 301 digits, a point and one decimal, 303 characters in all.
    EXPECT_EQ(numberText(2.5, 0), QStringLiteral("2"));
    EXPECT_EQ(numberText(-0.0, 2), QStringLiteral("-0.00"));
    EXPECT_EQ(numberText(1e300, 1).size(), 303);

    if (commaLocale) std::setlocale(LC_NUMERIC, saved.c_str());
}
