// The report's lines and messages in the words a screen reader says: each
// kind of line the chart writes, the rows' edge cases (R, cut motion, no
// data, long names, a decimal comma, numbers that are not finite), lines of
// a stored report, and the messages of a new report and a changed zodiac.
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "Chart.h"
#include "SpokenReport.h"

// Compares the words qsez::SpokenReportLine gives for a chart line with the exact words expected.
// Qt Test runs each private slot as a test and pairs a slot with the one of the same name ending
// in _data: the _data slot fills a table, and its partner runs once per row. One table holds the
// lines themselves; the other holds a clue by which the partner picks one line out of a stored
// report file. The last slot has no table and checks whole messages built from typed input.
class SpokenReportTest : public QObject {
    Q_OBJECT

private slots:
    void reportLineInWords_data();
    void reportLineInWords();
    void storedReportInWords_data();
    void storedReportInWords();
    void newReportMessage();
};

void SpokenReportTest::reportLineInWords_data()
{
    // The column names and types must match the QFETCH calls in reportLineInWords, which look them
    // up by text at run time.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("words");

    const QString sun = "Sun, longitude 23 Sagittarius 21, latitude 0.000, distance 0.984 AU, "
                        "motion 1.0175 degrees a day";
    // The position packs degrees, two sign letters and minutes, so 23SA21 becomes "23 Sagittarius
    // 21". The padding goes, but the decimals keep their digits: 0.000 is not shortened to 0.
    QTest::newRow("body row") << "Sun               23SA21    0.000   0.984  1.0175" << sun;
    // An R right after the minutes is spoken between longitude and latitude, and a leading hyphen
    // becomes the word "minus".
    QTest::newRow("retrograde, negative numbers")
        << "Mercury            8SC31R  -1.876   0.988 -0.4123"
        << "Mercury, longitude 8 Scorpio 31, retrograde, latitude minus 1.876, distance 0.988 AU, "
           "motion minus 0.4123 degrees a day";
    // Minutes 00 are read as a single 0, while 13.2000 keeps its zeros. The motion fills its
    // column here, leaving one space before it.
    QTest::newRow("every sign") << "Moon               0AR00    0.000   0.003 13.2000"
                                << "Moon, longitude 0 Aries 0, latitude 0.000, distance 0.003 AU, "
                                   "motion 13.2000 degrees a day";
    QTest::newRow("Pisces, minutes with a zero") << "Neptune           29PI05   -1.389  29.723  0.0015"
                                                 << "Neptune, longitude 29 Pisces 5, latitude minus 1.389, "
                                                    "distance 29.723 AU, motion 0.0015 degrees a day";
    // Three decimals instead of four are read as they stand, neither padded nor refused.
    QTest::newRow("motion cut at 32 characters")
        << "Mercury            8SC31R  -1.876   0.988 -10.000"
        << "Mercury, longitude 8 Scorpio 31, retrograde, latitude minus 1.876, distance 0.988 AU, "
           "motion minus 10.000 degrees a day";
    // The comma stays inside the number although commas also separate the spoken phrases.
    QTest::newRow("decimal comma") << "Sun               23SA21    0,000   0,984  1,0175"
                                   << "Sun, longitude 23 Sagittarius 21, latitude 0,000, distance 0,984 AU, "
                                      "motion 1,0175 degrees a day";
    // The unit still follows a value that is not finite: "infinity AU".
    QTest::newRow("not finite") << "Sun               23SA21      NAN     INF    -INF"
                                << "Sun, longitude 23 Sagittarius 21, latitude not a number, "
                                   "distance infinity AU, motion minus infinity degrees a day";
    QTest::newRow("Eris, filled with spaces") << "Eris               23AR51  -12.001  95.736  0.0036"
                                              << "Eris, longitude 23 Aries 51, latitude minus 12.001, "
                                                 "distance 95.736 AU, motion 0.0036 degrees a day";
    // The name runs past its usual width and holds digits, a colon and spaces, so it has to end
    // where the position begins and not at a fixed column.
    QTest::newRow("name longer than its field")
        << "999001: not found (asteroid) 12TA34    1.000   2.000  0.1000"
        << "999001: not found (asteroid), longitude 12 Taurus 34, latitude 1.000, distance 2.000 AU, "
           "motion 0.1000 degrees a day";
    // Only a latitude follows the position, so no distance or motion is spoken.
    QTest::newRow("star row") << "Arcturus,alBoo    24LI20   30.729"
                              << "Arcturus,alBoo, longitude 24 Libra 20, latitude 30.729";
    QTest::newRow("star named with spaces") << "Gal. Center,SgrA* 26SA57   -5.609"
                                            << "Gal. Center,SgrA*, longitude 26 Sagittarius 57, latitude minus 5.609";
    // The spaces between the name and the notice turn into one comma.
    QTest::newRow("no data") << "999001: not found (asteroid)  no ephemeris data"
                             << "999001: not found (asteroid), no ephemeris data";
    QTest::newRow("no data, short name") << QString("Chiron           ") + qsez::kNoData
                                         << "Chiron, no ephemeris data";
    // The headings go in as the chart's own constants, while the expected words are written out.
    QTest::newRow("tropical heading") << qsez::kTropicalHeader << "Geocentric Tropical Zodiac";
    QTest::newRow("sidereal heading") << qsez::kSiderealHeader
                                      << "Geocentric Sidereal Zodiac, Fagan Bradley ayanamsa";
    QTest::newRow("column heading") << qsez::kColumnHeader
                                    << "Columns, planet or star, longitude, latitude, distance, motion";
    QTest::newRow("units") << qsez::kUnitHeader
                           << "Longitude in degrees, sign and minutes. Latitude, plus north, minus south. "
                              "Distance in AU. Motion in degrees of longitude a day";
    // A space and an empty line both give a word, so the spoken text is not empty for them.
    QTest::newRow("one space") << " " << "blank";
    QTest::newRow("empty") << "" << "blank";
    // The address comes from a macro that must be a string literal, because it is joined to the
    // text beside it at compile time.
    QTest::newRow("footer") << QString::fromStdString(qsez::FooterLine())
                            << QStringLiteral(QSEZ_WEB_ADDRESS ", QuorvaneSEZ.exe");
    // The arrows at both ends are dropped and the star between the two parts becomes a comma.
    QTest::newRow("footer's address") << ">> www.quorvane.example * QuorvaneSEZ.exe <<"
                                      << "www.quorvane.example, QuorvaneSEZ.exe";
    // Without degrees, sign and minutes the line is not taken as a row and comes back unchanged,
    // runs of spaces included.
    QTest::newRow("longitude not finite, as shown") << "Sun                  NAN      NAN   0.984  1.0175"
                                                   << "Sun                  NAN      NAN   0.984  1.0175";
    QTest::newRow("unknown, as shown") << "Printing in progress" << "Printing in progress";
    // LE stands apart from the digits here, so it does not make a position.
    QTest::newRow("a sign's letters in the name only") << "Moon in LE 12 and more" << "Moon in LE 12 and more";
}

