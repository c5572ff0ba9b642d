#include "ValueText.h"

#include <cmath>

namespace {

// SQLite renders a REAL with 15 significant digits and always keeps a
// decimal point in the mantissa ("60.0", "1.0e+20").
QString realText(double d)
{
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    QString s = QString::number(d, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    const QStringView mantissa = QStringView(s).left(e < 0 ? s.size() : e);
    if (!mantissa.contains(QLatin1Char('.')))
        s.insert(mantissa.size(), QLatin1String(".0"));
    return s;
}

} // namespace

QString valueText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return realText(value.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}
