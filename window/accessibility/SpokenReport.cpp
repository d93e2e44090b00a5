/*
 * Turns the report's fixed-column lines, and the facts of a new report or zodiac change, into
 * sentences to be heard. SpokenReportLine tests a line against the known fixed lines first, then
 * searches for a zodiac position. When it finds one, SpokenRow takes the name before it and the
 * numbers after it. The functions keep no state between calls apart from tables built once, so
 * lines may be asked for in whatever order.
 */
#include "SpokenReport.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

#include "DegSignMin.h"
#include "ReportLayout.h"

namespace qsez {

namespace {

// A zodiac position as DegSignMin writes it: degrees, sign, minutes.
const QRegularExpression& PositionPattern()
{
    // Built on the first call and kept. The abbreviations go into the pattern unescaped, so they
    // must hold no characters special to a regular expression.
    static const QRegularExpression pattern = [] {
        QStringList signs;
        for (const char* sign : SignAbbr) signs << QString::fromLatin1(sign);
        return QRegularExpression(QStringLiteral(" ([ \\d]\\d)(%1)(\\d\\d)").arg(signs.join(u'|')));
    }();
    return pattern;
}

QString SpokenSignName(const QString& abbreviation)
{
    // SignAbbr and SignName are matched by index, so both must keep the same order.
    for (std::size_t i = 0; i < SignAbbr.size(); ++i)
        if (abbreviation == QLatin1String(SignAbbr[i])) return QLatin1String(SignName[i]);
    return abbreviation;
}

QString SpokenNumber(const QString& shown)
{
    // The sign comes off before the words are compared, so "-INF" becomes "minus infinity", while
    // "-NAN" is just "not a number".
    const bool negative = shown.startsWith(u'-');
    QString magnitude = negative ? shown.mid(1) : shown;
    if (magnitude == QLatin1String("NAN")) return QStringLiteral("not a number");
    if (magnitude == QLatin1String("INF")) magnitude = QStringLiteral("infinity");
    return negative ? QStringLiteral("minus ") + magnitude : magnitude;
}

// A body or star row: its name, its zodiac position, the R flag and the
// numbers, each said with its column's name.
QString SpokenRow(const QString& line, const QRegularExpressionMatch& position)
{
    const QString name = line.left(position.capturedStart()).trimmed();
    // toInt drops a leading zero: minutes "05" are said as 5.
    QStringList parts{name, QStringLiteral("longitude %1 %2 %3")
                                .arg(position.captured(1).trimmed().toInt())
                                .arg(SpokenSignName(position.captured(2)))
                                .arg(position.captured(3).toInt())};
    QString rest = line.mid(position.capturedEnd());
    // The flag stands directly after the minutes. It is removed here, or it would stick to the
    // first number or count as one and shift the columns.
    if (rest.startsWith(u'R')) {
        parts << QStringLiteral("retrograde");
        rest.remove(0, 1);
    }
    // A star row has its latitude only; a body row may have lost the end of
    // its motion to the 32-character limit, and is said as it stands.
    static const std::array<std::pair<const char*, const char*>, 3> columns = {
        {{"latitude", ""}, {"distance", " AU"}, {"motion", " degrees a day"}}};
    const QStringList numbers = rest.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        // Numbers beyond the three named columns are still said, together and without a name or
        // unit.
        if (i >= static_cast<qsizetype>(columns.size())) {
            parts << numbers.mid(i).join(u' ');
            break;
        }
        const auto& [column, unit] = columns[static_cast<std::size_t>(i)];
        parts << QStringLiteral("%1 %2%3").arg(QLatin1String(column), SpokenNumber(numbers[i]),
                                              QLatin1String(unit));
    }
    return parts.join(QStringLiteral(", "));
}

QString ZodiacName(ZodiacMode zodiac)
{
    return zodiac == ZodiacMode::Tropical ? QStringLiteral("Tropical") : QStringLiteral("Sidereal");
}

}  // namespace

QString NewReportMessage(const ChartInput& input, int lines)
{
    const auto typed = [](const std::string& text) { return QString::fromStdString(text); };
    // One arg call fills all eight places in a single pass, so a "%1" within typed text is not
    // itself replaced.
    return QStringLiteral("New report, %1 zodiac, month %2, day %3, year %4, %5 hours %6 minutes %7 seconds GMT, "
                          "%8 lines.")
        .arg(ZodiacName(input.zodiac), typed(input.month), typed(input.day), typed(input.year),
             typed(input.hour), typed(input.minute), typed(input.second), QString::number(lines));
}

QString ZodiacMessage(ZodiacMode zodiac)
{
    return QStringLiteral("Zodiac now %1.").arg(ZodiacName(zodiac));
}

QString SpokenReportLine(const QString& line)
{
    if (line.trimmed().isEmpty()) return QStringLiteral("blank");
    if (line == QLatin1String(kSiderealHeader))
        return QStringLiteral("Geocentric Sidereal Zodiac, Fagan Bradley ayanamsa");
    if (line == QLatin1String(kColumnHeader))
        return QStringLiteral("Columns, planet or star, longitude, latitude, distance, motion");
    if (line == QLatin1String(kUnitHeader))
        return QStringLiteral("Longitude in degrees, sign and minutes. Latitude, plus north, minus south. "
                              "Distance in AU. Motion in degrees of longitude a day");
    if (line.endsWith(QLatin1String(kNoData)))
        return line.chopped(static_cast<qsizetype>(std::char_traits<char>::length(kNoData))).trimmed() +
               QStringLiteral(", no ephemeris data");
    // The search starts after the name column, so digits in a name are not taken for a position;
    // the captured offsets still count from the start of the line.
    if (const QRegularExpressionMatch position = PositionPattern().match(line, static_cast<qsizetype>(kNameWidth)); position.hasMatch())
        return SpokenRow(line, position);
    // The footer: ">> address * program <<".
    if (line.startsWith(QLatin1String(">> ")) && line.endsWith(QLatin1String(" <<")))
        return line.mid(3, line.size() - 6).replace(QLatin1String(" * "), QLatin1String(", "));
    return line;
}

}  // namespace qsez