void SpokenReportTest::reportLineInWords()
{
    QFETCH(QString, line);
    QFETCH(QString, words);
    QCOMPARE(qsez::SpokenReportLine(line), words);
}

// Lines of the report of 1 January 2000, 0:00 GMT, as tests/data stores it
// (written from the library apart from the chart code), each found by what a
// reader sees: a row by its first word, the heading as the first line, the
// line of one space, the empty line and the footer as the last two.
void SpokenReportTest::storedReportInWords_data()
{
    // This column holds a clue, not the line: one of four fixed phrases, or else the text the line
    // starts with.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("words");

    QTest::newRow("heading") << "first line" << "Geocentric Tropical Zodiac";
    // The space after the name makes the clue match the whole word.
    QTest::newRow("Sun") << "Sun "
                         << "Sun, longitude 10 Capricorn 22, latitude 0.000, distance 0.983 AU, "
                            "motion 1.0194 degrees a day";
    QTest::newRow("Saturn, retrograde")
        << "Saturn "
        << "Saturn, longitude 10 Taurus 24, retrograde, latitude minus 2.445, distance 8.653 AU, "
           "motion minus 0.0199 degrees a day";
    QTest::newRow("mean Node, a name of two words")
        << "mean Node "
        << "mean Node, longitude 5 Leo 2, retrograde, latitude 0.000, distance 0.003 AU, "
           "motion minus 0.0530 degrees a day";
    QTest::newRow("no data") << "999001" << "999001: not found (asteroid), no ephemeris data";
    QTest::newRow("one space") << "one space" << "blank";
    // No space ends this clue, since the star's name goes on with a comma.
    QTest::newRow("Antares") << "Antares" << "Antares,alSco, longitude 9 Sagittarius 45, latitude minus 4.570";
    QTest::newRow("empty") << "before the last line" << "blank";
    QTest::newRow("footer") << "last line" << "www.quorvane.example, QuorvaneSEZ.exe";
}

