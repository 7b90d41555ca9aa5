/*
 * Pins down the colour helpers, the named colours and the dark QPalette to exact values. The tests
 * are driven by tables: a function ending in _data fills the rows, and its partner runs once per
 * row. Mixed colours may be off by one in a channel because of rounding; the other values must
 * match exactly. Colours are mostly compared by name(), which has no alpha, so alpha gets a check
 * of its own where it matters.
 */
#include "ui/theme/Palette.h"

#include <QTest>

// Lets the test data below hold the role itself in a column.
Q_DECLARE_METATYPE(QPalette::ColorRole)

class PaletteTest : public QObject
{
    Q_OBJECT

private slots:
    void mixColorBlendsEveryChannel_data();
    void mixColorBlendsEveryChannel();
    void withAlphaClampsAndKeepsColour_data();
    void withAlphaClampsAndKeepsColour();
    void styleSheetColourIsTextQtReads_data();
    void styleSheetColourIsTextQtReads();
    void namedColoursHaveTheirValues_data();
    void namedColoursHaveTheirValues();
    void darkPaletteRoles_data();
    void darkPaletteRoles();
};

void PaletteTest::mixColorBlendsEveryChannel_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("t");
    QTest::addColumn<QColor>("expected");

    const QColor black(0, 0, 0);
    const QColor clearWhite(255, 255, 255, 0);
    // Factors outside 0 to 1 are held at the nearer end: -2 acts as 0 and 7 as 1, so no channel
    // runs past its end colour.
    QTest::newRow("below 0 gives the first") << black << clearWhite << -2.0 << black;
    QTest::newRow("above 1 gives the second") << black << clearWhite << 7.0 << clearWhite;
    // Alpha is mixed like the other channels, not taken from either end.
    QTest::newRow("half way includes alpha") << black << clearWhite << 0.5 << QColor(128, 128, 128, 128);
    // A quarter of the way from the first colour to the second: 0 + 25 = 25, 100 + 25 = 125 and
    // 200 - 50 = 150.
    QTest::newRow("quarter") << QColor(0, 100, 200) << QColor(100, 200, 0) << 0.25
                             << QColor(25, 125, 150);
}

void PaletteTest::mixColorBlendsEveryChannel()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, t);
    QFETCH(QColor, expected);
    const QColor mixed = mixColor(a, b, t);
    // The first entry spells out std::pair, which gives the braced ones after it their type.
    for (const auto &[got, want] : {std::pair{mixed.red(), expected.red()},
                                    {mixed.green(), expected.green()},
                                    {mixed.blue(), expected.blue()},
                                    {mixed.alpha(), expected.alpha()}})
        QVERIFY2(qAbs(got - want) <= 1, qPrintable(mixed.name(QColor::HexArgb)));
}

// A style sheet drops a rule whose colour it cannot read, and "#rrggbb" would lose the alpha.
void PaletteTest::styleSheetColourIsTextQtReads_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("expected");
    // Full alpha gives the short form. Anything below 255 must take the rgba() form, with alpha as
    // a whole number from 0 to 255.
    QTest::newRow("opaque") << accentColor << QStringLiteral("#7666e8");
    QTest::newRow("translucent") << withAlpha(discordColor, 90)
                                 << QStringLiteral("rgba(88, 101, 242, 90)");
    // Even with alpha 0 the colour channels are written out rather than dropped.
    QTest::newRow("clear") << QColor(255, 255, 255, 0) << QStringLiteral("rgba(255, 255, 255, 0)");
}

void PaletteTest::styleSheetColourIsTextQtReads()
{
    QFETCH(QColor, colour);
    QFETCH(QString, expected);
    // Compared as text, so the spaces after the commas count as well.
    QCOMPARE(styleSheetColour(colour), expected);
}

void PaletteTest::withAlphaClampsAndKeepsColour_data()
{
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("expected");
    // Out-of-range values must stop at the ends: -5 becomes 0, and 300 becomes 255 instead of
    // wrapping round to 44.
    QTest::newRow("negative") << -5 << 0;
    QTest::newRow("inside") << 40 << 40;
    QTest::newRow("above 255") << 300 << 255;
}

void PaletteTest::withAlphaClampsAndKeepsColour()
{
    QFETCH(int, alpha);
    QFETCH(int, expected);
    const QColor result = withAlpha(accentColor, alpha);
    QCOMPARE(result.alpha(), expected);
    // rgb() reports full alpha for both colours, so this compares red, green and blue whatever
    // alpha was set.
    QCOMPARE(result.rgb(), accentColor.rgb());
}

