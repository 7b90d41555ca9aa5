// A banded push button paints exactly what a plain push button paints, in every look the
// theme gives buttons.
#include "WidgetPicture.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"
#include "ui/widgets/BandedPushButton.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The test rows fill this positionally and stop early, so a new field belongs at the end.
// {"halvoranSecondary", true, false, true, true} sets an icon, not hot, enabled and down, and
// leaves the height at 36.
struct Look {
    const char *objectName;
    bool withIcon = false;
    bool hot = false;
    bool enabled = true;
    bool down = false;
    int height = 36;
};

// Takes the base class so that the plain and the banded button get identical settings; any
// difference in the pictures then comes from the painting alone.
void dress(QPushButton &button, const Look &look)
{
    button.setObjectName(QLatin1StringView(look.objectName));
    button.setText(u"New instance"_s);
    if (look.withIcon) {
        button.setIcon(makeIcon(u"plus"_s, mutedTextColor, 16));
        button.setIconSize(QSize(16, 16));
    }
    // Set before the host is polished, since a style sheet does not match its property selectors
    // again when a dynamic property changes later.
    if (look.hot)
        button.setProperty("hot", true);
    button.setEnabled(look.enabled);
    button.setDown(look.down);
    button.setFixedSize(180, look.height);
}

} // namespace

Q_DECLARE_METATYPE(Look)

class BandedPushButtonTest : public QObject
{
    Q_OBJECT

private slots:
    // Catches a band that the style's own clipping escapes (painted twice) or misses, and a
    // state the banded paint forgets to pass to the style.
    void paintsWhatAPushButtonPaints_data()
    {
        QTest::addColumn<Look>("look");
        QTest::addColumn<double>("ratio");
        const Look secondary{"halvoranSecondary", true};
        QTest::newRow("secondary") << secondary << 1.0;
        // The fractional ratios matter because sizes may stop being whole pixels: 180 by 36
        // becomes 225 by 45 at 1.25, an odd height.
        QTest::newRow("secondary at 1.25") << secondary << 1.25;
        QTest::newRow("secondary at 1.5") << secondary << 1.5;
        QTest::newRow("secondary at 2") << secondary << 2.0;
        QTest::newRow("secondary, no icon") << Look{"halvoranSecondary"} << 1.0;
        QTest::newRow("hot") << Look{"halvoranSecondary", true, true} << 1.5;
        QTest::newRow("pressed") << Look{"halvoranSecondary", true, false, true, true} << 1.0;
        QTest::newRow("disabled") << Look{"halvoranSecondary", true, false, false} << 1.0;
        QTest::newRow("primary") << Look{"halvoranPrimary", true} << 2.0;
        QTest::newRow("danger, tall") << Look{"halvoranDanger", true, false, true, false, 120}
                                      << 1.0;
    }
    void paintsWhatAPushButtonPaints()
    {
        QFETCH(Look, look);
        QFETCH(double, ratio);
        // Declared before the buttons, so it is destroyed after them, and both inherit its palette
        // and style sheet.
        QWidget host;
        host.setObjectName(u"halvoranHome"_s);
        host.setPalette(darkPalette());
        host.setStyleSheet(homeStyleSheet());
        QPushButton plain(&host);
        BandedPushButton banded(&host);
        dress(plain, look);
        dress(banded, look);
        // Polishing reaches the child buttons too, so both have their style rules before either is
        // painted.
        host.ensurePolished();

        QCOMPARE(paintedAt(banded, ratio), paintedAt(plain, ratio));
    }
};

QTEST_MAIN(BandedPushButtonTest)
#include "tst_bandedpushbutton.moc"