void SpokenReportTest::storedReportInWords()
{
    QFETCH(QString, where);
    QFETCH(QString, words);
    QFile file(QStringLiteral(QSEZ_TEST_DATA "/report-2000-01-01-tropical.txt"));
    // Text mode turns a carriage return and line feed into a plain line feed, so no stray
    // character is left at the end of a line after the split.
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    QStringList lines = QString::fromLatin1(file.readAll()).split('\n');
    // Just one empty element is removed, so the empty line above the footer keeps its place as
    // last but one.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the file's last line break
    // Guards first(), last() and the index size - 2 below; QVERIFY leaves the function when it
    // fails.
    QVERIFY(lines.size() >= 3);
    QStringList found;
    if (where == QLatin1String("first line")) {
        found << lines.first();
    } else if (where == QLatin1String("last line")) {
        found << lines.last();
    } else if (where == QLatin1String("before the last line")) {
        found << lines[lines.size() - 2];
    } else if (where == QLatin1String("one space")) {
        // The anchors keep out rows that merely contain a space, and the empty line too.
        found = lines.filter(QRegularExpression(QStringLiteral("^ $")));
    } else {
        // Collects every match instead of stopping at the first, so that an ambiguous clue shows
        // up in the count.
        for (const QString& line : lines)
            if (line.startsWith(where)) found << line;
    }
    // Also keeps first() below from running on an empty list.
    QCOMPARE(found.size(), 1);
    QCOMPARE(qsez::SpokenReportLine(found.first()), words);
}

void SpokenReportTest::newReportMessage()
{
    // The fields are texts, and the message repeats them as typed: 03 keeps its zero, and $9 and
    // -3 are neither corrected nor refused.
    const qsez::ChartInput typed{"03", "5", "2006", "7", "$9", "-3", qsez::ZodiacMode::Sidereal};
    QCOMPARE(qsez::NewReportMessage(typed, 26),
             "New report, Sidereal zodiac, month 03, day 5, year 2006, 7 hours $9 minutes -3 seconds GMT, "
             "26 lines.");
    // Hour 24 is likewise repeated, not carried into the next day.
    QCOMPARE(qsez::NewReportMessage({"12", "31", "1799", "24", "0", "0", qsez::ZodiacMode::Tropical}, 25),
             "New report, Tropical zodiac, month 12, day 31, year 1799, 24 hours 0 minutes 0 seconds GMT, "
             "25 lines.");
    QCOMPARE(qsez::ZodiacMessage(qsez::ZodiacMode::Sidereal), "Zodiac now Sidereal.");
    QCOMPARE(qsez::ZodiacMessage(qsez::ZodiacMode::Tropical), "Zodiac now Tropical.");
}

// Runs the slots without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SpokenReportTest)
#include "test_spoken_report.moc"