void PaletteTest::namedColoursHaveTheirValues_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("name");
    QTest::newRow("accent") << accentColor << QStringLiteral("#7666e8");
    QTest::newRow("accentLight") << accentLightColor << QStringLiteral("#9d92f2");
    QTest::newRow("text") << textColor << QStringLiteral("#ececf1");
    QTest::newRow("mutedText") << mutedTextColor << QStringLiteral("#a0a1aa");
    QTest::newRow("dimText") << dimTextColor << QStringLiteral("#6f707a");
    QTest::newRow("discord") << discordColor << QStringLiteral("#5865f2");
    QTest::newRow("success") << successColor << QStringLiteral("#4ade80");
    QTest::newRow("warning") << warningColor << QStringLiteral("#fbbf24");
    QTest::newRow("error") << errorColor << QStringLiteral("#f87171");
}

void PaletteTest::namedColoursHaveTheirValues()
{
    QFETCH(QColor, colour);
    QFETCH(QString, name);
    // The name has the form "#rrggbb" and would hide a translucent colour, hence the check of
    // alpha after it.
    QCOMPARE(colour.name(), name);
    QCOMPARE(colour.alpha(), 255);
}

void PaletteTest::darkPaletteRoles_data()
{
    QTest::addColumn<QPalette::ColorRole>("role");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("disabled");
    // Takes the colour for an enabled widget first and the one for a disabled widget second. In
    // the rows below they differ for WindowText, Text and ButtonText, which fade to the dim text
    // colour, and for Highlight, which turns into the grey of Light.
    const auto row = [](const char *name, QPalette::ColorRole role, const char *on, const char *off) {
        QTest::newRow(name) << role << QString::fromLatin1(on) << QString::fromLatin1(off);
    };
    row("Window", QPalette::Window, "#111214", "#111214");
    row("WindowText", QPalette::WindowText, "#ececf1", "#6f707a");
    row("Base", QPalette::Base, "#15161a", "#15161a");
    row("AlternateBase", QPalette::AlternateBase, "#17181c", "#17181c");
    row("ToolTipBase", QPalette::ToolTipBase, "#1f2026", "#1f2026");
    row("ToolTipText", QPalette::ToolTipText, "#ececf1", "#ececf1");
    row("PlaceholderText", QPalette::PlaceholderText, "#6f707a", "#6f707a");
    row("Text", QPalette::Text, "#ececf1", "#6f707a");
    row("Button", QPalette::Button, "#1f2026", "#1f2026");
    row("ButtonText", QPalette::ButtonText, "#ececf1", "#6f707a");
    row("BrightText", QPalette::BrightText, "#ffffff", "#ffffff");
    row("Light", QPalette::Light, "#34353c", "#34353c");
    row("Midlight", QPalette::Midlight, "#2a2b31", "#2a2b31");
    row("Mid", QPalette::Mid, "#2a2b31", "#2a2b31");
    row("Dark", QPalette::Dark, "#0c0c0f", "#0c0c0f");
    row("Shadow", QPalette::Shadow, "#000000", "#000000");
    row("Highlight", QPalette::Highlight, "#7666e8", "#34353c");
    row("HighlightedText", QPalette::HighlightedText, "#ffffff", "#ffffff");
    row("Link", QPalette::Link, "#9d92f2", "#9d92f2");
    row("LinkVisited", QPalette::LinkVisited, "#9d92f2", "#9d92f2");
}

void PaletteTest::darkPaletteRoles()
{
    QFETCH(QPalette::ColorRole, role);
    QFETCH(QString, enabled);
    QFETCH(QString, disabled);
    const QPalette palette = darkPalette();
    QCOMPARE(palette.color(QPalette::Active, role).name(), enabled);
    // An inactive window must look like an active one, so both groups are held to the same
    // expected colour.
    QCOMPARE(palette.color(QPalette::Inactive, role).name(), enabled);
    QCOMPARE(palette.color(QPalette::Disabled, role).name(), disabled);
    // A default QBrush is black but paints nothing. For Shadow, which is expected to be black, the
    // colour checks would pass on such a brush, and the style is what tells them apart.
    QCOMPARE(palette.brush(QPalette::Active, role).style(), Qt::SolidPattern);
}

QTEST_MAIN(PaletteTest)
#include "tst_palette.moc"
