/*
 * Tells Qt which family to use when the Japanese face, under either spelling, is missing.
 */
#include "print/engine/Fonts.h"

#include <QFont>

namespace report {

void installFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic"));
}

} // namespace report
